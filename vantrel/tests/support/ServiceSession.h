#pragma once

#include "Device/Network/PlotNetworkClient.h"
#include "PlotDeviceInfo.h"
#include "TestSupport.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace ZanTest {

// What one workstation session through the service answered. Only for
// tests that link the plot engine, whose client it uses.
struct ServiceSession
{
    QString connectError;
    QString queryError;
    QString addError;
    QList<ZanSystem::PlotDeviceInfo> devices;
};

// One session of the engine's client on a worker thread, as a workstation
// would: connect, ask for the devices, send the job when there is one. This
// thread's event loop meanwhile lets the service accept and answer.
inline ServiceSession runServiceSession(quint16 port, const QString& password, const QString& job)
{
    constexpr int kExchangeMs = 10000;  // ms: one request and its answer
    constexpr int kClientRunMs = 30000; // ms: a whole session of the worker
    ServiceSession session;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        ZanSystem::Plot::PlotNetworkClient client;
        ZanSystem::Plot::PlotNetworkConnSettings settings;
        settings.userName = QStringLiteral("cutter2");
        settings.password = password;
        settings.hostName = QStringLiteral("127.0.0.1");
        settings.port = port;
        session.connectError = client.connect(settings, kExchangeMs);
        if (session.connectError.isEmpty()) {
            session.queryError = client.queryDeviceList(session.devices, kExchangeMs);
            if (!job.isEmpty())
                session.addError = client.addPlotJob(job, kExchangeMs);
            client.disconnect(kExchangeMs);
        }
        done = true;
    });
    const bool ended = waitFor([&] { return done.load(); }, kClientRunMs);
    worker.join();
    EXPECT_TRUE(ended);
    return session;
}

} // namespace ZanTest
