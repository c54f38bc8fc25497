// Bad input: the reader and interpreter end, stay inside their limits and
// leave finite coordinates, whatever the bytes.
#include "Hpgl/HpglConstants.h"
#include "Hpgl/HpglStreamExplainer.h"
#include "HpglTestUtil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <random>

using namespace ZanSystem;
using namespace HpglTest;

namespace {

// `complete` is what Transform returned. `finite` starts as true and one bad point turns it off,
// so a drawing without points counts as finite.
struct Outcome
{
    bool complete = false;
    long long shapes = 0;
    long long points = 0;
    bool finite = true;
};

// Interprets the text and reduces the drawing to counts, walking the shapes from Head through Next
// until null. Nothing of the list leaves the function, so it is emptied at the end.
Outcome run(const QString& text)
{
    HpglStreamExplainer e;
    e.LoadHpglText(text);
    PlotShapeList list;
    Outcome o;
    o.complete = e.Transform(list);
    for (PlotShape* s = list.Head(); s; s = list.Next(s)) {
        ++o.shapes;
        o.points += s->GetTolPtNum();
        for (long long i = 0; i < s->GetTolPtNum(); ++i) {
            const QPointF p = s->Point(i);
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
                o.finite = false;
        }
    }
    list.DeleteAll();
    return o;
}

QString fixture(const char* name)
{
    QFile f(hpglFixture(name));
    // ASSERT_TRUE cannot be used in a function that returns a value. A file that does not open
    // fails the test here and yields an empty text.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
}

TEST(HpglBadInput, EveryPrefixOfRealFiles)
{
    for (const char* name : {"pattern_piece.plt", "circles_and_arcs.plt", "labels.plt", "dashed_lines.plt"}) {
        const QString text = fixture(name);
        // Runs from the empty text to the whole file, so the cut also falls inside numbers,
        // mnemonics and labels. A cut text must still count as complete.
        for (int n = 0; n <= text.size(); ++n) {
            const Outcome o = run(text.left(n));
            EXPECT_TRUE(o.complete && o.finite) << name << " cut at " << n;
        }
    }
}

TEST(HpglBadInput, RandomAndMutatedText)
{
    std::mt19937 rng(20261219);
    const QString alphabet = QStringLiteral("PUDARSLTBICNGFW0123456789,;.-+ \r\n\x03#");
    const QString seed = fixture("pattern_piece.plt") + fixture("circles_and_arcs.plt") + fixture("labels.plt");
    // Odd rounds build up to 399 random characters: from the command alphabet when the round is 1,
    // 5, 9 and so on, else any code below 0x3000. Even rounds make twelve edits to real plot text.
    // The generator has a fixed seed, so a round number in a failure leads back to the same text.
    for (int round = 0; round < 300; ++round) {
        QString text;
        if (round % 2) {
            const int len = int(rng() % 400);
            for (int i = 0; i < len; ++i)
                text += round % 4 == 1 ? alphabet.at(int(rng() % alphabet.size())) : QChar(ushort(rng() % 0x3000));
        } else {
            text = seed;
            for (int k = 0; k < 12; ++k) {
                const int at = int(rng() % text.size());
                // One character replaced, up to seven removed, or up to twenty copied in from
                // elsewhere in the text.
                switch (rng() % 3) {
                case 0: text[at] = alphabet.at(int(rng() % alphabet.size())); break;
                case 1: text.remove(at, int(rng() % 8)); break;
                default: text.insert(at, text.mid(int(rng() % text.size()), 20)); break;
                }
            }
        }
        const Outcome o = run(text);
        EXPECT_TRUE(o.finite) << round;
        EXPECT_LE(o.points, Hpgl::kMaxDrawingPoints) << round;
    }
}

TEST(HpglBadInput, HugeNumbersAreClampedNotWrapped)
{
    const QString nines(5000, QLatin1Char('9'));
    const Outcome abs = run("PD" + nines + ",-" + nines + ";PR;PD" + nines + ",0," + nines + ",0;");
    EXPECT_TRUE(abs.complete);
    EXPECT_TRUE(abs.finite);
    // Relative steps past the limit stay at the limit, so they draw nothing more.
    EXPECT_EQ(abs.points, 2);

    const auto shapes = interpret("PU" + nines + ",0;PD0,0;");
    ASSERT_EQ(shapes.size(), 1u);
    // The line starts at the pen-up position, so its first point shows the clamped value itself.
    EXPECT_EQ(shapes[0].polylines[0][0].x(), double(Hpgl::kMaxCoordinate));

    const auto arcs = interpret("PU100,0;AA0,0," + nines + ";AR" + nines + ",0,-" + nines + ";");
    ASSERT_EQ(arcs.size(), 2u);
    // The huge sweep is held by the chord limit, and an arc has one point more than it has chords.
    EXPECT_EQ(arcs[0].points(), Hpgl::kMaxArcChords + 1);
    EXPECT_LE(arcs[1].points(), Hpgl::kMaxArcChords + 1);
}

TEST(HpglBadInput, ManyMegabytesOfOneCommand)
{
    // 8 MB of pairs in one PD: handed on in parts, all drawn.
    QString pd = QStringLiteral("PD");
    pd.reserve(8 * 1024 * 1024 + 16);
    int pairs = 0;
    while (pd.size() < 8 * 1024 * 1024) {
        pd += QString::number(pairs % 1000) + QLatin1Char(',') + QString::number(pairs % 997) + QLatin1Char(',');
        ++pairs;
    }
    const Outcome o = run(pd);
    EXPECT_TRUE(o.complete);
    // The parts of the long command must join into one shape, with no break where the reader cut
    // them.
    EXPECT_EQ(o.shapes, 1);
    EXPECT_EQ(o.points, pairs);  // the last pair runs into the end; the start point takes its place

    // A label without terminator and a run of commas: read and ended.
    EXPECT_TRUE(run("LB" + QString(8 * 1024 * 1024, QLatin1Char('x'))).complete);
    EXPECT_TRUE(run("PD" + QString(8 * 1024 * 1024, QLatin1Char(','))).complete);
    // A D followed by another letter is skipped, so this long run draws nothing.
    EXPECT_EQ(run(QString(4 * 1024 * 1024, QLatin1Char('D'))).points, 0);
}

TEST(HpglBadInput, DrawingPointLimitStopsTheFile)
{
    // Large circles blow up a few bytes into thousands of points each.
    QString text;
    for (int i = 0; i < 4000; ++i)
        text += QStringLiteral("CI100000;");
    const Outcome o = run(text);
    // Reaching the point limit makes Transform return false. What was drawn until then stays in
    // the list, which is why the count must lie between half the limit and the limit.
    EXPECT_FALSE(o.complete);
    EXPECT_LE(o.points, Hpgl::kMaxDrawingPoints);
    EXPECT_GT(o.points, Hpgl::kMaxDrawingPoints / 2);
}

TEST(HpglBadInput, OversizedFileIsRefusedBeforeReading)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("huge.plt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Sparse: costs no disk.
    ASSERT_TRUE(f.resize(Hpgl::kMaxFileBytes + 1));
    f.close();
    HpglStreamExplainer e;
    EXPECT_FALSE(e.LoadHpglFile(f.fileName()));
    EXPECT_EQ(e.GetLoadFailure(), HpglAnalyzer::LoadTooLarge);

    EXPECT_FALSE(e.LoadHpglFile(dir.path()));  // a folder
    PlotShapeList list;
    // After a failed load there is nothing to interpret; that counts as complete and gives an
    // empty list.
    EXPECT_TRUE(e.Transform(list));
    EXPECT_EQ(list.Count(), 0);
}

} // namespace
