/*
 * Tests PlotServer itself: its stored settings and password, the device statuses, starting and
 * stopping, and the list of new jobs. Most tests call the server directly on the test's thread and
 * use loopback connections only where sessions matter. Work on other threads is awaited with
 * waitFor, and notices queued for the server need processEvents before their effect can be
 * checked. The last test runs in a process of its own because it needs a core that has not loaded
 * an engine.
 */
#include "ServerFixture.h"

#include "LogCapture.h"

#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>

#include <atomic>

using namespace ZanSystem;
using namespace ZanSystem::Vantrel;

namespace {

// Returns the raw bytes of the settings file, so that tests can look for text that must not be in
// it. The sync comes first because QSettings may still hold changes in memory. A file that can't
// be opened gives an empty array.
QByteArray settingsFileText()
{
    QSettings settings;
    settings.sync();
    QFile file(settings.fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Adds nothing to the fixture; it only gives these tests their suite name.
class Server : public ServerFixture
{
};

// Text that is no number and numbers outside 0 to 65535 give the default port 10095: "70000" and
// "-1" fall back, "65535" is kept. "0" is valid and is not mistaken for a missing value.
TEST_F(Server, StoredSettingsFallBackToTheirDefaults)
{
    struct PortCase
    {
        const char* stored;
        quint16 port;
    };
    const QList<PortCase> cases = {{nullptr, 10095}, {"abc", 10095}, {"0", 0}, {"70000", 10095},
                                   {"-1", 10095},    {"8080", 8080}, {"65535", 65535}};
    for (const PortCase& c : cases) {
        QSettings settings;
        // Removes the whole group, so the row with a null pointer really tests a missing key and
        // no row sees the value of the one before.
        settings.remove(QStringLiteral("conn_settings"));
        if (c.stored)
            settings.setValue(QStringLiteral("conn_settings/listening_port"), QString::fromLatin1(c.stored));
        settings.sync();
        m_server->loadConnSettings();
        EXPECT_EQ(m_server->connSettings().listeningPort, c.port) << (c.stored ? c.stored : "missing");
    }
    // The group was removed in the loop and only the port written again, so account and password
    // are missing here. The account then falls back to the host's name.
    EXPECT_EQ(m_server->getAccount(), QHostInfo::localHostName());
    EXPECT_TRUE(m_server->clientPassword().isEmpty());
    EXPECT_TRUE(m_server->clientPasswordHash().isEmpty());
}

TEST_F(Server, ThePasswordIsKeptProtectedAndOnlyItsHashIsCompared)
{
    PlotServer::ConnSettings settings = m_server->connSettings();
    settings.clientPassword = QStringLiteral("abc");
    settings.hostAccount = QStringLiteral("cutting room");
    settings.listeningPort = 4711;
    ASSERT_TRUE(m_server->saveConnSettings(settings));
    // The MD5 of "abc" as lower-case hex, which is the form a client sends.
    EXPECT_EQ(m_server->clientPasswordHash(), QStringLiteral("9098b617171e5464c43a69093fed6963"));
    EXPECT_FALSE(settingsFileText().contains("abc")) << "no clear password in the settings file";

    // Loading again shows that the password itself can be recovered from the settings, not just
    // its hash.
    m_server->loadConnSettings();
    EXPECT_EQ(m_server->clientPassword(), QStringLiteral("abc"));
    EXPECT_EQ(m_server->getAccount(), QStringLiteral("cutting room"));
    EXPECT_EQ(m_server->connSettings().listeningPort, 4711);
    EXPECT_TRUE(m_server->passwordHashMatches(QStringLiteral("9098b617171e5464c43a69093fed6963")));
    // The same hash without its last digit: a matching beginning is not enough.
    EXPECT_FALSE(m_server->passwordHashMatches(QStringLiteral("90a2a1e4c5438f9948b1074c459f469")));

    settings.clientPassword.clear();
    ASSERT_TRUE(m_server->saveConnSettings(settings));
    // An empty password has an empty hash, not the MD5 of an empty string. This is why a client
    // without a password can open a session by sending no hash.
    EXPECT_TRUE(m_server->clientPasswordHash().isEmpty());
    m_server->loadConnSettings();
    EXPECT_TRUE(m_server->clientPassword().isEmpty());
}

TEST_F(Server, AClearPasswordOfAnOlderVersionMovesIntoTheStore)
{
    {
        // The block ends the life of this QSettings object, so the old key is written before the
        // server loads.
        QSettings settings;
        settings.setValue(QStringLiteral("conn_settings/client_password"), QStringLiteral("legacy secret"));
    }
    m_server->loadConnSettings();
    EXPECT_EQ(m_server->clientPassword(), QStringLiteral("legacy secret"));
    EXPECT_FALSE(QSettings().contains(QStringLiteral("conn_settings/client_password")));
    EXPECT_FALSE(settingsFileText().contains("legacy secret"));
    // The first load has removed the clear key, so this one can find the password only where that
    // load stored it.
    m_server->loadConnSettings();
    EXPECT_EQ(m_server->clientPassword(), QStringLiteral("legacy secret")) << "read back from the store";
}

// Statuses are matched to the engine's devices by type and name. What is stored decides only
// whether a device is enabled; the rest of the record comes from the engine.
TEST_F(Server, DeviceStatusesAreStoredByTypeAndNameAndCompletedFromTheEngine)
{
    m_engine->setDevices({plotter(QStringLiteral("P1"), QStringLiteral("B"), QStringLiteral("M")),
                          plotter(QStringLiteral("P2"), QStringLiteral("B"), QStringLiteral("M"))});
    PlotDeviceStatusList list = m_server->deviceStatusList();
    ASSERT_EQ(list.size(), 2);
    EXPECT_TRUE(list.at(0).isEnabled && list.at(1).isEnabled) << "no stored statuses: all enabled";

    // Only name and type are filled in, which is enough to identify a status.
    PlotDeviceStatus gone;
    gone.deviceInfo.name = QStringLiteral("Gone");
    gone.deviceInfo.type = PlotDevicePlotterType;
    list[0].isEnabled = false;
    list.append(gone);
    m_server->saveDeviceStatusList(list);
    list = m_server->deviceStatusList();
    ASSERT_EQ(list.size(), 2) << "a status of a device that no longer exists is not returned";
    EXPECT_FALSE(list.at(0).isEnabled);
    EXPECT_EQ(list.at(0).deviceInfo.brand, QStringLiteral("B")) << "records come from the engine";
    // Saving replaces the stored list. The entry "Gone" was not in the list returned before, so
    // two statuses remain and not three.
    m_server->saveDeviceStatusList(list);
    EXPECT_EQ(m_server->loadDeviceStatusList().size(), 2);

    // The first status of a brand and model decides, also when a later one is enabled.
    EXPECT_FALSE(m_server->isDeviceAvaliable(QStringLiteral("B"), QStringLiteral("M")));
    EXPECT_TRUE(m_server->isDeviceAvaliable(PlotDevicePlotterType, QStringLiteral("P2")));
    // P2 is the one device left enabled. This list shows it under brand and model as "B M", the
    // name clients see, while enabledDeviceInfos keeps the engine's own name.
    ASSERT_EQ(m_server->avaliableDeviceInfos().size(), 1);
    EXPECT_EQ(m_server->avaliableDeviceInfos().first().name, QStringLiteral("B M"));
    ASSERT_EQ(m_server->enabledDeviceInfos().size(), 1);
    EXPECT_EQ(m_server->enabledDeviceInfos().first().name, QStringLiteral("P2"));
}

TEST_F(Server, InitGivesTheEngineTheProgramsCapabilities)
{
    ASSERT_TRUE(PlotServer::init());
    EXPECT_EQ(Vantrel2::instance()->capablities(), 0xFFFFFFF9u);
}

TEST_F(Server, AStartOnABoundPortFailsWithItsText)
{
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::Any, 0));
    // The fixture has already started the server, so it has to stop before it can be started on
    // the taken port.
    m_server->shutDown();
    PlotServer::ConnSettings settings = m_server->connSettings();
    settings.listeningPort = other.serverPort();
    m_server->saveConnSettings(settings);
    EXPECT_FALSE(m_server->startListening());
    EXPECT_FALSE(m_server->isListening());
    // Passing true clears the error after returning it, which the next line checks.
    EXPECT_EQ(m_server->lastError(true), QStringLiteral("Cannot start service"));
    EXPECT_TRUE(m_server->lastError().isEmpty());
}

TEST_F(Server, StopEndsIdleSessionsAndQuitWaitsForLiveOnes)
{
    LoopbackClient first;
    LoopbackClient second;
    ASSERT_TRUE(connect(first));
    ASSERT_TRUE(connect(second));
    // A client can be connected before the server has counted its session, so the count has to be
    // awaited.
    ASSERT_TRUE(ZanTest::waitFor([this] { return m_server->clientCount() == 2; }));
    m_server->stopListening();
    EXPECT_FALSE(m_server->isListening());
    EXPECT_TRUE(first.waitClosed(3000));
    EXPECT_TRUE(second.waitClosed(3000));
    EXPECT_TRUE(ZanTest::waitFor([this] { return m_server->clientCount() == 0; }, 3000));

    // Waits far longer than the quit's: only the stop flag can end the session.
    PlotClient::Timeouts timeouts;
    timeouts.readMs = timeouts.disconnectMs = timeouts.sessionlessMs = 10 * 60 * 1000;
    m_server->setClientTimeouts(timeouts);
    ASSERT_TRUE(m_server->startListening());
    // The restart may have picked another port, and connect() uses m_port.
    m_port = m_server->serverPort();
    LoopbackClient live;
    ASSERT_TRUE(connect(live));
    ASSERT_TRUE(ZanTest::waitFor([this] { return m_server->clientCount() == 1; }));
    live.sendRaw("INIT_SESSION"); // a request half sent
    // The quit may wait 60 seconds, while the session's own timeouts are ten minutes. A session
    // that ignored the stop flag would still be there afterwards.
    m_server->shutDown(60000);
    EXPECT_EQ(m_server->clientCount(), 0);
    EXPECT_TRUE(live.waitClosed());
    EXPECT_TRUE(live.socket().readAll().isEmpty()) << "the half request is not handled";
}

TEST_F(Server, AStopDropsARequestStillArrivingWithOneLineAndWaitsForEverySession)
{
    LoopbackClient arriving;
    LoopbackClient idle;
    LoopbackClient other;
    for (LoopbackClient* client : {&arriving, &idle, &other})
        ASSERT_TRUE(connect(*client));
    EXPECT_EQ(arriving.request(openWithHash(QByteArray())), kInitOk);
    // 256 KiB of a request without its terminator, so the server has to keep the part and wait for
    // more.
    const QByteArray part = "ADD_PLOT_JOB:<plotJob>" + QByteArray(256 * 1024, ' ');
    arriving.sendRaw(part);
    // Memory in use shows that the server has begun to receive the request. Stopping earlier could
    // find a session that looks idle.
    ASSERT_TRUE(ZanTest::waitFor([this] { return m_server->requestMemory() > 0; }));
    ASSERT_TRUE(ZanTest::waitFor([this] { return m_server->clientCount() == 3; }));

    // Read now, because a socket forgets its local port when it closes.
    const quint16 arrivingPort = arriving.socket().localPort();
    // Starts just before the stop, so the lines counted below belong to it.
    ZanTest::LogCapture log;
    // No time at all: every session is still running when the wait begins.
    m_server->shutDown(0);
    EXPECT_EQ(m_server->clientCount(), 0) << "every session ended before the stop returned";
    for (LoopbackClient* client : {&arriving, &idle, &other})
        EXPECT_TRUE(client->waitClosed());
    EXPECT_TRUE(arriving.socket().readAll().isEmpty()) << "the request is not handled";
    EXPECT_EQ(m_engine->addCalls(), 0);

    const QStringList lines = log.lines();
    // Of the three sessions only one was receiving a request, so exactly one line names a dropped
    // one.
    const QStringList dropped = lines.filter(QStringLiteral("still arriving"));
    ASSERT_EQ(dropped.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dropped.first().contains(QStringLiteral("127.0.0.1 port %1").arg(arrivingPort)))
        << dropped.first().toStdString();
    // One line covers the sessions still running when the wait of zero ran out, although there
    // were three connections.
    EXPECT_EQ(lines.filter(QStringLiteral("did not end")).size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Server, JobsAreListedUntilTakenOrDone)
{
    // Held jobs stay unfinished until finishHeldJobs, so the list can't lose them while it is
    // checked.
    m_engine->setHoldJobs(true);
    QSignalSpy added(m_server, &PlotServer::plotJobAdded);
    QString error;
    const AbstractPlotJobPtr a = Vantrel2::instance()->addPlotJob(QStringLiteral("<a/>"), PlotClientInfo(), error);
    const AbstractPlotJobPtr b = Vantrel2::instance()->addPlotJob(QStringLiteral("<b/>"), PlotClientInfo(), error);
    m_server->onPlotJobAdded(a);
    m_server->onPlotJobAdded(b);
    EXPECT_EQ(added.count(), 2);
    // Returns the jobs in the order they were registered and takes them off the list, so a second
    // call finds none.
    const QList<AbstractPlotJobPtr> jobs = m_server->newPlotJobs();
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_EQ(jobs.at(0), a);
    EXPECT_EQ(jobs.at(1), b);
    EXPECT_TRUE(m_server->newPlotJobs().isEmpty());

    m_server->onPlotJobAdded(a);
    // Connected after the server: once this has seen the end, the server's
    // queued notice of it is posted. Seen on the engine's thread, hence no
    // spy, whose list is not for two threads.
    std::atomic<bool> ended{false};
    // A direct connection runs the lambda on the thread that emits the signal, hence the atomic
    // flag.
    const QMetaObject::Connection watch = QObject::connect(
        a.get(), &AbstractPlotJob::statusChanged, a.get(), [&ended] { ended = true; }, Qt::DirectConnection);
    m_engine->finishHeldJobs();
    const bool seen = ZanTest::waitFor([&a, &ended] { return a->isDone() && ended; });
    // The lambda refers to a local variable, so it is disconnected before the ASSERT below can
    // leave the function.
    QObject::disconnect(watch);
    ASSERT_TRUE(seen);
    // Delivers the queued notice on this thread; until then the server still lists the job.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_server->newPlotJobs().isEmpty()) << "a job that ended is no longer listed";
    added.clear();
    m_server->onPlotJobAdded(a);
    EXPECT_EQ(added.count(), 0) << "a done job is not registered";
    EXPECT_TRUE(m_server->newPlotJobs().isEmpty());
}

// A job can end before, during or after its registration. If the server checked isDone first and
// connected to the signal only afterwards, a job ending in between would stay listed for good.
TEST_F(Server, AJobFinishingDuringRegistrationNeverStaysListed)
{
    // The fake engine finishes each job at once on its worker thread, racing
    // the registration on this one.
    for (int i = 0; i < 200; ++i) {
        QString error;
        const AbstractPlotJobPtr job = Vantrel2::instance()->addPlotJob(QStringLiteral("<j/>"), PlotClientInfo(), error);
        ASSERT_TRUE(job);
        m_server->onPlotJobAdded(job);
        ASSERT_TRUE(ZanTest::waitFor([&job] { return job->isDone(); }));
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(ZanTest::waitFor([this] {
        QCoreApplication::processEvents();
        QList<AbstractPlotJobPtr> left = m_server->newPlotJobs();
        return left.isEmpty();
    }));
}

// Without an engine: run in a child process, since the core keeps the first engine it loads.
TEST(ServerWithoutEngine, RefusesEverythingThatNeedsTheEngine)
{
    // The variable tells parent and child apart. Without it the test starts its own program again,
    // filtered to this suite, and judges the exit code; the child finds it set and goes on below,
    // so it starts no further process.
    if (qEnvironmentVariableIsEmpty("ZAN_NO_ENGINE_CHILD")) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZAN_NO_ENGINE_CHILD"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ServerWithoutEngine.*")});
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
        return;
    }
    QTemporaryDir empty;
    // Must come before anything asks for the engine, as the directory is empty and init() then
    // finds nothing to load.
    ZanCoreApplication::setPluginsDirectory(empty.path());
    EXPECT_FALSE(PlotServer::init());
    PlotServer* server = PlotServer::instance();
    EXPECT_TRUE(server->deviceStatusList().isEmpty());
    EXPECT_TRUE(server->avaliableDeviceInfos().isEmpty());
    EXPECT_FALSE(server->isDeviceAvaliable(QStringLiteral("B"), QStringLiteral("M")));
    EXPECT_FALSE(server->isDeviceAvaliable(PlotDevicePlotterType, QStringLiteral("P")));

    // There is no real socket behind this session. process() is called directly and puts the
    // answer in place of the request.
    PlotClient session(-1);
    QByteArray data = "INIT_SESSION";
    // Opens the session first; otherwise the job would be refused with INVALID_REQUEST and the
    // device would not be looked at.
    session.process(&data);
    data = "ADD_PLOT_JOB:<plotJob><jobHeader><device><network><plotter name=\"P\"/></network></device></jobHeader>"
           "</plotJob>";
    session.process(&data);
    EXPECT_EQ(data, QByteArray("ADD_PLOT_JOB_RET:<addPlotJobRet><result>DEVICE_NOT_AVALIABLE</result>"
                               "<serverJobRID>0</serverJobRID></addPlotJobRet>")
                        + LoopbackClient::kTerminator);
}
