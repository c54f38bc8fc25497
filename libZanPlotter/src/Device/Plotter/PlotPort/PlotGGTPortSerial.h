#pragma once

#include "PlotGGTProtocol.h"
#include "PlotPortSerial.h"

#include <QByteArray>

namespace ZanSystem {
namespace Plot {

// Serial port of plotters with the "GraphtecGGT300" porter: every block of
// at most 94 bytes goes out in a 98-byte frame with a 16-bit sum, after an
// enquiry that the plotter answers with one of two alternating
// acknowledgements; repeating the previous one asks for the previous frame
// again.
class PlotGGTPortSerial : public PlotPortSerial
{
    Q_DECLARE_TR_FUNCTIONS(PlotGGTPortSerial)
public:
    static constexpr char k_GGT_EQ = PlotGGTProtocol::kEnq;        // enquiry
    static constexpr char k_GGT_ACK0_Even = PlotGGTProtocol::kAck; // answer to the plotter's enquiry at a program's start

    // Resends of the previous frame that one block may be preceded by; a
    // plotter that keeps rejecting it must not hold the job for ever.
    static constexpr int kMaxResends = 10;

    // How long the exchange waits for the plotter (ms).
    struct Timeouts
    {
        int answerMs = 20000;  // answer to an enquiry; enquiry at a program's start
        int headerMs = 5000;   // plotter's reply after the start acknowledgement
        int readyMs = 300000;  // FS after a busy answer
    };

    PlotGGTPortSerial(const PlotPortSerialInfo& info, bool manualFeedSheet, const QString& plotterName);

    bool beginProgram() override;
    qint64 write(const char* data, qint64 offset, qint64 length) override;
    int calcBlockSize(const char* data, int& offset, int remaining, int maxBlock) override;

    bool waitResponse(char& reply, int timeoutMs);
    bool waitEQ(char& first, int timeoutMs, int count, bool allowMore);
    qint64 writeData(const char* data, qint64 offset, qint64 length);

    void setTimeouts(const Timeouts& timeouts) { m_timeouts = timeouts; }

private:
    bool waitForReady();

    char m_lastAck = 0;
    int m_lastOffset = 0;
    bool m_waitForFS = false;
    bool m_firstBlock = true;
    // The frame sent last, repeated byte for byte when the plotter asks;
    // the previous block may belong to an earlier program.
    QByteArray m_lastFrame;
    Timeouts m_timeouts;
};

} // namespace Plot
} // namespace ZanSystem
