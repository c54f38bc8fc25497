/*
 * Runs PlotNetworkClient against a plot service test server and checks the returned texts, the
 * connection state and the bytes that arrived. The client's calls return an empty string on
 * success and an error text otherwise, and connect has to succeed before a device list or a job
 * can be requested. Tables of cases script the server's replies and the way they are delivered.
 * Much depends on whether a failure leaves the session usable: a complete reply with an error
 * keeps it, a reply broken off midway ends it. One test feeds the shared datagram receiver by
 * hand.
 */
#include "support/FreshEngineState.h"
#include "support/PlotServiceTestServer.h"

#include "Device/Network/PlotNetworkClient.h"
#include "Device/Network/UdpRecvData.h"
#include "plotwire/PlotWire.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using ZanTest::PlotServiceTestServer;

namespace {

constexpr int kShortWaitMs = 300; // ms: replies that never come

// Uses the client's translation context, so the expected texts match with or without an installed
// translation.
QString tr(const char* text)
{
    return QCoreApplication::translate("ZanSystem::Plot::PlotNetworkClient", text);
}

// Reads the server's port, so the tests call it after startListening.
PlotNetworkConnSettings settingsFor(const PlotServiceTestServer& server, const QString& password = QString())
{
    PlotNetworkConnSettings s;
    s.userName = QStringLiteral("cutter2");
    s.password = password;
    s.hostName = QStringLiteral("127.0.0.1");
    s.port = server.port();
    return s;
}

} // namespace

TEST(PlotNetworkClient, ExampleExchangeOnTheWire)
{
    PlotServiceTestServer server;
    ASSERT_TRUE(server.startListening());
    // Set before the connect, since the password is judged when the session opens.
    server.setPassword(QStringLiteral("s3cret"));
    PlotNetworkClient client;
    EXPECT_EQ(client.connStatus(), PlotNetworkClient::Disconnected);
    ASSERT_EQ(client.connect(settingsFor(server, QStringLiteral("s3cret")), 5000), QString());
    EXPECT_EQ(client.connStatus(), PlotNetworkClient::Connected);

    QList<PlotDeviceInfo> devices;
    ASSERT_EQ(client.queryDeviceList(devices, 5000), QString());
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices.at(0).name, QStringLiteral("Cutter A"));
    EXPECT_TRUE(devices.at(0).isRemote);
    EXPECT_EQ(devices.at(0).papers.size(), 2);

    // Already holds an escaped ampersand; the comparison at the end shows that the job text is
    // sent as it is and not escaped a second time.
    const QString job = QStringLiteral("<plotJob name=\"a&amp;b\"/>");
    EXPECT_EQ(client.addPlotJob(job, 5000), QString());
    EXPECT_EQ(client.disconnect(3000), QString());
    EXPECT_EQ(client.connStatus(), PlotNetworkClient::Disconnected);
    // Disconnecting once more is no error.
    EXPECT_EQ(client.disconnect(3000), QString());

    // Session, device list and job, in the order of the calls above, so the index tells the call.
    ASSERT_TRUE(server.waitForRequests(3));
    const QList<QByteArray> r = server.requests();
    // The password never appears in clear on the wire: what is sent is its MD5 digest as 32
    // lower-case hex digits.
    const QByteArray hash = QCryptographicHash::hash("s3cret", QCryptographicHash::Md5).toHex();
    EXPECT_EQ(r.at(0), "INIT_SESSION:<initSession><username>cutter2</username><passwordHash>" + hash
                           + "</passwordHash><appName>" + QCoreApplication::applicationName().toUtf8()
                           + "</appName><appVersion>" + QCoreApplication::applicationVersion().toUtf8()
                           + "</appVersion></initSession>");
    // This command has no body, and so no colon follows it.
    EXPECT_EQ(r.at(1), QByteArray("QUERY_DEVICE_LIST"));
    EXPECT_EQ(r.at(2), "ADD_PLOT_JOB:" + job.toUtf8());
}

TEST(PlotNetworkClient, StatesRefuseOutOfOrderCalls)
{
    PlotNetworkClient fresh;
    QList<PlotDeviceInfo> devices;
    // One entry put in beforehand shows that a refused query leaves the caller's list alone.
    devices << PlotDeviceInfo();
    EXPECT_EQ(fresh.queryDeviceList(devices, 100), QStringLiteral("not connected"));
    EXPECT_EQ(devices.size(), 1);
    EXPECT_EQ(fresh.addPlotJob(QStringLiteral("<j/>"), 100), QStringLiteral("not connected"));

    PlotNetworkConnSettings bad;
    bad.hostName = QStringLiteral("127.0.0.1");
    // Host and port are tested one at a time: first a good host with port 0, then a good port with
    // no host.
    bad.port = 0;
    EXPECT_EQ(fresh.connect(bad, 100), QStringLiteral("invalid connection settings"));
    bad.port = 1;
    bad.hostName.clear();
    EXPECT_EQ(fresh.connect(bad, 100), QStringLiteral("invalid connection settings"));
    EXPECT_EQ(fresh.connStatus(), PlotNetworkClient::Disconnected);
    // Refused settings are not taken over, so the client still reports the default port.
    EXPECT_EQ(fresh.connSettings().port, PlotNetworkConnSettings::kDefaultPort);

    PlotServiceTestServer server;
    ASSERT_TRUE(server.startListening());
    PlotNetworkClient client;
    ASSERT_EQ(client.connect(settingsFor(server), 5000), QString());
    // A second connect is refused without harm to the running session: the query below still
    // succeeds, and the server has seen one connection in all.
    EXPECT_EQ(client.connect(settingsFor(server), 5000), QStringLiteral("connection status is not disconnected"));
    EXPECT_EQ(client.connStatus(), PlotNetworkClient::Connected);
    EXPECT_EQ(client.queryDeviceList(devices, 5000), QString());
    EXPECT_EQ(server.connectionCount(), 1);

    // Nobody listening: the connection itself times out or is refused.
    QTcpServer closed;
    // Port 0 lets the system choose a free port. After the close nobody listens there, so the
    // number serves as a dead address.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    PlotNetworkConnSettings gone = settingsFor(server);
    gone.port = closed.serverPort();
    closed.close();
    PlotNetworkClient lost;
    // A refused connection and one that runs out of time give the same text.
    EXPECT_EQ(lost.connect(gone, kShortWaitMs), tr("Connection Timeout"));
    EXPECT_EQ(lost.connStatus(), PlotNetworkClient::Disconnected);
}

TEST(PlotNetworkClient, SessionRepliesBecomeTexts)
{
    struct Case {
        const char* what;
        const char* reply; // INIT_SESSION_RET text, null: the server's rules
        PlotServiceTestServer::Delivery delivery;
        const char* password; // the server's
        QString expected;
        // The expected PlotNetworkClient state after the attempt.
        int status;
    };
    // Two kinds of failure are told apart. A readable reply whose result is unknown or missing
    // gives "Unknown Server Error" with the word filled in, while broken XML or a wrong command
    // word gives "Invalid Server Respond".
    const Case cases[] = {
        {"ok", nullptr, PlotServiceTestServer::Whole, "", QString(), PlotNetworkClient::Connected},
        {"byte by byte", nullptr, PlotServiceTestServer::ByteByByte, "", QString(), PlotNetworkClient::Connected},
        {"wrong password", nullptr, PlotServiceTestServer::Whole, "other", tr("Invalid Password"),
         PlotNetworkClient::Disconnected},
        {"silence", nullptr, PlotServiceTestServer::Silent, "", tr("Connection Timeout"),
         PlotNetworkClient::Disconnected},
        {"invalid format", "INIT_SESSION_RET:<initSessionRet><result>INVALID_FORMAT</result></initSessionRet>",
         PlotServiceTestServer::Whole, "", tr("Unknown Server Error: %1").arg(QStringLiteral("INVALID_FORMAT")),
         PlotNetworkClient::Disconnected},
        {"no result", "INIT_SESSION_RET:<initSessionRet/>", PlotServiceTestServer::Whole, "",
         tr("Unknown Server Error: %1").arg(QString()), PlotNetworkClient::Disconnected},
        {"invalid request", "INVALID_REQUEST", PlotServiceTestServer::Whole, "", tr("Invalid Server Respond"),
         PlotNetworkClient::Disconnected},
        {"bad xml", "INIT_SESSION_RET:<initSessionRet><result>OK</res", PlotServiceTestServer::Whole, "",
         tr("Invalid Server Respond"), PlotNetworkClient::Disconnected},
        // Cut off without terminator and closed: still decoded, and whole enough.
        {"cut reply", "INIT_SESSION_RET:<initSessionRet><result>OK</result></initSessionRet>",
         PlotServiceTestServer::Unterminated, "", QString(), PlotNetworkClient::Connected},
        {"cut in the middle", "INIT_SESSION_RET:<initSessionRet><resu", PlotServiceTestServer::Unterminated, "",
         tr("Invalid Server Respond"), PlotNetworkClient::Disconnected},
    };
    for (const Case& c : cases) {
        // A new server for each case, so that no scripted reply or delivery carries over to the
        // next.
        PlotServiceTestServer server;
        ASSERT_TRUE(server.startListening());
        server.setPassword(QString::fromLatin1(c.password));
        server.setDelivery(c.delivery);
        if (c.reply)
            server.setReply(QStringLiteral("INIT_SESSION"), c.reply);
        PlotNetworkClient client;
        // Three short waits, 900 ms, are the limit here: the silent case uses them up, and the
        // byte by byte case has to fit into them.
        EXPECT_EQ(client.connect(settingsFor(server, QStringLiteral("pw")), kShortWaitMs * 3), c.expected) << c.what;
        EXPECT_EQ(client.connStatus(), c.status) << c.what;
    }
}

TEST(PlotNetworkClient, QueryAndJobRepliesBecomeTexts)
{
    struct Case {
        const char* what;
        const char* command;  // request whose reply is scripted, null for none
        const char* reply;
        const char* jobResult; // the server's ADD_PLOT_JOB result
        QString queryText;
        QString jobText;
    };
    const QString unknown = tr("Unknown Server Error: %1");
    // A row expects one text for the query and one for the job, sent one after the other in the
    // same session. Where only the query fails, the job must still succeed. One unreadable paper
    // is enough to refuse the whole device list.
    const Case cases[] = {
        {"ok", nullptr, nullptr, "OK", QString(), QString()},
        {"device", nullptr, nullptr, "DEVICE_NOT_AVALIABLE", QString(), tr("The required device is not available.")},
        {"paper", nullptr, nullptr, "PAPER_NOT_AVALIABLE", QString(), tr("The required paper is not available.")},
        {"format", nullptr, nullptr, "INVALID_FORMAT", QString(), QStringLiteral("invalid plot job format")},
        {"other", nullptr, nullptr, "UNKNOWN_ERROR", QString(), unknown.arg(QStringLiteral("UNKNOWN_ERROR"))},
        {"query refused", "QUERY_DEVICE_LIST",
         "QUERY_DEVICE_RET:<queryDeviceListRet><result>INVALID_REQUEST</result></queryDeviceListRet>", "OK",
         unknown.arg(QStringLiteral("INVALID_REQUEST")), QString()},
        {"query bad paper", "QUERY_DEVICE_LIST",
         "QUERY_DEVICE_RET:<queryDeviceListRet><result>OK</result><deviceList><device name=\"d\"><paper "
         "symbol=\"p\"><size>1</size></paper></device></deviceList></queryDeviceListRet>",
         "OK", tr("Invalid Server Respond"), QString()},
        {"query wrong word", "QUERY_DEVICE_LIST", "INVALID_REQUEST", "OK", tr("Invalid Server Respond"), QString()},
        {"job bad rid", "ADD_PLOT_JOB",
         "ADD_PLOT_JOB_RET:<addPlotJobRet><result>OK</result><serverJobRID>x</serverJobRID></addPlotJobRet>", "OK",
         QString(), tr("Invalid Server Respond")},
        {"job wrong word", "ADD_PLOT_JOB", "QUERY_DEVICE_RET:<x/>", "OK", QString(), tr("Invalid Server Respond")},
    };
    for (const Case& c : cases) {
        PlotServiceTestServer server;
        ASSERT_TRUE(server.startListening());
        // Sets the result word for the job; a reply scripted below for ADD_PLOT_JOB takes its
        // place.
        server.setJobResult(QString::fromLatin1(c.jobResult), 5);
        if (c.command)
            server.setReply(QString::fromLatin1(c.command), c.reply);
        PlotNetworkClient client;
        ASSERT_EQ(client.connect(settingsFor(server), 5000), QString()) << c.what;
        QList<PlotDeviceInfo> devices;
        // The marker tells the two outcomes apart: a successful query replaces the list, so the
        // first entry is the service's device, while a failed one leaves the marker in place.
        PlotDeviceInfo marker;
        marker.name = QStringLiteral("kept");
        devices << marker;
        EXPECT_EQ(client.queryDeviceList(devices, 5000), c.queryText) << c.what;
        if (c.queryText.isEmpty())
            EXPECT_EQ(devices.at(0).name, QStringLiteral("Cutter A")) << c.what;
        else
            EXPECT_EQ(devices.at(0).name, QStringLiteral("kept")) << c.what;
        EXPECT_EQ(client.addPlotJob(QStringLiteral("<job/>"), 5000), c.jobText) << c.what;
        // Each reply arrived whole, so the next one cannot be confused with its remains and the
        // session can go on even after an error.
        EXPECT_EQ(client.connStatus(), PlotNetworkClient::Connected) << c.what;
    }
}

TEST(PlotNetworkClient, ATricklingReplyEndsAtTheExchangesTimeOut)
{
    // About 90 bytes at one each kTrickleMs: seconds in all, although no
    // single wait for a byte comes near the time-out.
    const int timeoutMs = 10 * PlotServiceTestServer::kTrickleMs;
    PlotServiceTestServer server;
    ASSERT_TRUE(server.startListening());
    // Set before the connect, so it is the session reply that trickles.
    server.setDelivery(PlotServiceTestServer::Trickle);
    PlotNetworkClient client;
    // The limit covers the whole exchange: ten trickle intervals let through only around ten of
    // some 90 bytes. If the wait began anew with each byte, the connect would succeed.
    EXPECT_EQ(client.connect(settingsFor(server), timeoutMs), tr("Connection Timeout"));
    EXPECT_EQ(client.connStatus(), PlotNetworkClient::Disconnected);
    // The client is still alive here, so the close that the server sees comes from the time-out
    // and not from the destructor.
    EXPECT_TRUE(ZanTest::waitFor([&] { return server.closedCount() == 1; }));
}

TEST(PlotNetworkClient, RequestsInASessionTimeOut)
{
    struct Case {
        const char* what;
        PlotServiceTestServer::Delivery delivery;
        int timeoutMs;
        QString jobText; // of the job sent after the timed-out query
        int status;
    };
    // Both rows expect the same text from the query; they differ in what is left of the session.
    const Case cases[] = {
        // Nothing came: each request times out, and the session stays.
        {"silent", PlotServiceTestServer::Silent, kShortWaitMs, tr("Connection Timeout"),
         PlotNetworkClient::Connected},
        // Half a device list: the rest would pass for the next reply, so the
        // session ends with the time-out.
        {"trickling", PlotServiceTestServer::Trickle, 10 * PlotServiceTestServer::kTrickleMs,
         QStringLiteral("not connected"), PlotNetworkClient::Disconnected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlotServiceTestServer server;
        ASSERT_TRUE(server.startListening());
        PlotNetworkClient client;
        ASSERT_EQ(client.connect(settingsFor(server), 5000), QString());
        // Changed only after the connect, so that the session opens normally and the first request
        // inside it meets the delay.
        server.setDelivery(c.delivery);
        QList<PlotDeviceInfo> devices;
        EXPECT_EQ(client.queryDeviceList(devices, c.timeoutMs), tr("Connection Timeout"));
        EXPECT_TRUE(devices.isEmpty());
        // The silent row waits its full 300 ms a second time here, while the trickling row is
        // refused at once because its connection is gone.
        EXPECT_EQ(client.addPlotJob(QStringLiteral("<job/>"), c.timeoutMs), c.jobText);
        EXPECT_EQ(client.connStatus(), c.status);
    }
}

TEST(PlotNetworkClient, AFailedSessionClosesItsConnection)
{
    struct Case {
        const char* what;
        const char* reply; // INIT_SESSION_RET text, null: the server's rules
        const char* password;
        QString expected;
    };
    // One case for each way a session can fail after the connection is up: refused by its result,
    // answered with the wrong word, and answered with XML that breaks off.
    const Case cases[] = {
        {"wrong password", nullptr, "other", tr("Invalid Password")},
        {"request refused", "INVALID_REQUEST", "", tr("Invalid Server Respond")},
        {"unreadable reply", "INIT_SESSION_RET:<initSessionRet><result>OK</res", "", tr("Invalid Server Respond")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlotServiceTestServer server;
        ASSERT_TRUE(server.startListening());
        server.setPassword(QString::fromLatin1(c.password));
        if (c.reply)
            server.setReply(QStringLiteral("INIT_SESSION"), c.reply);
        // Kept alive while the service looks: the connection must go with
        // the failure, not with the client.
        PlotNetworkClient client;
        EXPECT_EQ(client.connect(settingsFor(server, QStringLiteral("pw")), 5000), c.expected);
        EXPECT_EQ(client.connStatus(), PlotNetworkClient::Disconnected);
        // Asks the server rather than the client, because the client's status alone would not show
        // that the socket was really closed.
        EXPECT_TRUE(ZanTest::waitFor([&] { return server.closedCount() == 1; }, 2000));
    }
}

TEST(PlotNetworkClient, DeeplyNestedRepliesAreRefused)
{
    // Deep enough to overflow the stack of a recursive reader.
    constexpr int kDepth = 40000;
    // Wraps 40000 opening and as many closing tags in the given root, 7 bytes a level and so about
    // 280,000 bytes. The XML is well formed, so a refusal is not owed to a syntax error.
    const auto nested = [](const char* word, const char* root) {
        return QByteArray(word) + ":<" + root + ">" + QByteArray("<a>").repeated(kDepth)
            + QByteArray("</a>").repeated(kDepth) + "</" + root + ">";
    };
    struct Case {
        const char* command;
        QByteArray reply;
    };
    // Each reply that the client parses is tried, since the nesting could come with any of the
    // three.
    const Case cases[] = {
        {"INIT_SESSION", nested("INIT_SESSION_RET", "initSessionRet")},
        {"QUERY_DEVICE_LIST", nested("QUERY_DEVICE_RET", "queryDeviceListRet")},
        {"ADD_PLOT_JOB", nested("ADD_PLOT_JOB_RET", "addPlotJobRet")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        PlotServiceTestServer server;
        ASSERT_TRUE(server.startListening());
        // Only this command is scripted; the other two get their usual replies.
        server.setReply(QString::fromLatin1(c.command), c.reply);
        PlotNetworkClient client;
        const QString session = client.connect(settingsFor(server), 5000);
        QList<PlotDeviceInfo> devices;
        // In the INIT_SESSION row the client is not connected by now, so the results of this call
        // and the next are not looked at.
        const QString query = client.queryDeviceList(devices, 5000);
        const QString job = client.addPlotJob(QStringLiteral("<job/>"), 5000);
        const QString refused = tr("Invalid Server Respond");
        if (qstrcmp(c.command, "INIT_SESSION") == 0) {
            EXPECT_EQ(session, refused);
        } else {
            // For the two later commands the session itself must open, or the refusal below would
            // prove nothing.
            EXPECT_EQ(session, QString());
            EXPECT_EQ(qstrcmp(c.command, "QUERY_DEVICE_LIST") == 0 ? query : job, refused);
        }
    }
}

TEST(PlotNetworkClient, OneDatagramReceiverForAllClients)
{
    // Gives the test a start without a running receiver, so that what runs below was started by
    // the clients here.
    const ZanTest::FreshEngineState fresh;
    {
        // Both clients are gone at the end of this block, and the receiver must outlive them.
        PlotNetworkClient first;
        PlotNetworkClient second;
    }
    UdpRecvData* receiver = UdpRecvData::instance();
    // Started by the first client only.
    EXPECT_TRUE(receiver->isRunning());
    EXPECT_EQ(receiver->lastToken(), 0);

    // Datagrams only from the service, and in its form.
    namespace W = ZanSystem::Vantrel;
    const QHostAddress service(QStringLiteral("127.0.0.1"));
    // From here on the sender's address decides whether a datagram is taken.
    receiver->setServiceAddress(service);
    // 1500 bytes do not fit into one datagram, so the message takes two chunks.
    const QByteArray message(1500, 'm');
    const QByteArray chunk0 = W::PlotDatagramCodec::dataDatagram(message, 0, 9);
    const QByteArray chunk1 = W::PlotDatagramCodec::dataDatagram(message, 1, 10);
    // An empty return value means that no acknowledgement is sent: the same chunk is ignored when
    // it comes from another address, and again when it is cut to 23 bytes.
    EXPECT_TRUE(receiver->handleDatagram(chunk0, QHostAddress(QStringLiteral("127.0.0.2")), 5, 0).isEmpty());
    EXPECT_TRUE(receiver->handleDatagram(chunk0.left(23), service, 5, 0).isEmpty());
    // The second chunk goes first on purpose. It is acknowledged at once, but no message appears
    // until the other one is there.
    const QByteArray ack = receiver->handleDatagram(chunk1, service, 5, 0);
    ASSERT_EQ(ack.size(), W::PlotWire::kHeaderSize);
    EXPECT_EQ(ack.left(2), QByteArray("\x22\x22"));
    EXPECT_TRUE(receiver->lastMessage().isEmpty());
    EXPECT_FALSE(receiver->handleDatagram(chunk0, service, 5, 0).isEmpty());
    // The chunks are joined by their index and not by the order of arrival.
    EXPECT_EQ(receiver->lastMessage(), message);
    receiver->clearLastMessage();
    W::PlotDatagramHeader h;
    h.kind = W::PlotWire::kAckKind;
    h.token = 1234;
    // An acknowledgement is not answered in turn, or two sides could go on acknowledging each
    // other; only its token is kept.
    EXPECT_TRUE(receiver->handleDatagram(h.toBytes(), service, 5, 0).isEmpty());
    EXPECT_EQ(receiver->lastToken(), 1234);
    EXPECT_FALSE(receiver->handleDatagram(QByteArray(24, '\0') + "mermzvpuedradhnrfz", service, 5, 0).isEmpty());

    // Stopped as at quit: promptly, by its own loop.
    receiver->stop();
    // Read without waiting, so stop() must not return before the receiver has ended.
    EXPECT_FALSE(receiver->isRunning());
}

TEST(PlotNetworkClient, OversizedReplyIsRefusedAndEndsTheSession)
{
    // A well-formed reply, padded past what any device list needs: it is
    // not gathered without end but refused, and the rest is not read as
    // the next reply.
    const QByteArray padding(int(PlotNetworkClient::kMaxReplyBytes), ' ');
    // The padding is white space between tags, so the XML stays valid and size is the only fault.
    // It already has kMaxReplyBytes bytes by itself, and the tags around it take the reply over
    // the limit.
    const QByteArray reply = "QUERY_DEVICE_RET:<queryDeviceListRet><result>OK</result><deviceList>" + padding
        + "</deviceList></queryDeviceListRet>";
    PlotServiceTestServer server;
    ASSERT_TRUE(server.startListening());
    server.setReply(QStringLiteral("QUERY_DEVICE_LIST"), reply);
    PlotNetworkClient client;
    ASSERT_EQ(client.connect(settingsFor(server), 5000), QString());
    QList<PlotDeviceInfo> devices;
    EXPECT_EQ(client.queryDeviceList(devices, 5000), tr("Invalid Server Respond"));
    // Unlike a complete reply with an error, this one leaves unread bytes behind, so the
    // connection cannot be used again.
    EXPECT_EQ(client.connStatus(), PlotNetworkClient::Disconnected);
    EXPECT_EQ(client.addPlotJob(QStringLiteral("<job/>"), kShortWaitMs), QStringLiteral("not connected"));
}

TEST(PlotNetworkClient, StopFlagEndsAConnectThatHangs)
{
    // A listener that never accepts, its queue filled: the kernel drops
    // further handshakes, so a connect to it waits its whole time-out.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    // Zeroed, so the port is 0 and bind picks a free one; getsockname then writes the real port
    // back into the same structure.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    // With a backlog of 0 one waiting connection fills the queue.
    QTcpSocket filler;
    // The port is stored in network byte order and has to be turned round for Qt.
    filler.connectToHost(QHostAddress::LocalHost, ntohs(address.sin_port));
    // The hang depends on this connection: while it sits in the queue unaccepted, there is no room
    // for the client's.
    ASSERT_TRUE(filler.waitForConnected(1000));

    PlotNetworkConnSettings s;
    s.hostName = QStringLiteral("127.0.0.1");
    s.port = ntohs(address.sin_port);
    // Declared before the client and so destroyed after it, because the client is given its
    // address.
    std::atomic<bool> stop{false};
    PlotNetworkClient client;
    client.setStopFlag(&stop);
    // Set while the connect waits, as a quit does.
    QTimer::singleShot(50, [&stop] { stop = true; });
    QElapsedTimer timer;
    timer.start();
    // The single shot belongs to this thread, so the flag can be set only if connect handles
    // events while it waits. Which text comes back is left open; it just must not be empty.
    EXPECT_FALSE(client.connect(s, 10000).isEmpty());
    // Far below the 10 s the connect would otherwise have been waited for.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(client.connStatus(), PlotNetworkClient::Disconnected);
    // Drops the filling connection at once, without the orderly close that would wait for the
    // other side.
    filler.abort();
    ::close(listener);
}
