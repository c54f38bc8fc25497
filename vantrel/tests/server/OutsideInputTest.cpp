// Hostile workstations: deep nesting, oversized and idle connections, one
// address holding many connections. None of them may stop the service or
// lock the others out.
#include "ServerFixture.h"

#include "plotwire/PlotWire.h"

#include <QCryptographicHash>
#include <QTest>

#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace ZanSystem;
using namespace ZanSystem::Vantrel;

namespace {

// At three bytes for an opening tag this makes 120000 bytes, small in size but 40000 elements
// deep.
constexpr int kHostileDepth = 40000; // levels

const QByteArray kOpen = openWithHash(QByteArray());
const QByteArray kQueryOk = "QUERY_DEVICE_RET:<queryDeviceListRet><result>OK</result><deviceList/></queryDeviceListRet>";

// The tags are never closed, so the text is malformed as well as deep. The root may bring further
// markup, as long as it leaves out its first and last angle bracket.
QByteArray nested(const QByteArray& root, int depth)
{
    return "<" + root + ">" + QByteArray("<a>").repeated(depth);
}

} // namespace

class OutsideInput : public ServerFixture
{
protected:
    void TearDown() override
    {
        // Runs after a failed assertion too, so a budget lowered by one test does not reach the
        // next.
        m_server->setRequestBudget(ServerLimits::kMaxRequestMemoryBytes);
        ServerFixture::TearDown();
    }
};

TEST_F(OutsideInput, DeeplyNestedRequestsAreRefusedAndTheServiceServesOn)
{
    const QString password = QStringLiteral("s3cret");
    setPassword(password);
    // The password travels as the hexadecimal MD5 of its UTF-8 bytes.
    const QByteArray hash = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex();
    const QByteArray deepInit = "INIT_SESSION:" + nested("initSession", kHostileDepth);
    // Below the size limit the refusal has to come from reading the text. Above it the connection
    // would be cut before that.
    ASSERT_LT(deepInit.size(), ServerLimits::kMaxPreSessionRequestBytes) << "the case is not one of size";
    // The device is complete and closed, so the deep part lies inside the job header, after a
    // plotter that could be found.
    const QByteArray deepJob = "ADD_PLOT_JOB:"
        + nested("plotJob><jobHeader><device><network><plotter name=\"P\" brand=\"B\" model=\"M\"/></network></device",
                 kHostileDepth);

    LoopbackClient client;
    ASSERT_TRUE(connect(client));
    // Read as malformed: empty values, so the password is missing. A control
    // character stops one XML reader early, but not the session's.
    for (const QByteArray& init : {deepInit, "INIT_SESSION:<initSession>\x1c" + deepInit.mid(26)})
        EXPECT_EQ(client.request(init), kInitAuthFailed);
    // The same connection can still open its session after two refusals.
    EXPECT_EQ(client.request("INIT_SESSION:<initSession><passwordHash>" + hash + "</passwordHash></initSession>"),
              kInitOk);
    EXPECT_EQ(client.request(deepJob), jobAnswer("INVALID_FORMAT"));
    // A malformed job must be refused before the engine hears of it.
    EXPECT_EQ(m_engine->addCalls(), 0);
    EXPECT_EQ(client.request("QUERY_DEVICE_LIST"), kQueryOk);

    LoopbackClient other;
    ASSERT_TRUE(connect(other));
    EXPECT_EQ(other.request("INIT_SESSION:<initSession><passwordHash>" + hash + "</passwordHash></initSession>"),
              kInitOk);
}

TEST_F(OutsideInput, ARequestBeforeTheSessionIsCutAtItsSmallLimit)
{
    // The peak may hold a value from earlier requests, so it is cleared before it is measured.
    m_server->resetPeakRequestMemory();
    LoopbackClient stranger;
    ASSERT_TRUE(connect(stranger));
    const QByteArray block(1024 * 1024, 'x');
    // No terminator is sent, so the request keeps growing until the server closes the connection;
    // 64 MiB is the most this loop offers.
    for (int i = 0; i < 64 && stranger.socket().state() == QAbstractSocket::ConnectedState; ++i) {
        stranger.socket().write(block);
        // Keeps less than one block waiting on the client's side, so that the data reaches the
        // server and does not pile up here.
        ZanTest::waitFor([&stranger] { return stranger.socket().bytesToWrite() < 1024 * 1024; }, 2000);
    }
    EXPECT_TRUE(stranger.waitClosed(20000));
    // One read chunk may arrive on top of the limit before the cut. Memory is counted as request
    // bytes times a factor, so the bound is multiplied too.
    EXPECT_LE(m_server->peakRequestMemory(), (ServerLimits::kMaxPreSessionRequestBytes + ServerLimits::kReadChunkBytes)
                                                 * ServerLimits::kRequestMemoryFactor);
    EXPECT_TRUE(ZanTest::waitFor([this] { return m_server->requestMemory() == 0; }));

    // With a session a request may be far larger.
    LoopbackClient workstation;
    ASSERT_TRUE(connect(workstation));
    EXPECT_EQ(workstation.request(kOpen), kInitOk);
    // Four times the limit, all spaces. The format answer shows that the request was read to its
    // end and not cut.
    const QByteArray big = "ADD_PLOT_JOB:<plotJob>" + QByteArray(4 * ServerLimits::kMaxPreSessionRequestBytes, ' ')
        + "</plotJob>";
    EXPECT_EQ(workstation.request(big), jobAnswer("INVALID_FORMAT"));
}

TEST_F(OutsideInput, TheRequestThatWouldPassTheBudgetIsRefusedAlone)
{
    const qint64 bytes = 1024 * 1024;
    // The budget covers 1 MiB of request bytes. The parts below have about three quarters of that,
    // so one fits and two do not.
    const qint64 budget = bytes * ServerLimits::kRequestMemoryFactor;
    m_server->setRequestBudget(budget);
    m_server->resetPeakRequestMemory();
    LoopbackClient holder;
    LoopbackClient late;
    ASSERT_TRUE(connect(holder));
    ASSERT_TRUE(connect(late));
    EXPECT_EQ(holder.request(kOpen), kInitOk);
    EXPECT_EQ(late.request(kOpen), kInitOk);

    const QByteArray part = "ADD_PLOT_JOB:<plotJob>" + QByteArray(bytes * 3 / 4, ' ');
    holder.sendRaw(part);
    // The first part must be counted in full before the second is sent; otherwise it would be open
    // which of the two meets the limit.
    ASSERT_TRUE(ZanTest::waitFor(
        [&] { return m_server->requestMemory() == part.size() * ServerLimits::kRequestMemoryFactor; }));
    late.sendRaw(part);
    EXPECT_TRUE(late.waitClosed());
    // Completes the request that was held open, so its bytes must have survived the refusal of the
    // other one.
    EXPECT_EQ(holder.request("</plotJob>"), jobAnswer("INVALID_FORMAT")) << "the first request goes on";
    EXPECT_LE(m_server->peakRequestMemory(), budget);
    EXPECT_EQ(holder.request("QUERY_DEVICE_LIST"), kQueryOk);
}

TEST_F(OutsideInput, LargeRequestsAtOnceStayWithinTheBudgetsMemoryAndTheOldestGoesFirst)
{
    // Room for the memory of one request, not of two.
    const qint64 bytes = 2 * 1024 * 1024;
    // Room for 3 MiB of request bytes, while the three requests would need 6 MiB.
    const qint64 budget = bytes * ServerLimits::kRequestMemoryFactor * 3 / 2;
    m_server->setRequestBudget(budget);
    m_server->resetPeakRequestMemory();
    LoopbackClient clients[3];
    for (LoopbackClient& client : clients) {
        ASSERT_TRUE(connect(client));
        EXPECT_EQ(client.request(kOpen), kInitOk);
    }
    const QByteArray head = "ADD_PLOT_JOB:<plotJob>";
    // This request has to be counted before the others begin, as that makes it the oldest.
    clients[0].sendRaw(head);
    ASSERT_TRUE(ZanTest::waitFor([this] { return m_server->requestMemory() > 0; }));
    clients[1].sendRaw(head);
    clients[2].sendRaw(head);
    // All three grow at the same pace, the oldest last in each round: it
    // is the one that meets the budget's edge.
    const QByteArray chunk(32 * 1024, ' ');
    // 64 rounds of 32 KiB give 2 MiB for each client. With all three growing, the budget is
    // reached after about 32 rounds, at 1 MiB each.
    for (qint64 sent = 0; sent < bytes; sent += chunk.size()) {
        for (int i = 2; i >= 0; --i) {
            clients[i].socket().write(chunk);
            clients[i].socket().flush();
        }
        // Waits until the open connections have sent their chunk, which keeps them in step. Closed
        // ones are passed over, as their data would never drain.
        ZanTest::waitFor([&] {
            for (LoopbackClient& client : clients) {
                if (client.socket().state() == QAbstractSocket::ConnectedState && client.socket().bytesToWrite() > 0)
                    return false;
            }
            return true;
        });
    }
    EXPECT_EQ(clients[0].request("</plotJob>"), jobAnswer("INVALID_FORMAT")) << "the oldest request goes on";
    // The others: room came once the oldest was handled, or they gave way.
    int gaveWay = 0;
    // A request can have given way during the rounds, seen as a closed socket, or while its end
    // was being sent, seen as an empty answer. Both are counted.
    for (int i = 1; i < 3; ++i) {
        if (clients[i].socket().state() != QAbstractSocket::ConnectedState) {
            ++gaveWay;
            continue;
        }
        const QByteArray answer = clients[i].request("</plotJob>");
        if (answer.isEmpty())
            ++gaveWay;
        else
            EXPECT_EQ(answer, jobAnswer("INVALID_FORMAT"));
    }
    EXPECT_GE(gaveWay, 1) << "three could not fit at once";
    EXPECT_LE(m_server->peakRequestMemory(), budget);
    // Answered and dropped requests alike must give their memory back.
    EXPECT_TRUE(ZanTest::waitFor([this] { return m_server->requestMemory() == 0; }));
}

TEST_F(OutsideInput, OneAddressCannotTakeEverySlot)
{
    constexpr int kHolderConnections = 600;
    // The counter can already hold refusals from before, so the test works with the difference.
    const int refusedBefore = m_server->refusedConnections();
    constexpr int kBatch = 25; // connections at once, within the listening socket's backlog
    // A connection ends up either as a client or as a refusal. Once the sum equals the number
    // opened, the server has dealt with all of them and the next batch can start.
    const auto accounted = [&] { return m_server->clientCount() + m_server->refusedConnections() - refusedBefore; };
    // Keeps the sockets open, since a closed one would free its place again.
    std::vector<std::unique_ptr<QTcpSocket>> held;
    while (int(held.size()) < kHolderConnections) {
        for (int i = 0; i < kBatch; ++i) {
            held.emplace_back(new QTcpSocket);
            held.back()->connectToHost(QHostAddress::LocalHost, m_port);
        }
        ASSERT_TRUE(ZanTest::waitFor([&] { return accounted() == int(held.size()); }, 30000))
            << m_server->clientCount() << " sessions, " << m_server->refusedConnections() - refusedBefore
            << " refused";
    }
    EXPECT_EQ(m_server->clientCount(), ServerLimits::kMaxConnectionsPerPeer);

    LoopbackClient neighbour;
    // The limit counts per address, so a second loopback address must get in while the first one
    // has used up its share.
    ASSERT_TRUE(neighbour.connectFrom(QHostAddress(QStringLiteral("127.0.0.2")), m_port));
    EXPECT_EQ(neighbour.request(kOpen), kInitOk);
    held.clear();
}

TEST_F(OutsideInput, AConnectionWithoutSessionEndsWhileASessionKeepsItsIdleOne)
{
    PlotClient::Timeouts timeouts;
    // Set before the clients connect, so that it applies to them.
    timeouts.sessionlessMs = 300;
    m_server->setClientTimeouts(timeouts);
    LoopbackClient idle;
    LoopbackClient trickling;
    LoopbackClient workstation;
    ASSERT_TRUE(connect(idle));
    ASSERT_TRUE(connect(trickling));
    ASSERT_TRUE(connect(workstation));
    EXPECT_EQ(workstation.request(kOpen), kInitOk);
    // Part of a request, sent in two pieces, must not extend the time: an unfinished opening is
    // still no session.
    trickling.sendRaw("INIT_");
    EXPECT_TRUE(idle.waitClosed());
    trickling.sendRaw("SESS");
    EXPECT_TRUE(trickling.waitClosed());
    // Past the limit once more, idle all the while.
    QTest::qWait(2 * timeouts.sessionlessMs);
    EXPECT_EQ(workstation.socket().state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(workstation.request("QUERY_DEVICE_LIST"), kQueryOk);
}

TEST_F(OutsideInput, RequestsWithoutASessionBuyNoTime)
{
    PlotClient::Timeouts timeouts;
    timeouts.sessionlessMs = 600;
    m_server->setClientTimeouts(timeouts);
    setPassword(QStringLiteral("s3cret"));
    struct Case
    {
        const char* name;
        QByteArray request;
        QByteArray answer;
    };
    // Three kinds of complete requests that do not lead to a session. An empty answer field means
    // that none is to be waited for.
    const Case cases[] = {
        {"empty requests", QByteArray(), QByteArray()},
        {"refused sessions", kOpen, kInitAuthFailed},
        {"requests that need a session", "QUERY_DEVICE_LIST",
         "QUERY_DEVICE_RET:<queryDeviceListRet><result>INVALID_REQUEST</result><deviceList/></queryDeviceListRet>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackClient client;
        ASSERT_TRUE(connect(client));
        // One request every tenth of the limit, for five limits at most.
        int sent = 0;
        // 50 requests at pauses of 60 ms make 3 seconds, five times the limit of 600 ms.
        for (; sent < 50 && client.socket().state() == QAbstractSocket::ConnectedState; ++sent) {
            if (c.answer.isEmpty()) {
                // Waiting for an answer here would use up the whole time-out, since an empty
                // request gets none.
                client.send(c.request);
            } else {
                const QByteArray answer = client.request(c.request);
                // The server may close while the answer is awaited, which leaves it empty, so the
                // text is compared only if the connection is still open.
                if (client.socket().state() == QAbstractSocket::ConnectedState) {
                    EXPECT_EQ(answer, c.answer);
                }
            }
            QTest::qWait(timeouts.sessionlessMs / 10);
        }
        EXPECT_TRUE(client.waitClosed(timeouts.sessionlessMs));
        EXPECT_LT(sent, 50) << "still open after five limits";
    }
}

TEST_F(OutsideInput, AnEmptyRequestGetsNoAnswer)
{
    LoopbackClient client;
    ASSERT_TRUE(connect(client));
    client.sendRaw(LoopbackClient::kTerminator);
    // The wait of one second has to run out with nothing received.
    EXPECT_TRUE(client.answer(1000).isEmpty());
    EXPECT_EQ(client.request(kOpen), kInitOk) << "the first answer is the session's";

    // Without a socket the request is handled straight from the buffer. The lone terminator has to
    // be taken out, or the same empty request would be found again.
    PlotClient session(-1);
    QByteArray bare = LoopbackClient::kTerminator;
    session.process(&bare);
    EXPECT_TRUE(bare.isEmpty());
}

TEST_F(OutsideInput, ADescriptorNoSocketCouldTakeIsClosed)
{
    // A path descriptor: open, but every socket call on it fails.
    const int descriptor = ::open("/", O_PATH | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    PlotClient client(descriptor);
    client.process(nullptr);
    // fcntl fails on a closed descriptor, so -1 means that it is gone. It is asked directly after
    // process, before another open could reuse the number.
    const bool open = ::fcntl(descriptor, F_GETFD) != -1;
    EXPECT_FALSE(open) << "the descriptor was left open";
    // Closes it here in the failing case, so that the test itself leaves nothing open.
    if (open)
        ::close(descriptor);
}
