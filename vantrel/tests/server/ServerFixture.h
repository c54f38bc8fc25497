/*
 * Gives the server tests a running PlotServer with a fake engine behind it, and the message texts
 * they compare. The server and the engine outlive a single test, so SetUp puts both back to a
 * known state and TearDown ends the sessions and empties the job list. Tests reach the server
 * through m_port, either over a LoopbackClient or by calling m_server directly.
 */
#pragma once

#include "LoopbackClient.h"

#include "Server/PlotServer.h"
#include "support/FakeEngineLoader.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this overload by the argument's namespace, so it has to stay in the global one,
// where QString lives. Failed comparisons then show readable text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << '"' << bytes.toStdString() << '"';
}

// Requests and answers the session tests share.
const QByteArray kInitOk = "INIT_SESSION_RET:<initSessionRet><result>OK</result></initSessionRet>";
const QByteArray kInitAuthFailed = "INIT_SESSION_RET:<initSessionRet><result>AUTH_FAILED</result></initSessionRet>";

// Builds the whole answer to a job request. The default rid of 0 is what a refused job carries; an
// accepted one has another number.
inline QByteArray jobAnswer(const QByteArray& result, int rid = 0)
{
    return "ADD_PLOT_JOB_RET:<addPlotJobRet><result>" + result + "</result><serverJobRID>" + QByteArray::number(rid)
        + "</serverJobRID></addPlotJobRet>";
}

// The hash goes in as it is, without XML escaping, so pass hex digits or nothing.
inline QByteArray openWithHash(const QByteArray& hash)
{
    return "INIT_SESSION:<initSession><username>u</username><passwordHash>" + hash
        + "</passwordHash><appName>a</appName><appVersion>1</appVersion></initSession>";
}

// The one server of the process on a free port, the fake engine behind it,
// settings emptied before each test.
class ServerFixture : public ::testing::Test
{
protected:
    // Password and timeouts are set again because the server object may still hold those of an
    // earlier test. A fatal failure here skips the test body.
    void SetUp() override
    {
        m_engine = ZanTest::fakeEngine();
        ASSERT_TRUE(m_engine) << ZanSystem::Vantrel2::loadError().toStdString();
        m_engine->reset();
        QSettings().clear();
        m_server = ZanSystem::Vantrel::PlotServer::instance();
        setPassword(QString());
        m_server->setClientTimeouts(ZanSystem::Vantrel::PlotClient::Timeouts());
        ZanSystem::Vantrel::PlotServer::ConnSettings settings = m_server->connSettings();
        // Port 0 lets the system choose a free port; serverPort() tells which one it was.
        settings.listeningPort = 0;
        m_server->saveConnSettings(settings);
        ASSERT_TRUE(m_server->startListening());
        m_port = m_server->serverPort();
    }

    void TearDown() override
    {
        m_server->shutDown();
        EXPECT_EQ(m_server->clientCount(), 0);
        // Taking the jobs empties the list, so none of them turns up in the next test.
        m_server->newPlotJobs();
    }

    // Changes a copy of the current settings, so the port and the account stay as they are.
    void setPassword(const QString& password)
    {
        ZanSystem::Vantrel::PlotServer::ConnSettings settings = m_server->connSettings();
        settings.clientPassword = password;
        m_server->saveConnSettings(settings);
    }

    static ZanSystem::PlotDeviceInfo plotter(const QString& name, const QString& brand, const QString& model)
    {
        ZanSystem::PlotDeviceInfo device;
        device.name = name;
        device.type = ZanSystem::PlotDevicePlotterType;
        device.brand = brand;
        device.model = model;
        device.currentPaperIndex = 0;
        ZanSystem::PlotPaperInfo paper;
        paper.symbol = QStringLiteral("Roll 160");
        paper.sizeX = -1;
        paper.sizeY = 160;
        paper.marginLeft = paper.marginTop = paper.marginRight = paper.marginBottom = 1;
        device.papers << paper;
        return device;
    }

    // The three values are replaced in one pass, so a name that contains "%2" is not expanded
    // again. They are not escaped for XML.
    static QByteArray networkJob(const QString& name, const QString& brand, const QString& model)
    {
        return QStringLiteral("<plotJob><jobHeader name=\"j\"><device><network><plotter name=\"%1\" brand=\"%2\" "
                              "model=\"%3\"/></network></device></jobHeader></plotJob>")
            .arg(name, brand, model)
            .toUtf8();
    }

    bool connect(LoopbackClient& client)
    {
        return client.connectTo(m_port);
    }

    ZanTest::FakeEngineControl* m_engine = nullptr;
    ZanSystem::Vantrel::PlotServer* m_server = nullptr;
    // Must be read again after a restart, since port 0 can give a different port.
    quint16 m_port = 0;
};
