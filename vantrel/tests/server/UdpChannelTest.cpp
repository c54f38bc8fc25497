/*
 * Checks the plot server's datagram channel: keep-alives that open a session, chunks that are
 * acknowledged and joined into messages, and answers cut into chunks again. Some tests run the
 * receive loop on a loopback socket through Channel, with UdpPeer or AckingUdpPeer as the far end;
 * others pass datagrams straight to UdpRecvData::handleDatagram and compare the acknowledgement it
 * returns. A sender needs an answered keep-alive before its chunks are taken, so a test sends one
 * before it expects a message. Finished messages wait in ProcessData, where a test can read them
 * if the hand-off loop was not started.
 */
#include "ServerFixture.h"
#include "UdpPeer.h"

#include "Server/ProcessData.h"
#include "Server/UdpRecvData.h"

#include <QElapsedTimer>
#include <QSet>
#include <QThread>

#include <atomic>
#include <thread>

using namespace ZanSystem;
using namespace ZanSystem::Vantrel;

namespace {

constexpr int kFastMs = 5; // ms: the loops' periods in these tests
// ms: a session's wait for each acknowledgement, short enough that a send
// whose peer stopped answering (a failed test) ends within the close wait.
constexpr int kSessionAckMs = 1000;

// Changes the acknowledgement wait and leaves the other time-outs at their defaults. An unanswered
// chunk is sent four times, so a send gives up after about 4 x 1000 ms, well inside the 10000 ms
// that ~Channel waits for each loop.
PlotClientTimeouts sessionTimeouts()
{
    PlotClientTimeouts timeouts;
    timeouts.udpAckMs = kSessionAckMs;
    return timeouts;
}

// Writes the numbers as given without checking that they agree, so the tests can also build
// headers the receiver must drop.
QByteArray header(quint32 kind, quint32 total, quint32 count, quint32 index, quint32 token)
{
    PlotDatagramHeader h;
    h.kind = kind;
    h.totalSize = total;
    h.chunkCount = count;
    h.chunkIndex = index;
    h.token = token;
    return h.toBytes();
}

// Kind and sizes are all 0; the token is the one part that varies, and it comes back in the
// answer, which tells a test which keep-alive was answered.
QByteArray keepAlive(quint32 token)
{
    return header(0, 0, 0, 0, token) + PlotWire::kKeepAlive;
}

// Bytes of every value, NULs included, different for each seed.
QByteArray message(int size, int seed = 1)
{
    QByteArray bytes(size, '\0');
    // The step 31 is odd, so 256 bytes in a row take each value once; seed 1 starts 7, 38, 69. The
    // pattern repeats after 256 bytes, but 1000 is no multiple of 256, so neighbouring chunks
    // differ and a swapped one shows up in the joined bytes.
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + seed * 7) % 256);
    return bytes;
}

// An unreadable header is recorded as a test failure, but the caller still goes on with the header
// it gets back.
PlotDatagramHeader headerOf(const QByteArray& datagram)
{
    PlotDatagramHeader h;
    EXPECT_TRUE(PlotDatagramHeader::read(datagram, h));
    return h;
}

// The channel's loops on a loopback socket bound by the test, ended by the
// server's close slot.
class Channel
{
public:
    Channel()
        : m_process(kFastMs)
        , m_udp(&m_process, sessionTimeouts(), kFastMs)
    {
    }
    ~Channel()
    {
        // Both loops are told to end first and then waited for, because they use the members that
        // are destroyed right after this body.
        PlotServer::instance()->on_close();
        EXPECT_TRUE(m_udp.wait(10000)) << "the receive loop ends at its next look";
        EXPECT_TRUE(m_process.wait(10000)) << "the hand-off loop ends at its next look";
    }
    // Port 0 lets the system pick a free port. Without the hand-off loop finished messages stay
    // queued for the test to read; with it they go on to their session.
    bool start(bool handOff)
    {
        if (!m_udp.udpSocket()->bind(QHostAddress(QHostAddress::LocalHost), 0))
            return false;
        m_port = m_udp.udpSocket()->localPort();
        // The flag is static and outlives a Channel, so it is set before the loops start, whatever
        // value an earlier test left in it.
        UdpRecvData::m_run = 1;
        m_udp.startReceiving();
        if (handOff)
            m_process.start();
        return true;
    }
    quint16 port() const { return m_port; }
    UdpRecvData& udp() { return m_udp; }
    ProcessData& process() { return m_process; }

private:
    // Declared before m_udp, which holds a pointer to it: members are built in this order and
    // destroyed in reverse, so the queue outlives its user.
    ProcessData m_process;
    UdpRecvData m_udp;
    // Noted before the receive loop starts, so the test's thread need not ask the socket while the
    // loop uses it; 0 until start() has bound.
    quint16 m_port = 0;
};

// The first `count` messages queued for the hand-off; they follow their
// last chunk's acknowledgement.
QList<ProcessData::Message> queuedMessages(ProcessData& process, int count)
{
    // Each look adds what it took, so messages that arrive apart add up. The list can be longer
    // than count, or shorter after a time-out, so callers check its size before using it.
    QList<ProcessData::Message> queued;
    ZanTest::waitFor([&] {
        queued << process.takeMessages();
        return queued.size() >= count;
    });
    return queued;
}

// A peer with a session: its keep-alive was answered.
bool openChannelSession(UdpPeer& peer, Channel& channel, quint32 token = 1)
{
    // A peer that already has a port keeps it, so a second call with another token comes from the
    // same sender key and meets the same session.
    if (!peer.port() && !peer.bind())
        return false;
    peer.send(keepAlive(token), channel.port());
    // The next datagram must be this very answer, so nothing else may be pending on the peer's
    // socket when this is called.
    return peer.receive() == header(PlotWire::kAckKind, 0, 0, 0, token)
        && channel.udp().session(peer.key()) != nullptr;
}

} // namespace

// Settings emptied, no client password: a session opens with any request.
class UdpChannel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The server is one instance shared by the tests in this program, so its connection
        // settings are also saved again with an empty password; the other values are kept as they
        // were.
        QSettings().clear();
        PlotServer* server = PlotServer::instance();
        PlotServer::ConnSettings settings = server->connSettings();
        settings.clientPassword.clear();
        server->saveConnSettings(settings);
    }
};

// The send blocks until each chunk is acknowledged, so the peer answers from its own thread. Its
// acknowledgements reach the session through the channel's receive loop, which is why the session
// must first be opened from the peer's own port.
TEST_F(UdpChannel, SendCutsAMessageIntoAcknowledgedChunksOfAtMostAThousandBytes)
{
    Channel channel;
    ASSERT_TRUE(channel.start(false));
    AckingUdpPeer peer;
    peer.start();
    ASSERT_NE(peer.waitForPort(), 0);
    peer.post(keepAlive(5), channel.port());
    ASSERT_TRUE(ZanTest::waitFor([&] { return channel.udp().session(peer.key()) != nullptr; }));
    PlotClient* session = channel.udp().session(peer.key());

    struct Case
    {
        int size;
        QList<int> chunks;
    };
    // 1001 is one byte over a full chunk and gives a second chunk of 1 byte; 2500 gives 1000, 1000
    // and 500. An empty message succeeds without sending a chunk.
    const QList<Case> cases = {{1000, {1000}}, {1001, {1000, 1}}, {2500, {1000, 1000, 500}}, {0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const QByteArray sent = message(c.size, c.size);
        EXPECT_EQ(session->sendUdpData(channel.udp().udpSocket(), sent.constData(), sent.size(),
                                       QStringLiteral("127.0.0.1"), peer.waitForPort()),
                  0);
        // The peer records every data chunk, repeats included, so a chunk sent twice would make
        // the count too high. Taking them also empties the record for the next case.
        const QList<QByteArray> chunks = peer.takeChunks();
        ASSERT_EQ(chunks.size(), c.chunks.size()) << "each chunk acknowledged at its first sending";
        QByteArray joined;
        for (int i = 0; i < chunks.size(); ++i) {
            const PlotDatagramHeader h = headerOf(chunks.at(i));
            EXPECT_EQ(h.kind, PlotWire::kDataKind);
            EXPECT_EQ(h.totalSize, quint32(c.size));
            EXPECT_EQ(h.chunkCount, quint32(c.chunks.size()));
            EXPECT_EQ(h.chunkIndex, quint32(i));
            EXPECT_EQ(h.reserved, 0u);
            EXPECT_EQ(chunks.at(i).size() - PlotWire::kHeaderSize, c.chunks.at(i));
            joined += chunks.at(i).mid(PlotWire::kHeaderSize);
        }
        EXPECT_EQ(joined, sent);
    }
}

// No receive loop runs and the peer never answers, so all four waits of 20 ms run out: at least 80
// ms in all, and chunks 1 and 2 are never sent.
TEST_F(UdpChannel, UnacknowledgedChunkIsSentFourTimesThenTheSendFails)
{
    PlotClientTimeouts timeouts;
    timeouts.udpAckMs = 20;
    PlotClient client(-1, timeouts);
    QUdpSocket socket;
    ASSERT_TRUE(socket.bind(QHostAddress(QHostAddress::LocalHost), 0));
    UdpPeer silent;
    ASSERT_TRUE(silent.bind());

    const QByteArray sent = message(2500);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(client.sendUdpData(&socket, sent.constData(), sent.size(), QStringLiteral("127.0.0.1"), silent.port()),
              -1);
    EXPECT_GE(timer.elapsed(), 4 * timeouts.udpAckMs) << "every sending waited for its acknowledgement";

    QList<QByteArray> sendings;
    // receive() waits for the first datagram and drain() takes the rest, which were all sent
    // before sendUdpData returned.
    sendings << silent.receive();
    sendings << silent.drain();
    ASSERT_EQ(sendings.size(), 4);
    QSet<quint32> tokens;
    for (const QByteArray& datagram : sendings) {
        const PlotDatagramHeader h = headerOf(datagram);
        EXPECT_EQ(h.chunkIndex, 0u) << "the send ends at the first chunk";
        EXPECT_EQ(h.chunkCount, 3u);
        EXPECT_EQ(datagram.mid(PlotWire::kHeaderSize), sent.left(PlotWire::kChunkSize));
        // The set holds each distinct token once, so a size of 4 means no sending reused one. A
        // late acknowledgement can thus be told from that of a later sending.
        tokens << h.token;
    }
    EXPECT_EQ(tokens.size(), 4) << "a new token for each sending";

    QUdpSocket unbound;
    EXPECT_EQ(client.sendUdpData(&unbound, sent.constData(), sent.size(), QStringLiteral("127.0.0.1"), silent.port()),
              -1);
    // Qt's writeDatagram binds an unbound socket by itself, so the unchanged state shows that the
    // send failed before it wrote anything.
    EXPECT_EQ(unbound.state(), QAbstractSocket::UnconnectedState) << "a send never binds a socket";
}

TEST_F(UdpChannel, AcknowledgementWaitEndsEarlyOnlyForItsOwnToken)
{
    constexpr int kLongMs = 10 * 60 * 1000; // ms: a wait that ends early or not at all in a test's time
    PlotClient client(-1);
    const qint32 awaited = 7;
    const qint32 other = 8;
    client.setAcknowledgedToken(awaited);
    // The token was set before the wait began, so an acknowledgement that comes early is not lost.
    // The result is 0 here and for the negative time-out alike, so it does not tell which of the
    // two ended a wait.
    EXPECT_EQ(client.waitForSingleObject(PlotClient::kAckWait, kLongMs, &awaited), 0) << "its token ends it";
    EXPECT_EQ(client.waitForSingleObject(PlotClient::kAckWait, -kLongMs, &other), 0) << "a negative time-out";
    EXPECT_EQ(client.waitForSingleObject(1, 60, &awaited), 0) << "another kind of wait";

    client.setAcknowledgedToken(other);
    std::atomic<bool> ended{false};
    std::thread waiter([&] {
        client.waitForSingleObject(PlotClient::kAckWait, kLongMs, &awaited);
        ended = true;
    });
    QThread::msleep(200);
    // Must not be an ASSERT: leaving the test here would destroy a thread that was not joined,
    // which ends the whole program.
    EXPECT_FALSE(ended) << "another token ended the wait";
    client.setAcknowledgedToken(awaited);
    waiter.join();
    EXPECT_TRUE(ended);
}

TEST_F(UdpChannel, KeepAliveIsAnsweredAndGivesTheSenderASession)
{
    Channel channel;
    ASSERT_TRUE(channel.start(false));
    UdpPeer peer;
    ASSERT_TRUE(peer.bind());
    const QByteArray chunk = header(PlotWire::kDataKind, 4, 1, 0, 40) + "abcd";

    peer.send(chunk, channel.port());
    peer.send(keepAlive(77), channel.port());
    // Both datagrams come from one socket, chunk first, so an answer to the chunk would arrive
    // here with token 40 instead of 77.
    EXPECT_EQ(peer.receive(), header(PlotWire::kAckKind, 0, 0, 0, 77))
        << "a keep-alive is answered with its own header; the chunk before any session was not";
    ASSERT_NE(channel.udp().session(peer.key()), nullptr);
    EXPECT_TRUE(channel.process().takeMessages().isEmpty()) << "nothing is taken from a sender without session";

    peer.send(chunk, channel.port());
    EXPECT_EQ(peer.receive(), header(PlotWire::kAckKind, 4, 1, 0, 40));
    const QList<ProcessData::Message> queued = queuedMessages(channel.process(), 1);
    ASSERT_EQ(queued.size(), 1);
    EXPECT_EQ(queued.first().session, channel.udp().session(peer.key()));
    EXPECT_EQ(queued.first().bytes, QByteArray("abcd"));
    const PlotClientUdpReply reply = queued.first().session->udpReply();
    EXPECT_EQ(reply.socket, channel.udp().udpSocket());
    EXPECT_EQ(reply.address, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(reply.port, peer.port());
}

// Follows one request all the way: acknowledged by the receive loop, queued, handled by the
// session on the hand-off loop, and answered through sendUdpData to the port it came from.
TEST_F(UdpChannel, RequestIsHandledByTheSendersSessionAndAnsweredOverTheChannel)
{
    Channel channel;
    ASSERT_TRUE(channel.start(true));
    UdpPeer peer;
    ASSERT_TRUE(openChannelSession(peer, channel));
    PlotClient* session = channel.udp().session(peer.key());

    const QByteArray request = "INIT_SESSION:<initSession><username>cutter</username></initSession>";
    peer.send(header(PlotWire::kDataKind, quint32(request.size()), 1, 0, 9) + request, channel.port());
    EXPECT_EQ(peer.receive(), header(PlotWire::kAckKind, quint32(request.size()), 1, 0, 9));

    const QByteArray answer = peer.receive();
    ASSERT_GE(answer.size(), PlotWire::kHeaderSize) << "the session's answer comes back as a data chunk";
    const PlotDatagramHeader h = headerOf(answer);
    const QByteArray expected = QByteArray("INIT_SESSION_RET:<initSessionRet><result>OK</result></initSessionRet>")
        + PlotWire::kTerminator;
    EXPECT_EQ(h.kind, PlotWire::kDataKind);
    EXPECT_EQ(answer.mid(PlotWire::kHeaderSize), expected);
    // Without this the session would wait 1000 ms and send its answer again, and the repeat could
    // be read in place of the second keep-alive's answer below.
    peer.send(PlotDatagramCodec::acknowledgement(h), channel.port());
    EXPECT_TRUE(session->isSessionInited());
    EXPECT_EQ(session->info().account, QStringLiteral("cutter"));
    EXPECT_EQ(session->info().address, QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(ZanTest::waitFor([&] { return session->acknowledgedToken() == qint32(h.token); }));

    ASSERT_TRUE(openChannelSession(peer, channel, 2));
    EXPECT_FALSE(session->isSessionInited()) << "a keep-alive starts the sender over";
    EXPECT_EQ(channel.udp().session(peer.key()), session) << "one session per sender";
}

TEST_F(UdpChannel, ChunksFromTwoSenderPortsAreKeptApart)
{
    Channel channel;
    ASSERT_TRUE(channel.start(false));
    UdpPeer first;
    UdpPeer second;
    ASSERT_TRUE(openChannelSession(first, channel));
    ASSERT_TRUE(openChannelSession(second, channel));
    ASSERT_NE(channel.udp().session(first.key()), channel.udp().session(second.key()));

    const QByteArray one = message(1500, 1);
    const QByteArray two = message(1500, 2);
    // The chunks arrive interleaved, and both senders use tokens 10 and 11, equal sizes and equal
    // counts. Just the sender's port and the bytes differ, so chunks joined without regard to the
    // sender would mix the two messages.
    for (quint32 index : {0u, 1u}) {
        for (UdpPeer* peer : {&first, &second}) {
            const QByteArray& sent = peer == &first ? one : two;
            const QByteArray chunk = PlotDatagramCodec::dataDatagram(sent, index, index + 10);
            peer->send(chunk, channel.port());
            EXPECT_EQ(peer->receive(), PlotDatagramCodec::acknowledgement(headerOf(chunk)));
        }
    }
    const QList<ProcessData::Message> queued = queuedMessages(channel.process(), 2);
    ASSERT_EQ(queued.size(), 2);
    EXPECT_EQ(queued.at(0).session, channel.udp().session(first.key()));
    EXPECT_EQ(queued.at(0).bytes, one);
    EXPECT_EQ(queued.at(1).session, channel.udp().session(second.key()));
    EXPECT_EQ(queued.at(1).bytes, two);
}

TEST_F(UdpChannel, ChunksOutOfOrderAndRepeatedReassembleExactly)
{
    Channel channel;
    ASSERT_TRUE(channel.start(false));
    UdpPeer peer;
    ASSERT_TRUE(openChannelSession(peer, channel));

    const QByteArray sent = message(2500);
    // The 2500 bytes make three chunks, so the message is whole at the fourth datagram, index 1.
    // The first repeat of index 2 comes before that point, the repeat of index 0 after it.
    for (quint32 index : {2u, 0u, 2u, 1u, 0u}) {
        const QByteArray chunk = PlotDatagramCodec::dataDatagram(sent, index, 100 + index);
        peer.send(chunk, channel.port());
        EXPECT_EQ(peer.receive(), PlotDatagramCodec::acknowledgement(headerOf(chunk)))
            << "a repeat is acknowledged again: its first acknowledgement may have been lost";
    }
    // Handled in order: the message was queued before the last repeat's acknowledgement.
    const QList<ProcessData::Message> queued = channel.process().takeMessages();
    ASSERT_EQ(queued.size(), 1) << "a repeat after the whole message makes no second one";
    EXPECT_EQ(queued.first().bytes, sent);
}

// Calls the handler directly, without loops or a bound socket; an empty result means that no
// acknowledgement is to be sent. Port 4000 gets its session first, so that a missing session
// explains a drop just where the case changes the port.
TEST_F(UdpChannel, DatagramsThatCannotBeTakenAreDroppedUnacknowledged)
{
    ProcessData process;
    UdpRecvData udp(&process);
    const QHostAddress local(QHostAddress::LocalHost);
    const quint16 port = 4000;
    ASSERT_FALSE(udp.handleDatagram(keepAlive(1), local, port).isEmpty());
    const QByteArray good = header(PlotWire::kDataKind, 3, 1, 0, 5) + "xyz";

    struct Case
    {
        const char* what;
        QByteArray datagram;
        QHostAddress sender;
        quint16 port;
    };
    // 3 bytes need 1 chunk, so a count of 2 is wrong; 1500 bytes need 2 chunks with indexes 0 and
    // 1, so index 2 is past the end.
    const QList<Case> cases = {
        {"shorter than the header", good.left(PlotWire::kHeaderSize - 1), local, port},
        {"an unknown kind", header(0x3333, 3, 1, 0, 5) + "xyz", local, port},
        {"a chunk count that does not fit the size", header(PlotWire::kDataKind, 3, 2, 0, 5) + "xyz", local, port},
        {"an index past the last chunk", header(PlotWire::kDataKind, 1500, 2, 2, 5) + "xyz", local, port},
        {"a payload shorter than its header says", header(PlotWire::kDataKind, 4, 1, 0, 5) + "xyz", local, port},
        {"an empty message", header(PlotWire::kDataKind, 0, 0, 0, 5), local, port},
        {"a sender port without session", good, local, quint16(port + 1)},
        {"an IPv6 sender", good, QHostAddress(QHostAddress::LocalHostIPv6), port},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(udp.handleDatagram(c.datagram, c.sender, c.port).isEmpty());
    }
    EXPECT_TRUE(process.takeMessages().isEmpty());
    // The unchanged datagram is still taken after all the drops, so none of them damaged the
    // session.
    EXPECT_EQ(udp.handleDatagram(good, local, port), header(PlotWire::kAckKind, 3, 1, 0, 5));
    EXPECT_EQ(process.takeMessages().size(), 1);
    EXPECT_EQ(udp.udpSocket()->state(), QAbstractSocket::UnconnectedState);
}

TEST_F(UdpChannel, FullHandOffQueueRefusesFurtherChunks)
{
    ProcessData process;
    UdpRecvData udp(&process);
    const QHostAddress local(QHostAddress::LocalHost);
    ASSERT_FALSE(udp.handleDatagram(keepAlive(1), local, 4000).isEmpty());
    // A whole message of one byte, so each sending adds one queue entry even though the datagrams
    // are identical. Nothing empties the queue until the end.
    const QByteArray chunk = header(PlotWire::kDataKind, 1, 1, 0, 5) + "x";
    for (int i = 0; i < ServerLimits::kMaxUdpQueued; ++i)
        ASSERT_FALSE(udp.handleDatagram(chunk, local, 4000).isEmpty());
    EXPECT_TRUE(udp.handleDatagram(chunk, local, 4000).isEmpty()) << "not acknowledged: the sender learns of it";
    EXPECT_EQ(process.takeMessages().size(), ServerLimits::kMaxUdpQueued);
}

TEST_F(UdpChannel, LastChunkSentAgainAfterALostAcknowledgementCorruptsNoLaterMessage)
{
    ProcessData process;
    UdpRecvData udp(&process);
    const QHostAddress local(QHostAddress::LocalHost);
    ASSERT_FALSE(udp.handleDatagram(keepAlive(1), local, 4000).isEmpty());
    const QByteArray first = message(1500, 1);
    const QByteArray second = message(1500, 2);
    quint32 token = 10;
    // The third datagram repeats the tail of a message that is already whole. Both messages have
    // 1500 bytes in 2 chunks, so its header would fit the second one too: if it were kept, chunk 0
    // of the second would complete a message ending in the first one's last 500 bytes.
    for (const auto& sent : {qMakePair(first, 0u), qMakePair(first, 1u), qMakePair(first, 1u),
                             qMakePair(second, 0u), qMakePair(second, 1u)}) {
        const QByteArray chunk = PlotDatagramCodec::dataDatagram(sent.first, sent.second, ++token);
        EXPECT_EQ(udp.handleDatagram(chunk, local, 4000), PlotDatagramCodec::acknowledgement(headerOf(chunk)));
    }
    const QList<ProcessData::Message> queued = process.takeMessages();
    ASSERT_EQ(queued.size(), 2);
    EXPECT_EQ(queued.at(0).bytes, first);
    EXPECT_EQ(queued.at(1).bytes, second);
}
