#pragma once

#include "GateDevice.h"
#include "TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace ZanTest {

// One queue with one gate device; every job a test makes is let through
// and the worker waited for at the end.
class JobFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        queue.reset(new ZanSystem::Plot::PlotJobQueue);
        device.reset(new GateDevice(QStringLiteral("gate"), queue));
    }

    void TearDown() override
    {
        device->open(1000);
        EXPECT_TRUE(waitFor([this] { return !queue->isRunning(); }));
        // The device takes its queue with it, which waits for the worker.
        queue.reset();
        device.reset();
    }

    ZanSystem::Plot::PlotJobImplPtr makeJob(const QString& name, const boost::shared_ptr<GateDevice>& on = {})
    {
        ZanSystem::Plot::PlotJobInfo info;
        info.name = name;
        info.clientJobRID = 40 + name.size();
        info.rawDataSize = 1234;
        ZanSystem::PlotClientInfo client;
        client.address = QStringLiteral("10.0.0.7");
        client.account = QStringLiteral("cutter");
        return ZanSystem::Plot::PlotJobImplPtr(new ZanSystem::Plot::PlotJobImpl(info, client, on ? on : device));
    }

    // Enqueues a job that blocks the worker until the gate opens.
    ZanSystem::Plot::PlotJobImplPtr startBlocker()
    {
        ZanSystem::Plot::PlotJobImplPtr blocker = makeJob(QStringLiteral("blocker"));
        device->enqueue(blocker);
        EXPECT_TRUE(device->waitEntered());
        return blocker;
    }

    boost::shared_ptr<ZanSystem::Plot::PlotJobQueue> queue;
    boost::shared_ptr<GateDevice> device;
};

} // namespace ZanTest
