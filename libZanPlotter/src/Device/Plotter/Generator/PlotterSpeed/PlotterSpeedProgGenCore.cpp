/*
 * Writes the binary text of a speed-controlled cutter by filling the statement table of the
 * inherited cutter loop with byte codes and overriding how coordinates and frame advances are
 * spelled. The constructor copies the speeds and accelerations and has the init text built from
 * them before a program can start. Text is held as one character per byte, so a program survives
 * only a Latin-1 conversion unchanged. Numbers pass through field16, which keeps 16 bits, and
 * beginProgram therefore limits the paper width.
 */
#include "PlotterSpeedProgGenCore.h"

#include <cmath>

namespace ZanSystem {
namespace Plot {

namespace {

// The length comes from the array type, because the tables contain zero bytes that would end a C
// string early.
template <int N>
QString bytes(const unsigned char (&data)[N])
{
    return QString::fromLatin1(reinterpret_cast<const char*>(data), N);
}

const unsigned char kInitHead[] = { 0x49, 0x49, 0x46, 0x9E, 0x9F, 0x49, 0x49, 0x53, 0x46, 0x8C, 0x9F,
                                    0x49, 0x49, 0x53, 0x46 };
const unsigned char kInitTail[] = { 0x46, 0x90, 0x9E };
const unsigned char kBlockCode[] = { 0x86 };
const unsigned char kContourSpeedCode[] = { 0x09, 0x02 };
const unsigned char kMaximumSpeedCode[] = { 0x09, 0x04 };
const unsigned char kContourACode[] = { 0x0B, 0x02 };
const unsigned char kMaximumACode[] = { 0x0B, 0x04 };
const unsigned char kFixedSetting[] = { 0x0D, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01 };
const unsigned char kBlockEnd[] = { 0x9F };
const unsigned char kMoveTo[] = { 0x9F, 0x46, 0x88, 0x84, 0x86, 0x80, 0x9E, 0x00, 0x00, 0x01 };
const unsigned char kLineTo[] = { 0x81, 0x00, 0x00, 0x04 };
const unsigned char kNextFrame[] = { 0x9F, 0x46 };
const unsigned char kFrameLength[] = { 0x2F, 0x00 };
const unsigned char kEnd[] = { 0x9F };
const unsigned char kCoordHead[] = { 0x00 };

const double kTenths = PlotterSpeedProgGenPref::kTenthsPerUnit;

} // namespace

PlotterSpeedProgGenCore::PlotterSpeedProgGenCore(const PlotPaperInfo& paper, const PlotterSpeedProgGenPref& pref,
                                                 const PlotDevicePlotterPref& plotterPref,
                                                 const PlotDefaultDriverConfig& driverConfig,
                                                 const PlotterModel& model)
    : PlotCutterLoopCore(paper, pref, plotterPref, driverConfig, model)
    , m_contourSpeed(pref.contourSpeed)
    , m_maximumSpeed(pref.maximumSpeed)
    , m_contourA(pref.contourA)
    , m_maximumA(pref.maximumA)
    , m_reduceFrameSize(pref.reduceFrameSize)
{
    // Needs the four speed members, which the initializer list has set by now; the returned block
    // is dropped, as the call is made for m_config.init.
    Speed();
    m_config.moveTo = bytes(kMoveTo);
    m_config.lineTo = bytes(kLineTo);
    m_config.nextFrame = bytes(kNextFrame);
    m_config.end = bytes(kEnd);
    // The first frame gets neither a window nor a next-frame statement.
    m_config.windowFirstNeeded = false;
    m_config.nextFrameFirstNeeded = false;
}

void PlotterSpeedProgGenCore::beginProgram(const PlotGraphInfo& graph)
{
    PlotCutterLoopCore::beginProgram(graph);
    // field16 would silently wrap a larger coordinate: 65537 would be sent as 1.
    requirePaperWidthWithin(kMax16BitDots);
}

int PlotterSpeedProgGenCore::roundAway(double value)
{
    // Clamped first: a huge or missing value must not overflow the cast.
    const double v = std::isnan(value) ? 0.0 : qBound(double(-kMaxDots), value, double(kMaxDots));
    // The cast truncates toward zero, so the half is added with the sign of the value: 2.5 gives
    // 3, -2.5 gives -3, and 0 stays 0.
    return v > 0.0 ? int(v + 0.5) : int(v - 0.5);
}

QString PlotterSpeedProgGenCore::field16(int value)
{
    // Negative values become two's complement: -1 is sent as FF FF, 1100 as 4C 04.
    const quint16 u = quint16(value);
    QString s(2, Qt::Uninitialized);
    s[0] = QChar(ushort(u & 0xFF));
    s[1] = QChar(ushort(u >> 8));
    return s;
}

QString PlotterSpeedProgGenCore::Speed()
{
    QString block = bytes(kBlockCode);
    // Speeds and accelerations go out in tenths: 110 m/min becomes 1100, an acceleration of 10
    // becomes 100.
    block += bytes(kContourSpeedCode) + field16(roundAway(m_contourSpeed * kTenths));
    block += bytes(kMaximumSpeedCode) + field16(roundAway(m_maximumSpeed * kTenths));
    block += bytes(kContourACode) + field16(roundAway(m_contourA * kTenths));
    block += bytes(kMaximumACode) + field16(roundAway(m_maximumA * kTenths));
    block += bytes(kFixedSetting) + bytes(kBlockEnd);
    m_config.init = bytes(kInitHead) + block + bytes(kInitTail);
    return block;
}

QString PlotterSpeedProgGenCore::coordLexical(const int* values, int count)
{
    // With the values 300 and 5 this gives 00 2C 01, the separator, then 00 05 00.
    QString s;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            s += m_config.separatorXY;
        s += bytes(kCoordHead);
        s += field16(values[i]);
    }
    return s;
}

QString PlotterSpeedProgGenCore::nextFrameStmt()
{
    if (m_unlimitedLength)
        return QString();
    // Relative coordinates start again at each frame, so the furthest X reached is forgotten.
    if (!m_config.isAbsolute)
        m_maxX = 0;
    if (!m_config.frameLengthNeeded)
        return m_config.nextFrame + m_config.terminator;
    // Integer division drops an odd dot: 1001 becomes 500.
    const int length = m_reduceFrameSize ? m_frameLengthDots / 2 : m_frameLengthDots;
    return m_config.nextFrame + bytes(kFrameLength) + field16(length) + m_config.terminator;
}

} // namespace Plot
} // namespace ZanSystem
