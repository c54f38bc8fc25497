/*
 * Talks to the server over real loopback connections and compares complete answers with the
 * protocol's text. A session has to be opened with INIT_SESSION before it may query devices or add
 * jobs; a job then passes the checks of shape and device before it reaches the engine. The fake
 * engine records what it was given, which shows both what gets through and what was stopped
 * earlier. The last tests cover how a request ends: by silence, or by growing past the limit.
 */
#include "ServerFixture.h"

#include <QCryptographicHash>

using namespace ZanSystem;
using namespace ZanSystem::Vantrel;

namespace {

// The spaces around the name are deliberate: the engine later receives the account as "cutter2".
// The empty hash fits a server without a password.
const QByteArray kOpen = "INIT_SESSION:<initSession><username> cutter2 </username><passwordHash></passwordHash>"
                         "<appName>PatternApp</appName><appVersion>1.4</appVersion></initSession>";
const QByteArray kInitInvalid = "INIT_SESSION_RET:<initSessionRet><result>INVALID_REQUEST</result></initSessionRet>";
// Even a refused query carries a deviceList element, which is empty.
const QByteArray kQueryInvalid =
    "QUERY_DEVICE_RET:<queryDeviceListRet><result>INVALID_REQUEST</result><deviceList/></queryDeviceListRet>";

// One exchange. The answer is compared as a whole and without its terminator.
struct Step
{
    QByteArray request;
    QByteArray answer;
};

// The steps run in order on one connection, so a later one depends on the session state left by
// those before.
struct SessionCase
{
    const char* what;
    QList<Step> steps;
    // How many jobs may reach the engine during the steps. It is 0 throughout the table, since
    // each job in it is refused by the server.
    int engineCalls;
};

} // namespace

class Sessions : public ServerFixture
{
};

TEST_F(Sessions, AnswerEachRequestAsTheProtocolSays)
{
    m_engine->setDevices({plotter(QStringLiteral("P1"), QStringLiteral("B"), QStringLiteral("M")),
                          plotter(QStringLiteral("P2"), QStringLiteral("B"), QStringLiteral("N"))});
    PlotDeviceStatus disabled;
    disabled.deviceInfo = plotter(QStringLiteral("P2"), QStringLiteral("B"), QStringLiteral("N"));
    disabled.isEnabled = false;
    // Only P2 gets a status. P1 has none and therefore counts as enabled.
    m_server->saveDeviceStatusList({disabled});

    const QByteArray job = networkJob(QStringLiteral("P1"), QStringLiteral("B"), QStringLiteral("M"));
    const QByteArray terminator = LoopbackClient::kTerminator;
    // A known command refused in a wrong state is answered in its own RET form; a command that
    // can't be recognised gets the bare word INVALID_REQUEST. The row with the NUL gives its
    // length, 12 + 1 + 7 = 20, because the array would otherwise end at the NUL. A broken init
    // payload still opens a session, as its empty hash matches the empty password.
    const QList<SessionCase> cases = {
        {"bare INIT_SESSION without a password", {{"INIT_SESSION", kInitOk}}, 0},
        {"a second INIT_SESSION closes the session",
         {{kOpen, kInitOk}, {kOpen, kInitInvalid}, {"QUERY_DEVICE_LIST", kQueryInvalid}}, 0},
        {"query before any session", {{"QUERY_DEVICE_LIST", kQueryInvalid}}, 0},
        {"job before any session", {{"ADD_PLOT_JOB:" + job, jobAnswer("INVALID_REQUEST")}}, 0},
        {"lower-case command", {{"init_session", "INVALID_REQUEST"}}, 0},
        {"command with a final colon", {{kOpen, kInitOk}, {"ADD_PLOT_JOB:", "INVALID_REQUEST"}}, 0},
        {"leading colon", {{":INIT_SESSION", "INVALID_REQUEST"}}, 0},
        {"bytes after a NUL are ignored", {{QByteArray("INIT_SESSION\0garbage", 20), kInitOk}}, 0},
        {"bad init payload", {{"INIT_SESSION:<initSession>", kInitOk}}, 0},
        {"no network element",
         {{kOpen, kInitOk},
          {"ADD_PLOT_JOB:<plotJob><jobHeader><device><plotter name=\"P1\"/></device></jobHeader></plotJob>",
           jobAnswer("INVALID_FORMAT")}},
         0},
        {"job that is not XML", {{kOpen, kInitOk}, {"ADD_PLOT_JOB:<plotJob", jobAnswer("INVALID_FORMAT")}}, 0},
        {"two device elements",
         {{kOpen, kInitOk},
          {"ADD_PLOT_JOB:<plotJob><jobHeader><device><network><plotter name=\"P1\" brand=\"B\" model=\"M\"/>"
           "</network></device><device><network><plotter name=\"P2\"/></network></device></jobHeader></plotJob>",
           jobAnswer("INVALID_FORMAT")}},
         0},
        {"a disabled device",
         {{kOpen, kInitOk},
          {"ADD_PLOT_JOB:" + networkJob(QStringLiteral("P2"), QStringLiteral("B"), QStringLiteral("N")),
           jobAnswer("DEVICE_NOT_AVALIABLE")}},
         0},
        {"an unknown device by name",
         {{kOpen, kInitOk},
          {"ADD_PLOT_JOB:" + networkJob(QStringLiteral("Nope"), QString(), QString()),
           jobAnswer("DEVICE_NOT_AVALIABLE")}},
         0},
        // The payload then holds the terminator and the second request: not
        // well-formed, it reads as empty values, and only one answer comes.
        {"two requests in one write form one message",
         {{kOpen + terminator + "QUERY_DEVICE_LIST", kInitOk},
          {"ADD_PLOT_JOB:" + networkJob(QStringLiteral("P2"), QStringLiteral("B"), QStringLiteral("N")),
           jobAnswer("DEVICE_NOT_AVALIABLE")}},
         0},
    };
    for (const SessionCase& c : cases) {
        LoopbackClient client;
        ASSERT_TRUE(connect(client)) << c.what;
        // The engine's counter runs on over the rows, so only the difference belongs to this one.
        const int callsBefore = m_engine->addCalls();
        for (const Step& step : c.steps)
            EXPECT_EQ(client.request(step.request), step.answer) << c.what;
        EXPECT_EQ(m_engine->addCalls() - callsBefore, c.engineCalls) << c.what;
        // A refusal, and even a session closed by a second INIT_SESSION, leaves the TCP connection
        // open.
        EXPECT_EQ(client.socket().state(), QAbstractSocket::ConnectedState) << c.what << ": the connection stays";
    }
}

TEST_F(Sessions, AJobGoesToTheEngineWithTheEnabledDevicesAndIsListedAfterTheAnswer)
{
    // Keeps the accepted job unfinished; one that had ended would drop off the list before it
    // could be seen there.
    m_engine->setHoldJobs(true);
    m_engine->setDevices({plotter(QStringLiteral("P1"), QStringLiteral("B"), QStringLiteral("M")),
                          plotter(QStringLiteral("P2"), QStringLiteral("B"), QStringLiteral("M"))});
    PlotDeviceStatus second;
    second.deviceInfo = plotter(QStringLiteral("P2"), QStringLiteral("B"), QStringLiteral("M"));
    second.isEnabled = false;
    m_server->saveDeviceStatusList({second});

    LoopbackClient client;
    ASSERT_TRUE(connect(client));
    EXPECT_EQ(client.request(kOpen, true), kInitOk);
    // P1 and P2 share brand and model, and the client sees one entry called "B M" without either
    // device's own name.
    EXPECT_EQ(client.request("QUERY_DEVICE_LIST"),
              "QUERY_DEVICE_RET:<queryDeviceListRet><result>OK</result><deviceList><device name=\"B M\" "
              "type=\"plotter\" brand=\"B\" model=\"M\" scalex=\"1\" scaley=\"1\"><frameSize>unlimited</frameSize>"
              "<paper symbol=\"Roll 160\" isDefault=\"true\"><size>-1 160</size><margins>1 1 1 1</margins></paper>"
              "</device></deviceList></queryDeviceListRet>");

    // Addresses the device by the name from the list, as a client would, although the engine has
    // no device called that.
    const QByteArray job = networkJob(QStringLiteral("B M"), QStringLiteral("B"), QStringLiteral("M"));
    const QByteArray answer = client.request("ADD_PLOT_JOB:" + job, true);
    ASSERT_TRUE(answer.startsWith("ADD_PLOT_JOB_RET:<addPlotJobRet><result>OK</result><serverJobRID>")) << answer.toStdString();
    // An accepted job has a number other than 0, which is kept for refusals.
    EXPECT_NE(answer, jobAnswer("OK", 0));
    EXPECT_EQ(m_engine->lastXml().toUtf8(), job);
    const PlotClientInfo info = m_engine->lastClient();
    EXPECT_EQ(info.account, QStringLiteral("cutter2"));
    EXPECT_EQ(info.address, QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(info.isNetworkClient);
    QList<PlotDeviceInfo> allowed;
    // P2 is disabled, so P1 alone is handed over, and the engine can't choose the other plotter of
    // the same model.
    ASSERT_TRUE(m_engine->lastAllowed(allowed)) << "a session's job names the devices it may use";
    ASSERT_EQ(allowed.size(), 1);
    EXPECT_EQ(allowed.first().name, QStringLiteral("P1"));

    // The job is listed only after the answer has gone out, so the client may be quicker. The
    // successful check also takes the job off the list, which lets the last line see refused jobs
    // alone.
    ASSERT_TRUE(ZanTest::waitFor([this] { return m_server->newPlotJobs().size() == 1; }));
    m_engine->setRefusal(QStringLiteral("PAPER_NOT_AVALIABLE"));
    EXPECT_EQ(client.request("ADD_PLOT_JOB:" + job), jobAnswer("PAPER_NOT_AVALIABLE"));
    // The engine's refusal text is passed on unchanged, even when it is only blanks.
    m_engine->setRefusal(QStringLiteral("   "));
    EXPECT_EQ(client.request("ADD_PLOT_JOB:" + job), jobAnswer("   "));
    EXPECT_TRUE(m_server->newPlotJobs().isEmpty()) << "refused jobs are not registered";
}

TEST_F(Sessions, APasswordIsCheckedByItsHash)
{
    setPassword(QStringLiteral("abc"));
    // toHex gives lower-case digits, so the upper-case form below differs in text though it stands
    // for the same bytes.
    const QByteArray right = QCryptographicHash::hash("abc", QCryptographicHash::Md5).toHex();
    LoopbackClient client;
    ASSERT_TRUE(connect(client));
    // A bare command carries no hash, which is enough only while no password is set.
    EXPECT_EQ(client.request("INIT_SESSION"), kInitAuthFailed);
    EXPECT_EQ(client.request(openWithHash(right.toUpper())), kInitAuthFailed) << "hashes compare exactly";
    EXPECT_EQ(client.request(openWithHash(right)), kInitOk) << "after a refusal the connection stays open";
}

TEST_F(Sessions, ARequestWithoutTerminatorIsHandledAfterTheSilence)
{
    PlotClient::Timeouts timeouts;
    // No terminator is sent, so 300 ms without new bytes is what ends the request. Sent in single
    // bytes, the command also has to be put together before it is handled.
    timeouts.readMs = 300;
    m_server->setClientTimeouts(timeouts);
    LoopbackClient client;
    ASSERT_TRUE(connect(client));
    client.sendByteByByte("INIT_SESSION");
    EXPECT_EQ(client.answer(), kInitOk);
}

TEST_F(Sessions, ARequestOverTheLimitClosesItsConnection)
{
    LoopbackClient client;
    ASSERT_TRUE(connect(client));
    ASSERT_EQ(client.request(kOpen), kInitOk) << "the limit of a request in a session";
    // Contains no terminator, so all blocks add up to one request.
    const QByteArray block(16 * 1024 * 1024, 'x');
    qint64 sent = 0;
    // Runs until more than the limit has been sent or the server has closed the connection, which
    // can happen before the last block.
    while (sent <= ServerLimits::kMaxRequestBytes && client.socket().state() == QAbstractSocket::ConnectedState) {
        client.socket().write(block);
        // Waits until less than 4 MiB is unsent, so the client's own buffer doesn't grow to the
        // size of the whole request.
        ZanTest::waitFor([&client] { return client.socket().bytesToWrite() < 4 * 1024 * 1024; }, 20000);
        sent += block.size();
    }
    EXPECT_TRUE(client.waitClosed(20000));
}
