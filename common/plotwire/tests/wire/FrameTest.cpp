/*
 * Checks the text frames that carry a command word and an optional payload, and the small value
 * conversions used inside payloads. encodeFrame() builds a frame ending in the terminator;
 * PlotFrameBuffer collects received bytes, append() tells whether the frame has ended, and
 * decode() splits what was collected into command and payload.
 */
#include "plotwire/PlotWire.h"

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Vantrel;

namespace {

QByteArray term()
{
    return QByteArray(PlotWire::kTerminator);
}

} // namespace

TEST(PlotWireFrames, EmptyPayloadIsTheBareWord)
{
    EXPECT_EQ(encodeFrame(QStringLiteral("QUERY_DEVICE_LIST"), QString()), "QUERY_DEVICE_LIST" + term());
    EXPECT_EQ(encodeFrame(QStringLiteral("ADD_PLOT_JOB"), QString::fromUtf8("<j a=\"\xc3\xa9\"/>")),
              QByteArray("ADD_PLOT_JOB:<j a=\"\xc3\xa9\"/>") + term());
    EXPECT_EQ(term().size(), PlotWire::kTerminatorSize);
}

TEST(PlotWireFrames, SplitAtTheFirstColon)
{
    struct Case { const char* text; const char* command; const char* payload; };
    // A colon splits the text only if something stands on both sides of it. At either end it stays
    // part of the one piece there is, so ADD_PLOT_JOB: keeps its colon in the command.
    const Case cases[] = {
        {"QUERY_DEVICE_LIST", "QUERY_DEVICE_LIST", ""},
        {"ADD_PLOT_JOB:", "ADD_PLOT_JOB:", ""},
        {":payload", "", ":payload"},
        {"A:b:c", "A", "b:c"},
        {"INIT_SESSION:<x>1</x>", "INIT_SESSION", "<x>1</x>"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        PlotFrameBuffer buffer;
        EXPECT_TRUE(buffer.append(QByteArray(c.text) + term())) << c.text;
        // Preset so that the empty results below show decode() overwriting both strings.
        QString command = QStringLiteral("stale");
        QString payload = QStringLiteral("stale");
        buffer.decode(command, payload);
        EXPECT_EQ(command, QString::fromUtf8(c.command)) << c.text;
        EXPECT_EQ(payload, QString::fromUtf8(c.payload)) << c.text;
    }
}

TEST(PlotWireFrames, CutAtNulAndTerminatorAcrossReads)
{
    PlotFrameBuffer buffer;
    // The length of 30 keeps the NUL and the text behind it in the array: 21 characters, the NUL
    // and 8 more. decode() stops at the NUL, so none of the rest reaches the payload.
    const QByteArray frame = QByteArray("QUERY_DEVICE_RET:<a/>\0garbage:", 30) + term();
    // Byte by byte: complete only with the very last byte of the terminator.
    for (int i = 0; i < frame.size(); ++i) {
        const bool done = buffer.append(frame.mid(i, 1));
        EXPECT_EQ(done, i == frame.size() - 1) << i;
    }
    QString command, payload;
    buffer.decode(command, payload);
    EXPECT_EQ(command, QStringLiteral("QUERY_DEVICE_RET"));
    EXPECT_EQ(payload, QStringLiteral("<a/>"));

    // A terminator inside the bytes is no boundary; a cut frame still decodes.
    PlotFrameBuffer cut;
    EXPECT_FALSE(cut.append("A:x" + term() + "B"));
    cut.decode(command, payload);
    EXPECT_EQ(command, QStringLiteral("A"));
    EXPECT_EQ(payload, QString::fromLatin1("x" + term() + "B"));
    cut.clear();
    EXPECT_TRUE(cut.isEmpty());
    EXPECT_FALSE(cut.isComplete());
}

TEST(PlotWireValues, NumbersListsAndDeviceTypes)
{
    struct Num { double value; const char* text; };
    // Six significant digits, and exponent form once the value needs it: 0.0001 stays plain,
    // 0.00001 becomes 1e-05.
    const Num nums[] = {{1.0, "1"}, {0.25, "0.25"}, {0.998, "0.998"}, {1234567.0, "1.23457e+06"},
                        {0.00001, "1e-05"}, {-1.0, "-1"}, {160.0, "160"}, {0.0001, "0.0001"}};
    for (const Num& n : nums)
        EXPECT_EQ(numberToString(n.value), QLatin1String(n.text)) << n.text;

    EXPECT_EQ(doubleListToString({-1.0, 160.0}), QStringLiteral("-1 160"));
    EXPECT_EQ(stringToDoubleList(QStringLiteral(" 1  2.5 x 3 ")), (QList<double>{1.0, 2.5, 3.0}));
    // A comma neither separates numbers nor marks decimals, so the whole piece fails to read and
    // is dropped, like the x above.
    EXPECT_EQ(stringToDoubleList(QStringLiteral("1,5")), QList<double>());

    EXPECT_EQ(plotDeviceTypeToString(PlotDevicePrinterType), QStringLiteral("printer"));
    EXPECT_EQ(plotDeviceTypeToString(PlotDeviceNetworkType), QStringLiteral("network"));
    EXPECT_EQ(plotDeviceTypeToString(PlotDeviceType(9)), QStringLiteral("plotter"));
    EXPECT_EQ(stringToPlotDeviceType(QStringLiteral("printer")), PlotDevicePrinterType);
    EXPECT_EQ(stringToPlotDeviceType(QStringLiteral("network")), PlotDeviceNetworkType);
    EXPECT_EQ(stringToPlotDeviceType(QStringLiteral("Printer")), PlotDevicePlotterType);
    EXPECT_EQ(stringToPlotDeviceType(QString()), PlotDevicePlotterType);
}
