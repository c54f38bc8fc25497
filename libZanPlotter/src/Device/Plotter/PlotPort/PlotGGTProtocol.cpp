#include "PlotGGTProtocol.h"

#include <cstring>

namespace ZanSystem {
namespace Plot {

namespace {

// Past offset + this many bytes no position can change a block's length:
// every block is at most 94 bytes and a search hit ends it one byte before.
constexpr int kScanWindow = PlotGGTProtocol::kMaxBlock + 4; // bytes

// Position of `two` at or after `from` and before `end`, or -1.
int find(const char* data, int from, int end, const char (&two)[3])
{
    for (int p = from; p + 1 < end; ++p) {
        if (data[p] == two[0] && data[p + 1] == two[1])
            return p;
    }
    return -1;
}

} // namespace

quint16 PlotGGTProtocol::checksum(const char* bytes, int count)
{
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += static_cast<signed char>(bytes[i]);
    return static_cast<quint16>(sum & 0xFFFF);
}

QByteArray PlotGGTProtocol::frame(const char* data, qint64 offset, qint64 length)
{
    if (length < 1 || length > kMaxBlock)
        return QByteArray();
    const int n = static_cast<int>(length);
    QByteArray out(kFrameSize, ' ');
    out[0] = static_cast<char>(n + kLengthBias);
    out[1] = kMarker;
    std::memcpy(out.data() + 2, data + offset, static_cast<size_t>(n));
    const quint16 sum = checksum(out.constData(), n + 2);
    out[2 + n] = static_cast<char>(sum >> 8);
    out[3 + n] = static_cast<char>(sum & 0xFF);
    return out;
}

int PlotGGTProtocol::blockLength(const char* data, int offset, bool& firstBlock)
{
    // The text ends at its first zero byte; looking no further than the
    // window past `offset` gives the same answer without rescanning the
    // whole program for every block.
    const int textEnd = static_cast<int>(strnlen(data, static_cast<size_t>(offset) + kScanWindow));
    int block = 0;
    int step = 0;
    for (;;) {
        if (offset + block >= textEnd)
            return block;
        const int next = block + step;
        if (next > kMaxBlock)
            return block;
        if (firstBlock && next > 0) {
            firstBlock = false;
            return next;
        }
        if (offset + next >= textEnd)
            return next;
        const int from = offset + next + 2;
        const int pu = find(data, from, textEnd, "PU");
        step = pu < 0 ? textEnd - offset - next : pu - offset - next - 1;
        if (next + step > kMaxBlock) {
            const int pd = find(data, from, textEnd, "PD");
            if (pd >= 0)
                step = pd - offset - next - 1;
        }
        block = next;
    }
}

PlotGGTProtocol::Decision PlotGGTProtocol::decide(char answer, char lastAck)
{
    Decision d;
    switch (answer) {
    case kAck:
    case kBs:
    case kEtb:
    case kEm: {
        const char code = (answer == kAck || answer == kBs) ? kAck : kEtb;
        const char other = code == kAck ? kEtb : kAck;
        const bool holdForFs = answer == kBs || answer == kEm;
        if (lastAck == 0 || lastAck == other) {
            d.action = Action::Send;
            d.waitForFS = holdForFs;
            d.lastAck = code;
        } else if (lastAck == code) {
            d.action = Action::Resend;
            if (holdForFs) {
                d.waitForFS = true;
                d.lastAck = code;
            }
        } else {
            d.action = Action::Fail;
        }
        return d;
    }
    case kSi:
    case kSub:
        d.action = Action::AwaitFs;
        d.waitForFS = false;
        d.lastAck = answer == kSi ? kAck : kEtb;
        return d;
    case kEtx:
    case kFs:
        d.action = Action::Fail;
        return d;
    default:
        d.action = Action::Send;
        d.lastAck = answer;
        return d;
    }
}

} // namespace Plot
} // namespace ZanSystem
