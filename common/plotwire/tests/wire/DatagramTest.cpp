/*
 * Checks how a message is cut into datagrams and put together again by the receiver.
 * PlotDatagramCodec makes the data datagrams, parse() splits them into header and payload, and
 * PlotDatagramReassembler gathers payloads under a sender key until add() reports Complete and
 * hands the message out. The fourth argument of add() is the time in milliseconds, so the tests
 * decide when a partial message grows old. The reassembler keeps state between calls, which makes
 * the order of the add() calls matter.
 */
#include "plotwire/PlotWire.h"

#include <gtest/gtest.h>

using namespace ZanSystem::Vantrel;

namespace {

// The letters repeat after 26 bytes, which does not divide the 1000-byte chunk size, so
// neighbouring chunks differ and a swapped one shows: chunk 0 starts with 'a', chunk 1 with 'm'
// because 1000 % 26 is 12.
QByteArray message(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

// Header and payload of one datagram, as a receiver takes them apart.
struct Parsed
{
    PlotDatagramHeader header;
    QByteArray payload;
};

Parsed parse(const QByteArray& datagram)
{
    Parsed p;
    EXPECT_TRUE(PlotDatagramHeader::read(datagram, p.header));
    p.payload = datagram.mid(PlotWire::kHeaderSize);
    return p;
}

} // namespace

TEST(PlotWireDatagrams, ChunksOfAMessage)
{
    struct Case { int size; QList<int> chunks; };
    const Case cases[] = {{2500, {1000, 1000, 500}}, {1000, {1000}}, {1001, {1000, 1}}, {1, {1}}};
    for (const Case& c : cases) {
        const QByteArray m = message(c.size);
        ASSERT_EQ(PlotDatagramCodec::chunkCount(quint32(c.size)), quint32(c.chunks.size())) << c.size;
        QByteArray joined;
        for (int i = 0; i < c.chunks.size(); ++i) {
            // The token starts at 77 so that it never equals the chunk index; a codec that mixed
            // up the two header words would fail below.
            const QByteArray d = PlotDatagramCodec::dataDatagram(m, quint32(i), 77u + quint32(i));
            EXPECT_LE(d.size(), 1024);
            const Parsed p = parse(d);
            EXPECT_EQ(p.header.kind, PlotWire::kDataKind);
            EXPECT_EQ(p.header.totalSize, quint32(c.size));
            EXPECT_EQ(p.header.chunkCount, quint32(c.chunks.size()));
            EXPECT_EQ(p.header.chunkIndex, quint32(i));
            EXPECT_EQ(p.header.token, 77u + quint32(i));
            EXPECT_EQ(p.header.reserved, 0u);
            EXPECT_EQ(p.payload.size(), c.chunks.at(i)) << c.size << " chunk " << i;
            joined += p.payload;
        }
        EXPECT_EQ(joined, m);
    }
    EXPECT_EQ(PlotDatagramCodec::chunkCount(0), 0u);
}

TEST(PlotWireDatagrams, HeaderAcknowledgementAndKeepAlive)
{
    // Host byte order: word 0 of a data chunk is 0x1111 in its first bytes.
    const QByteArray d = PlotDatagramCodec::dataDatagram("hi", 0, 0xA1B2C3D4u);
    // The explicit length keeps the two NUL bytes, at which a plain literal would end. The
    // expected order is that of a little-endian host.
    EXPECT_EQ(d.left(4), QByteArray("\x11\x11\x00\x00", 4));
    const Parsed p = parse(d);
    const QByteArray ack = PlotDatagramCodec::acknowledgement(p.header);
    ASSERT_EQ(ack.size(), PlotWire::kHeaderSize);
    EXPECT_EQ(ack.left(4), QByteArray("\x22\x22\x00\x00", 4));
    // Only the kind word changes. Size, count, index and token come back as sent, so an
    // acknowledgement names the datagram it answers.
    EXPECT_EQ(ack.mid(4), d.mid(4, PlotWire::kHeaderSize - 4));

    PlotDatagramHeader h;
    EXPECT_FALSE(PlotDatagramHeader::read(QByteArray(23, 'x'), h));

    // The marker counts at the very start and behind 24 zero bytes, but not behind 50 spaces, so
    // finding it somewhere in the datagram is not enough.
    EXPECT_TRUE(PlotDatagramCodec::isKeepAlive(QByteArray(24, '\0') + "mermzvpuedradhnrfz"));
    EXPECT_TRUE(PlotDatagramCodec::isKeepAlive("mermzvpuedradhnrfz"));
    EXPECT_FALSE(PlotDatagramCodec::isKeepAlive(QByteArray(50, ' ') + "mermzvpuedradhnrfz"));
    EXPECT_FALSE(PlotDatagramCodec::isKeepAlive("aaaserverislivebbb"));

    EXPECT_EQ(PlotDatagramCodec::senderKey(0x7F000001u, 4321), QByteArray("ip:[2130706433], port:[4321]"));
}

TEST(PlotWireDatagrams, ReassemblyByIndex)
{
    const QByteArray m = message(2500);
    const QByteArray key = PlotDatagramCodec::senderKey(1, 1);
    QByteArray out;

    PlotDatagramReassembler inOrder;
    // Chunk 1 is held back while 0 and 2 arrive twice. Four arrivals for a three-chunk message
    // must stay Pending, so completion has to depend on which indexes are present, not on how many
    // datagrams came.
    for (quint32 i : {2u, 0u, 0u, 2u}) {
        const Parsed p = parse(PlotDatagramCodec::dataDatagram(m, i, i));
        EXPECT_EQ(inOrder.add(key, p.header, p.payload, 0, out), PlotDatagramReassembler::Pending);
    }
    const Parsed last = parse(PlotDatagramCodec::dataDatagram(m, 1, 1));
    ASSERT_EQ(inOrder.add(key, last.header, last.payload, 0, out), PlotDatagramReassembler::Complete);
    EXPECT_EQ(out, m);
    EXPECT_EQ(inOrder.pendingCount(), 0);

    // Single chunk messages come out at once.
    const Parsed one = parse(PlotDatagramCodec::dataDatagram("ADD_PLOT_JOB:x", 0, 1));
    EXPECT_EQ(inOrder.add(key, one.header, one.payload, 0, out), PlotDatagramReassembler::Complete);
    EXPECT_EQ(out, QByteArray("ADD_PLOT_JOB:x"));
}

TEST(PlotWireDatagrams, SendersApartAndBadChunksRefused)
{
    const QByteArray a = message(1500);
    const QByteArray b = message(1800).toUpper();
    const QByteArray keyA = PlotDatagramCodec::senderKey(1, 10);
    const QByteArray keyB = PlotDatagramCodec::senderKey(1, 11);
    PlotDatagramReassembler r;
    QByteArray out;
    Parsed p = parse(PlotDatagramCodec::dataDatagram(a, 0, 0));
    r.add(keyA, p.header, p.payload, 0, out);
    p = parse(PlotDatagramCodec::dataDatagram(b, 0, 0));
    r.add(keyB, p.header, p.payload, 0, out);
    EXPECT_EQ(r.pendingCount(), 2);
    p = parse(PlotDatagramCodec::dataDatagram(b, 1, 0));
    ASSERT_EQ(r.add(keyB, p.header, p.payload, 0, out), PlotDatagramReassembler::Complete);
    EXPECT_EQ(out, b);
    p = parse(PlotDatagramCodec::dataDatagram(a, 1, 0));
    ASSERT_EQ(r.add(keyA, p.header, p.payload, 0, out), PlotDatagramReassembler::Complete);
    EXPECT_EQ(out, a);

    // Headers that lie about the message.
    struct Bad { const char* what; quint32 total; quint32 count; quint32 index; int payload; };
    // A total of 2500 allows just one shape: 3 chunks, indexes 0 to 2, payloads of 1000, 1000 and
    // 500. The count in the over-the-cap row fits its size, so the cap is the only reason left to
    // refuse it.
    const Bad bad[] = {
        {"over the cap", PlotWire::kMaxMessageSize + 1, PlotDatagramCodec::chunkCount(PlotWire::kMaxMessageSize + 1), 0, 1000},
        {"count off", 2500, 4, 0, 1000},
        {"index past count", 2500, 3, 3, 500},
        {"short payload", 2500, 3, 0, 999},
        {"long last", 2500, 3, 2, 501},
        {"empty message", 0, 0, 0, 0},
    };
    for (const Bad& c : bad) {
        PlotDatagramHeader h;
        h.totalSize = c.total;
        h.chunkCount = c.count;
        h.chunkIndex = c.index;
        EXPECT_EQ(r.add(keyA, h, QByteArray(c.payload, 'x'), 0, out), PlotDatagramReassembler::Refused) << c.what;
    }
    PlotDatagramHeader ack;
    ack.kind = PlotWire::kAckKind;
    ack.totalSize = 1;
    ack.chunkCount = 1;
    EXPECT_EQ(r.add(keyA, ack, "x", 0, out), PlotDatagramReassembler::Refused);
    EXPECT_EQ(r.pendingCount(), 0);

    // A small cap refuses what a large one takes.
    PlotDatagramReassembler small(2000);
    p = parse(PlotDatagramCodec::dataDatagram(message(2500), 0, 0));
    EXPECT_EQ(small.add(keyA, p.header, p.payload, 0, out), PlotDatagramReassembler::Refused);
}

// A sender whose acknowledgement of a last chunk was lost sends that chunk
// again after the receiver has completed the message; it must not be taken
// as the start of the sender's next message.
TEST(PlotWireDatagrams, LastChunkSentAgainAfterCompletionStartsNothing)
{
    const QByteArray key = PlotDatagramCodec::senderKey(3, 3);
    const QByteArray first = message(1500);
    QByteArray second = message(1500);
    // Same size as the first message, so the headers match except for the token and only the bytes
    // tell the two apart.
    second.fill('Z');
    PlotDatagramReassembler r;
    QByteArray out;
    Parsed p = parse(PlotDatagramCodec::dataDatagram(first, 0, 1));
    r.add(key, p.header, p.payload, 0, out);
    p = parse(PlotDatagramCodec::dataDatagram(first, 1, 2));
    ASSERT_EQ(r.add(key, p.header, p.payload, 0, out), PlotDatagramReassembler::Complete);
    p = parse(PlotDatagramCodec::dataDatagram(first, 1, 3));
    // Pending with nothing gathered is the answer to a known repeat: not Refused, and not
    // Complete, which would deliver the message twice.
    EXPECT_EQ(r.add(key, p.header, p.payload, 100, out), PlotDatagramReassembler::Pending) << "acknowledged again";
    EXPECT_EQ(r.pendingCount(), 0) << "nothing gathered for it";

    p = parse(PlotDatagramCodec::dataDatagram(second, 0, 4));
    EXPECT_EQ(r.add(key, p.header, p.payload, 200, out), PlotDatagramReassembler::Pending);
    p = parse(PlotDatagramCodec::dataDatagram(second, 1, 5));
    ASSERT_EQ(r.add(key, p.header, p.payload, 200, out), PlotDatagramReassembler::Complete);
    EXPECT_EQ(out, second);

    // Another last chunk, or the same one past the lifetime, is gathered as ever.
    const auto lastChunkAfterFirst = [&](const QByteArray& last, qint64 nowMs) {
        // A fresh reassembler with a 1000 ms lifetime completes the first message at time 0, then
        // sees one more last chunk at nowMs. The returned count is 1 if that chunk was taken as
        // part of a new message and 0 if it was known as a repeat.
        PlotDatagramReassembler other(PlotWire::kMaxMessageSize, 1000);
        Parsed chunk = parse(PlotDatagramCodec::dataDatagram(first, 0, 1));
        other.add(key, chunk.header, chunk.payload, 0, out);
        chunk = parse(PlotDatagramCodec::dataDatagram(first, 1, 2));
        other.add(key, chunk.header, chunk.payload, 0, out);
        chunk = parse(PlotDatagramCodec::dataDatagram(last, 1, 3));
        other.add(key, chunk.header, chunk.payload, nowMs, out);
        return other.pendingCount();
    };
    // At 10 ms the lifetime is not over, so the different bytes decide here; at 5000 ms the same
    // bytes no longer match anything remembered.
    EXPECT_EQ(lastChunkAfterFirst(second, 10), 1);
    EXPECT_EQ(lastChunkAfterFirst(first, 5000), 1);
}

// A sender that gave up on a message part way (its send failed) and then
// sends another of the same size: what is left of the first must not
// stand in for the second's chunks.
TEST(PlotWireDatagrams, AbandonedMessageLendsNoChunksToTheNextOfItsSize)
{
    const QByteArray key = PlotDatagramCodec::senderKey(4, 4);
    const QByteArray abandoned = message(2500);
    struct Case
    {
        const char* what;
        int firstChanged; // first byte that differs from the abandoned message
    };
    // With 1000-byte chunks, 0 changes all three chunks, 1200 leaves chunk 0 alike, and 2100
    // leaves chunks 0 and 1 alike, so that only the last one differs from the abandoned message.
    const Case cases[] = {{"differs from the start", 0}, {"same first chunk", 1200}, {"same first two", 2100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray next = abandoned;
        for (int i = c.firstChanged; i < next.size(); ++i)
            next[i] = 'Z';
        PlotDatagramReassembler r;
        QByteArray out;
        // After this only chunk 2 is missing. Old chunks kept beside the new ones would give a
        // message of the right size with wrong bytes in it.
        for (quint32 i : {0u, 1u}) {
            const Parsed p = parse(PlotDatagramCodec::dataDatagram(abandoned, i, i));
            r.add(key, p.header, p.payload, 0, out);
        }
        PlotDatagramReassembler::Outcome outcome = PlotDatagramReassembler::Refused;
        for (quint32 i : {0u, 1u, 2u}) {
            const Parsed p = parse(PlotDatagramCodec::dataDatagram(next, i, 10 + i));
            outcome = r.add(key, p.header, p.payload, 100, out);
        }
        ASSERT_EQ(outcome, PlotDatagramReassembler::Complete);
        EXPECT_EQ(out, next);
    }
}

TEST(PlotWireDatagrams, PartialMessagesExpireOrGiveWay)
{
    const QByteArray m = message(3000);
    const QByteArray key = PlotDatagramCodec::senderKey(2, 2);
    PlotDatagramReassembler r(PlotWire::kMaxMessageSize, 1000);
    QByteArray out;
    Parsed p = parse(PlotDatagramCodec::dataDatagram(m, 0, 0));
    r.add(key, p.header, p.payload, 0, out);
    p = parse(PlotDatagramCodec::dataDatagram(m, 1, 0));
    r.add(key, p.header, p.payload, 500, out);
    // Past the lifetime the chunks gathered so far are gone: the last
    // chunk alone completes nothing.
    p = parse(PlotDatagramCodec::dataDatagram(m, 2, 0));
    // 2000 is more than 1000 ms after the first chunk and also after the second one at 500, so the
    // partial message is too old whichever it is measured from.
    EXPECT_EQ(r.add(key, p.header, p.payload, 2000, out), PlotDatagramReassembler::Pending);
    EXPECT_EQ(r.pendingCount(), 1);

    // Another message from the same sender replaces the half-received one.
    const QByteArray other = message(1200);
    // Only 100 ms later, so age plays no part: the different size, 1200 against 3000, is what
    // shows that this is another message.
    p = parse(PlotDatagramCodec::dataDatagram(other, 1, 0));
    EXPECT_EQ(r.add(key, p.header, p.payload, 2100, out), PlotDatagramReassembler::Pending);
    p = parse(PlotDatagramCodec::dataDatagram(other, 0, 0));
    ASSERT_EQ(r.add(key, p.header, p.payload, 2100, out), PlotDatagramReassembler::Complete);
    EXPECT_EQ(out, other);
    EXPECT_EQ(r.pendingCount(), 0);
}
