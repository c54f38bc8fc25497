// Programs of the shipped HP-GL/2 model are well-formed: PCL escapes enter
// and leave HP-GL/2 in pairs, every statement is known and terminated,
// pens are selected before drawing, and every coordinate lies inside the
// plot size that the program announces.
#include "BrandRun.h"
#include "Device/Plotter/Generator/PlotProgGen.h"
#include "Device/PlotterSpecParser.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace GenTest;
using namespace BrandTest;

namespace {

// The problems of one program, empty when it is well-formed.
QStringList hpgl2Problems(const QString& program)
{
    // Works in two passes: the first checks and strips the PCL escapes and collects the remaining
    // characters, the second splits these into statements and follows the plot size and the pen.
    // Problems are gathered and the scan goes on, so one fault can lead to several entries.
    QStringList problems;
    const QChar esc(27);

    // PCL framing: a reset, HP-GL/2 entered and left in pairs.
    if (!program.startsWith(QString(esc) + QLatin1Char('E')))
        problems << QStringLiteral("no PCL reset at the start");
    // Rises on entering HP-GL/2 and falls on leaving it. It has to be 0 at a reset and at the end.
    int depth = 0;
    QString hpgl;
    // Accepts the reset and the two mode switches, the latter with an optional minus sign before
    // the number.
    static const QRegularExpression escape(QStringLiteral("^\\x1b(E|%-?\\d+[AB])"));
    for (int i = 0; i < program.size(); ++i) {
        if (program.at(i) != esc) {
            hpgl += program.at(i);
            continue;
        }
        const QRegularExpressionMatch m = escape.match(program.mid(i, 8));
        if (!m.hasMatch()) {
            // Only the escape character itself is skipped. The characters after it go into the
            // statement text and may be reported there again.
            problems << QStringLiteral("unknown escape at %1").arg(i);
            continue;
        }
        const QString code = m.captured(1);
        // The decrement stands inside the condition and runs only for codes ending in A. A leave
        // without an enter takes depth to -1, so it is also reported after the loop.
        if (code.endsWith(QLatin1Char('B')))
            ++depth;
        else if (code.endsWith(QLatin1Char('A')) && --depth < 0)
            problems << QStringLiteral("HP-GL/2 left without being entered");
        else if (code == QLatin1String("E") && depth != 0)
            problems << QStringLiteral("reset inside HP-GL/2");
        // One less than the match, because the loop adds the last step.
        i += m.capturedLength() - 1;
    }
    if (depth != 0)
        problems << QStringLiteral("HP-GL/2 not left");

    // Statements: two letters, integer parameters, a terminator each.
    if (!hpgl.endsWith(QLatin1Char(';')))
        problems << QStringLiteral("last statement not terminated");
    // Lower case letters, decimals, blanks and empty parameters all make a statement malformed. A
    // mnemonic without numbers passes here, and the branches below decide whether it may stand
    // alone.
    static const QRegularExpression statement(QStringLiteral("^([A-Z]{2})(-?\\d+(,-?\\d+)*)?$"));
    QStringList parts = hpgl.split(QLatin1Char(';'));
    // Text ending in a semicolon leaves an empty last part. Without the semicolon the part dropped
    // is the unterminated statement, which has already been reported.
    parts.removeLast();
    // A value of -1 means that no plot size has been read yet. RO does not swap the two limits, so
    // coordinates are held against the numbers as PS gave them.
    qint64 maxX = -1; // dots
    qint64 maxY = -1;
    bool penSelected = false;
    for (int i = 0; i < parts.size(); ++i) {
        const QRegularExpressionMatch m = statement.match(parts.at(i));
        if (!m.hasMatch()) {
            problems << QStringLiteral("malformed statement \"%1\"").arg(parts.at(i));
            continue;
        }
        const QString mnemonic = m.captured(1);
        QList<qint64> values;
        if (!m.captured(2).isEmpty()) {
            for (const QString& v : m.captured(2).split(QLatin1Char(',')))
                values << v.toLongLong();
        }
        if (i == 0 && mnemonic != QLatin1String("IN"))
            problems << QStringLiteral("does not start with IN");
        if (mnemonic == QLatin1String("PS")) {
            if (values.size() != 2)
                problems << QStringLiteral("PS takes two numbers");
            else {
                maxX = values.at(0);
                maxY = values.at(1);
            }
        } else if (mnemonic == QLatin1String("RO")) {
            // The shift binds tighter than the comparison, so this compares with a list holding
            // just 90; a missing or second number fails too.
            if (values != QList<qint64>() << 90)
                problems << QStringLiteral("RO other than 90");
        } else if (mnemonic == QLatin1String("SP")) {
            // SP without a number and SP0 both put the pen away, so a PD after either of them is
            // reported.
            penSelected = values.size() == 1 && values.first() > 0;
        } else if (mnemonic == QLatin1String("PU") || mnemonic == QLatin1String("PD")) {
            if (maxX < 0)
                problems << QStringLiteral("%1 before the plot size").arg(mnemonic);
            if (mnemonic == QLatin1String("PD") && !penSelected)
                problems << QStringLiteral("PD without a pen");
            if (values.isEmpty() || values.size() % 2 != 0)
                problems << QStringLiteral("%1 without coordinate pairs").arg(mnemonic);
            // Coordinates alternate X and Y, and both limits belong to the plot. The loop
            // condition leaves out an unpaired last number.
            for (int k = 0; k + 1 < values.size(); k += 2) {
                if (values.at(k) < 0 || values.at(k) > maxX || values.at(k + 1) < 0 || values.at(k + 1) > maxY)
                    problems << QStringLiteral("%1 outside the plot: %2,%3").arg(parts.at(i)).arg(maxX).arg(maxY);
            }
        } else if (mnemonic == QLatin1String("PG") || mnemonic == QLatin1String("IN")) {
            if (!values.isEmpty())
                problems << QStringLiteral("%1 takes no numbers").arg(mnemonic);
        } else {
            problems << QStringLiteral("unknown statement %1").arg(mnemonic);
        }
    }
    if (parts.isEmpty() || parts.last() != QLatin1String("PG"))
        problems << QStringLiteral("page not ejected at the end");
    return problems;
}

PlotterModel shippedModel()
{
    PlotterSpecParser parser;
    // The EXPECT macros are used because ASSERT returns without a value and does not compile in a
    // function that returns a model.
    EXPECT_TRUE(parser.readFile(QStringLiteral(ZAN_TEST_DATA_DIR "/../../data/specs/hpgl2.psp")));
    EXPECT_FALSE(parser.result().models.isEmpty());
    return parser.result().models.value(0);
}

// Clipped drawings as preprocessing leaves them (negative coordinates
// aside), to the canvas edges, with several tools, and a portrait canvas
// that makes the plot rotate.
PlotGraphInfo awkwardGraph()
{
    // Three canvases give three programs on sheet paper. The negative points must not come out as
    // negative coordinates, and the last canvas has an object without paths, so its program must
    // be well-formed with nothing to draw.
    QList<CanvasInfo> canvases;
    canvases << canvas(120, 80, { object({ polyline(QStringLiteral("pen0"), { QPointF(-5, -5), QPointF(60, 40),
                                                                              QPointF(120, 80), QPointF(0, 80) }),
                                           stroke(QStringLiteral("pen3"), 10, 2, 110),
                                           stroke(QStringLiteral("knife"), 20, 5, 50),
                                           stroke(QStringLiteral("none"), 30) }) });
    canvases << canvas(10, 150, { object({ polyline(QStringLiteral("pen1"), { QPointF(1, 1), QPointF(9, 149),
                                                                              QPointF(-1, 150) }) }) });
    canvases << canvas(30, 40, { object({}) });
    return graph(canvases);
}

} // namespace

TEST(HPGL2, ProgramsAreWellFormed)
{
    const PlotterModel model = shippedModel();
    QList<PlotPaperInfo> papers = model.papers;
    papers << sheet(150, 100, 1.0) << sheet(20, 160, 0.2);
    PlotProgGen* generator = PlotProgGen::getGenerator(model.generator);
    // Stops the test here, because the pointer is dereferenced in the loops below.
    ASSERT_NE(generator, nullptr);
    for (const PlotPaperInfo& paper : papers) {
        for (int order = 0; order < 2; ++order) {
            PlotProgGenSettings settings;
            settings.model = model;
            settings.paper = paper;
            settings.config.preference = plotOrder(order);
            QString error;
            const QStringList programs = generator->generatePrograms(awkwardGraph(), settings, error);
            EXPECT_EQ(error, QString());
            // Sheet paper gives one program a canvas, so three. Paper without a positive length is
            // a roll and puts all canvases into one program.
            EXPECT_EQ(programs.size(), paper.sizeX > 0 ? 3 : 1);
            for (const QString& program : programs) {
                SCOPED_TRACE(program.toStdString());
                EXPECT_EQ(hpgl2Problems(program), QStringList());
            }
        }
    }
}

// The checker itself finds the faults it is there for.
TEST(HPGL2, WellFormedCheckFindsFaults)
{
    // The literals are split because a hex escape takes every hex digit that follows, and E is
    // one. The head leaves HP-GL/2 open, and the tail ejects the page, leaves the mode and resets.
    const QString head = QStringLiteral("\x1b" "E" "\x1b" "%0BIN;PS100,50;SP1;");
    const QString tail = QStringLiteral("PG;\x1b" "%0A" "\x1b" "E");
    // The sound program comes first: without it the failures below could stem from the head or
    // tail. Its PD ends exactly on the limits 100 and 50, so 101 in the next check is the first X
    // outside.
    EXPECT_EQ(hpgl2Problems(head + QStringLiteral("PU1,1;PD100,50;") + tail), QStringList());
    EXPECT_FALSE(hpgl2Problems(head + QStringLiteral("PD101,50;") + tail).isEmpty());
    EXPECT_FALSE(hpgl2Problems(head + QStringLiteral("PD1,1,2;") + tail).isEmpty());
    // The missing semicolon joins the statement to the PG of the tail, which gives the malformed
    // PD1,1PG.
    EXPECT_FALSE(hpgl2Problems(head + QStringLiteral("PD1,1") + tail).isEmpty());
    EXPECT_FALSE(hpgl2Problems(head + QStringLiteral("PU1,1;PG;")).isEmpty());
    EXPECT_FALSE(hpgl2Problems(QStringLiteral("\x1b" "E" "\x1b" "%0BIN;PD1,1;") + tail).isEmpty());
}
