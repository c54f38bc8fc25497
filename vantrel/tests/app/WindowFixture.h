#pragma once

#include "TestJob.h"

#include "MainWindowUi.h"
#include "PlotJobTableRow.h"
#include "PlotMainWindow.h"
#include "Server/PlotServer.h"
#include "support/FakeEngineLoader.h"
#include "support/ModalAnswer.h"

#include "TestSupport.h"
#include "ZanCoreApplication.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>

// What a message box said, and the button pressed to answer it.
struct SeenBox
{
    QString title;
    QString text;
    int count = 0;
};

// The window after its set-up hook, the service in front of the fake
// engine on a port of the system's choice, boxes shown for real.
class WindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_engine = ZanTest::fakeEngine();
        ASSERT_TRUE(m_engine);
        m_engine->reset();
        m_server = ZanSystem::Vantrel::PlotServer::instance();
        setPort(0);
        ZanSystem::ZanCoreApplication::setMessageBoxesSuppressed(false);
        m_window.reset(new ZanSystem::Vantrel::PlotMainWindow);
        m_window->reInitialization();
        m_window->show();
        m_ui = m_window->ui();
    }

    void TearDown() override
    {
        m_server->stopListening();
        m_server->newPlotJobs();
        m_window.reset();
        ZanSystem::ZanCoreApplication::setMessageBoxesSuppressed(true);
    }

    void setPort(quint16 port)
    {
        ZanSystem::Vantrel::PlotServer::ConnSettings settings = m_server->connSettings();
        settings.listeningPort = port;
        m_server->saveConnSettings(settings);
    }

    // A job that the service hands to the window, as a session's would be.
    TestJobPtr addJob(const QString& name, int priority, ZanSystem::PlotJobStatus status = ZanSystem::PlotJobWaiting)
    {
        const TestJobPtr job = makeJob(name, QStringLiteral("Cutter"), priority);
        if (status != ZanSystem::PlotJobWaiting)
            job->setStatus(status);
        m_server->onPlotJobAdded(job);
        return job;
    }

    static ZanSystem::PlotDeviceInfo plotter(const QString& name)
    {
        ZanSystem::PlotDeviceInfo device;
        device.name = name;
        device.type = ZanSystem::PlotDevicePlotterType;
        device.brand = QStringLiteral("B");
        device.model = QStringLiteral("M");
        return device;
    }

    void select(int row) { m_ui->tblJobs->selectRow(row); }

    // Answers the next boxes: notes what they said, presses `button`.
    static ZanTest::ModalAnswer* recordBox(SeenBox& seen, QMessageBox::StandardButton button = QMessageBox::Ok)
    {
        return new ZanTest::ModalAnswer([&seen, button](QWidget* widget) {
            QMessageBox* box = qobject_cast<QMessageBox*>(widget);
            if (!box)
                return;
            seen.title = box->windowTitle();
            seen.text = box->text();
            ++seen.count;
            if (QAbstractButton* pressed = box->button(button))
                pressed->click();
        });
    }

    ZanTest::FakeEngineControl* m_engine = nullptr;
    ZanSystem::Vantrel::PlotServer* m_server = nullptr;
    std::unique_ptr<ZanSystem::Vantrel::PlotMainWindow> m_window;
    ZanSystem::Vantrel::PlotMainWindow::MainWindowUi* m_ui = nullptr;
};
