#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace ZanSystem {
namespace Plot {

// The block exchange of plotters with the "GraphtecGGT300" porter, without
// any I/O: frames and their sums, where blocks end, and what each answer
// of the plotter asks the sender to do.
class PlotGGTProtocol
{
public:
    // Control bytes of the exchange.
    static constexpr char kEnq = 0x05; // enquiry before every block
    static constexpr char kAck = 0x06; // first code of the acknowledgement pair
    static constexpr char kBs = 0x08;  // ack 0x06, then wait for FS
    static constexpr char kEtb = 0x17; // second code of the pair
    static constexpr char kEm = 0x19;  // ack 0x17, then wait for FS
    static constexpr char kSi = 0x0F;  // plotter busy: wait for FS, then 0x06
    static constexpr char kSub = 0x1A; // plotter busy: wait for FS, then 0x17
    static constexpr char kEtx = 0x03; // plotter stops the transfer
    static constexpr char kFs = 0x1C;  // plotter ready again / stops the transfer

    static constexpr int kFrameSize = 98;   // bytes on the line per block
    static constexpr int kMaxBlock = 94;    // program bytes in one frame
    static constexpr char kLengthBias = 0x20;
    static constexpr char kMarker = 'N';

    // Low 16 bits of the sum of the bytes, each read as a signed 8-bit value.
    static quint16 checksum(const char* bytes, int count);

    // The 98-byte frame of `length` bytes starting `offset` bytes into
    // `data`; empty when `length` is not between 1 and 94.
    static QByteArray frame(const char* data, qint64 offset, qint64 length);

    // Length of the block that starts at `offset` of the zero-terminated
    // program text `data`: it ends one byte before a "PU" (or, when that
    // would exceed 94 bytes, before a "PD") or at the end of the text; 0
    // when the segment at `offset` does not fit a frame. `firstBlock` is
    // cleared once the first block of a port was measured.
    static int blockLength(const char* data, int offset, bool& firstBlock);

    enum class Action {
        Send,        // send the new block once
        Resend,      // send the previous frame again, then enquire anew
        AwaitFs,     // wait for FS, then enquire anew
        Fail         // stop the transfer
    };

    // What the answer to an enquiry asks for, and the new exchange state;
    // a field left empty keeps its value.
    struct Decision
    {
        Action action = Action::Fail;
        std::optional<char> lastAck;
        std::optional<bool> waitForFS;
    };

    static Decision decide(char answer, char lastAck);
};

} // namespace Plot
} // namespace ZanSystem
