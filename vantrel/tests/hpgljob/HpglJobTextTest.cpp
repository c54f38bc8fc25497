#include "TestSupport.h"

#include "Hpgl/HpglJobImport.h"
#include "Hpgl/HpglStreamExplainer.h"
#include "Hpgl/PlotShapeList.h"
#include "Hpgl/PolyLineRuns.h"
#include "PaperAndDevice.h"
#include "PlotJobInfoParser.h"

#include <QDomDocument>
#include <QFile>
#include <QPair>
#include <QRegularExpression>
#include <QVector>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <string>

using namespace ZanSystem;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The DOM keeps attributes in a hash, so their order changes from run to
// run: each start tag gets its attributes sorted, every other byte stays.
std::string attributesSorted(const QByteArray& text)
{
    static const QRegularExpression tag(QStringLiteral("<([A-Za-z]+)((?: [A-Za-z]+=\"[^\"]*\")+)(/?)>"));
    static const QRegularExpression attribute(QStringLiteral(" [A-Za-z]+=\"[^\"]*\""));
    const QString s = QString::fromUtf8(text);
    QString out;
    out.reserve(s.size());
    int at = 0;
    for (auto it = tag.globalMatch(s); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += s.midRef(at, m.capturedStart() - at);
        QStringList attributes;
        for (auto a = attribute.globalMatch(m.captured(2)); a.hasNext();)
            attributes << a.next().captured();
        std::sort(attributes.begin(), attributes.end());
        out += QLatin1Char('<') + m.captured(1) + attributes.join(QString()) + m.captured(3) + QLatin1Char('>');
        at = m.capturedEnd();
    }
    out += s.midRef(at);
    return out.toStdString();
}

struct JobTextCase
{
    const char* file;     // below the test data folder
    const char* expected; // the job text the DOM route gave, below hpgljob/jobtext
    double scaleX;
    double scaleY;
};

// Labels, dashes, arcs, negative coordinates and pen moves, at device scales
// 1 and at scales whose products are not short decimals.
const JobTextCase kJobTextCases[] = {
    {"hpgljob/labelled.plt", "labelled.xml", 1.0, 1.0},
    {"hpgljob/labelled.plt", "labelled_scaled.xml", 1.0037, 0.9981},
    {"hpgl/labels.plt", "labels.xml", 1.0, 1.0},
    {"hpgl/negative_coordinates.plt", "negative_coordinates.xml", 1.0, 1.0},
    {"hpgl/negative_coordinates.plt", "negative_coordinates_scaled.xml", 0.5, 3.0},
    {"hpgl/dashed_lines.plt", "dashed_lines.xml", 1.0, 1.0},
    {"hpgl/circles_and_arcs.plt", "circles_and_arcs.xml", 1.0, 1.0},
    {"hpgl/pattern_piece.plt", "pattern_piece.xml", 1.0, 1.0},
    {"hpgl/two_pages.plt", "two_pages.xml", 1.0, 1.0},
};

// A job name that needs every kind of escaping an attribute can get.
const QString kAwkwardName = QStringLiteral("K\u00fcrzel & \"Gr\u00f6\u00dfe\" <38>\t'M\u00e4rz'.plt");

QByteArray domJobText(const JobTextCase& c)
{
    QDomDocument job;
    QString error;
    const QString text = QString::fromLatin1(readAll(ZanTest::dataFile(QString::fromLatin1(c.file))));
    if (!HpglJobImport::importText(text, kAwkwardName, c.scaleX, c.scaleY, job, error))
        return QByteArray();
    return job.toByteArray();
}

QByteArray writtenJobText(const JobTextCase& c)
{
    QByteArray job;
    QString error;
    const QString text = QString::fromLatin1(readAll(ZanTest::dataFile(QString::fromLatin1(c.file))));
    if (!HpglJobImport::importText(text, kAwkwardName, c.scaleX, c.scaleY, nullptr, job, error))
        return QByteArray();
    return job;
}

QByteArray expectedJobText(const JobTextCase& c)
{
    return readAll(ZanTest::dataFile(QStringLiteral("hpgljob/jobtext/") + QString::fromLatin1(c.expected)));
}

using ZanTest::addPaperAndDevice;

QByteArray domJobText(const QString& text, double sx, double sy, bool complete = false)
{
    QDomDocument job;
    QString error;
    if (!HpglJobImport::importText(text, QStringLiteral("t.plt"), sx, sy, job, error))
        return error.toUtf8();
    if (complete) {
        QDomElement header = job.documentElement().firstChildElement(QStringLiteral("jobHeader"));
        addPaperAndDevice(job, header);
    }
    return job.toByteArray();
}

QByteArray writtenJobText(const QString& text, double sx, double sy, bool complete = false)
{
    QByteArray job;
    QString error;
    if (!HpglJobImport::importText(text, QStringLiteral("t.plt"), sx, sy,
                                   complete ? PolyLineRuns::HeaderCompletion(addPaperAndDevice) : nullptr, job, error))
        return error.toUtf8();
    return job;
}

// One polyline of `points` points along a zigzag, from `x0`.
QString zigzag(int points, int x0)
{
    QString text = QStringLiteral("PU%1,0;PD").arg(x0);
    for (int i = 1; i < points; ++i)
        text += QStringLiteral("%1,%2%3").arg(x0 + i).arg(i % 2 ? 7 : 0).arg(i + 1 < points ? "," : ";");
    return text;
}

} // namespace

// The fixed job texts are what the DOM route wrote for these files; the
// route itself must keep writing them.
TEST(HpglJobText, DomRouteWritesTheRecordedText)
{
    for (const JobTextCase& c : kJobTextCases) {
        const QByteArray expected = expectedJobText(c);
        ASSERT_FALSE(expected.isEmpty()) << c.expected;
        EXPECT_EQ(attributesSorted(domJobText(c)), attributesSorted(expected)) << c.expected;
    }
}

TEST(HpglJobText, SortingAttributesTouchesNothingElse)
{
    EXPECT_EQ(attributesSorted("<a z=\"1\" b=\"&quot;2\"/>\n <c>M 0 0</c>\n"),
              "<a b=\"&quot;2\" z=\"1\"/>\n <c>M 0 0</c>\n");
    EXPECT_NE(attributesSorted("<a b=\"1\" z=\"2\"/>"), attributesSorted("<a b=\"2\" z=\"1\"/>"));
}

TEST(HpglJobText, WriterGivesTheRecordedText)
{
    for (const JobTextCase& c : kJobTextCases) {
        const QByteArray written = writtenJobText(c);
        EXPECT_EQ(attributesSorted(written), attributesSorted(expectedJobText(c))) << c.expected;
        // The attributes the writer itself sets stand in the order they are set.
        EXPECT_TRUE(written.contains("<canvas sizeY=")) << c.expected;
    }
}

// The text the engine takes is the job text decoded, character for
// character: recorded files, the awkward name, the completed header.
TEST(HpglJobText, Utf16TextIsTheJobTextDecoded)
{
    for (const JobTextCase& c : kJobTextCases) {
        const QString text = QString::fromLatin1(readAll(ZanTest::dataFile(QString::fromLatin1(c.file))));
        for (bool complete : {false, true}) {
            const PolyLineRuns::HeaderCompletion completion =
                complete ? PolyLineRuns::HeaderCompletion(addPaperAndDevice) : nullptr;
            QByteArray bytes;
            QString utf16;
            QString error;
            ASSERT_TRUE(HpglJobImport::importText(text, kAwkwardName, c.scaleX, c.scaleY, completion, bytes, error));
            ASSERT_TRUE(HpglJobImport::importText(text, kAwkwardName, c.scaleX, c.scaleY, completion, utf16, error));
            EXPECT_EQ(utf16, QString::fromUtf8(bytes)) << c.expected << complete;
        }
    }
    const QString path = ZanTest::dataFile(QStringLiteral("hpgljob/labelled.plt"));
    QByteArray bytes;
    QString utf16 = QStringLiteral("old");
    QString error;
    ASSERT_TRUE(HpglJobImport::importFile(path, 1, 1, addPaperAndDevice, bytes, error));
    ASSERT_TRUE(HpglJobImport::importFile(path, 1, 1, addPaperAndDevice, utf16, error));
    EXPECT_EQ(utf16, QString::fromUtf8(bytes));
    // Refused: left empty, as the bytes are.
    EXPECT_FALSE(HpglJobImport::importText(QStringLiteral("LT2;PD0,790000000;"), QStringLiteral("big.plt"), 1, 1,
                                           nullptr, utf16, error));
    EXPECT_TRUE(utf16.isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

// Joins, reversals, the split of polylines longer than 65535 points, single
// points, dashes, labels and pen moves: the writer and the DOM agree.
TEST(HpglJobText, WriterAndDomAgreeOnJoinsAndSplits)
{
    const struct
    {
        const char* what;
        QString text;
    } cases[] = {
        {"touching lines join", QStringLiteral("PU0,0;PD100,0;PU100,0;PD100,100;")},
        {"a reversed line joins", QStringLiteral("PU0,0;PD100,0;PU200,0;PD100,0;")},
        {"apart lines stay two", QStringLiteral("PU0,0;PD100,0;PU200,0;PD300,0;")},
        {"single points", QStringLiteral("PU5,5;PD;PU0,0;PD100,0;PU7,7;PD;")},
        {"long polyline split", zigzag(70000, 0)},
        {"split pieces and joins", zigzag(65535, -3) + zigzag(3, 65531) + zigzag(65536, 90000)},
        {"dashes and labels", QStringLiteral("SP1;LT2;PU-500,-700;PD4000,0,4000,2000;LT;PU10,10;LBAbc\3;"
                                             "SP2;LT4,2;PD0,-300;")},
        {"fractions", QStringLiteral("PU1,1;PD3,7,11,13,4001,399999,-123457,9;")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(attributesSorted(writtenJobText(c.text, 1, 1)), attributesSorted(domJobText(c.text, 1, 1)))
            << c.what;
        EXPECT_EQ(attributesSorted(writtenJobText(c.text, 0.37, 2.9)), attributesSorted(domJobText(c.text, 0.37, 2.9)))
            << c.what;
    }
}

namespace {

// A small drawing of every kind the import meets, from `seed`: pen and line
// type changes, lines that touch (as they are and reversed), lone points,
// fractions and negative coordinates, arcs, circles and labels; now and then
// a line that reaches the 65535-point split, with pieces joined after it.
QString randomDrawing(unsigned seed)
{
    unsigned state = seed * 2654435761u + 1u;
    const auto next = [&state](int n) {
        state = state * 1103515245u + 12345u;
        return int((state >> 8) % unsigned(n));
    };
    const auto coordinate = [&next](int x) {
        return next(4) == 0 ? QStringLiteral("%1.%2").arg(x).arg(next(10)) : QString::number(x);
    };
    // Half the drawings keep to nine points, so that lines meet end to end
    // (and join, as they are or reversed) at every turn.
    const bool grid = seed % 2 == 0;
    const auto gridPoint = [&next](int& x, int& y) {
        x = 100 * (next(3) - 1);
        y = 100 * (next(3) - 1);
    };
    QString text = QStringLiteral("IN;");
    int x = 0;
    int y = 0;
    QVector<QPair<int, int>> seen = {{0, 0}};
    const int commands = 1 + next(24);
    for (int c = 0; c < commands; ++c) {
        switch (next(12)) {
        case 0: text += QStringLiteral("SP%1;").arg(next(8)); break;
        case 1:
            text += next(3) == 0 ? QStringLiteral("LT;")
                                 : QStringLiteral("LT%1,%2;").arg(1 + next(6)).arg(1 + next(4));
            break;
        case 2: {
            // Back to a point drawn before: the next line may join, reversed or not.
            const auto p = seen[next(seen.size())];
            x = p.first;
            y = p.second;
            text += QStringLiteral("PU%1,%2;").arg(x).arg(y);
            break;
        }
        case 3:
            x = next(4000) - 2000;
            y = next(4000) - 2000;
            if (grid)
                gridPoint(x, y);
            text += QStringLiteral("PU%1,%2;").arg(coordinate(x), coordinate(y));
            break;
        case 4: text += QStringLiteral("PD;"); break;
        case 5: text += QStringLiteral("CI%1;").arg(1 + next(300)); break;
        case 6:
            text += QStringLiteral("AA%1,%2,%3;")
                        .arg(x + next(200) - 100)
                        .arg(y + next(200) - 100)
                        .arg(next(720) - 360);
            break;
        case 7:
            text += QStringLiteral("SI%1,%2;DI%3,%4;LB%5\3;")
                        .arg(0.1 + next(5) * 0.1).arg(0.1 + next(5) * 0.15).arg(next(3) - 1).arg(next(3))
                        .arg(QStringLiteral("Ab9").left(next(4)));
            break;
        case 8: {
            // Relative moves, the pen down or up.
            text += next(2) ? QStringLiteral("PD;PR") : QStringLiteral("PU;PR");
            const int n = 1 + next(4);
            for (int i = 0; i < n; ++i)
                text += QStringLiteral("%1,%2%3").arg(next(60) - 30).arg(next(60) - 30).arg(i + 1 < n ? "," : ";");
            text += QStringLiteral("PA;");
            break;
        }
        case 9:
            if (seed % 50 == 7 && next(2) == 0) {
                // Near the split: a long line, a change of pen that ends its
                // shape, and a short one from its end that fills the run up
                // to the longest polyline, one point short of it or past it.
                const int after = 1 + next(4);
                const int points = CPolyLine::kMaxPoints - after + next(3) - 1;
                text += QStringLiteral("PU%1,%2;PD").arg(x).arg(y);
                for (int i = 1; i < points + after; ++i) {
                    text += QStringLiteral("%1,%2").arg(x + i).arg(y + (i % 2) * 5);
                    text += QLatin1String(i + 1 == points           ? ";SP9;SP8;PD"
                                          : i + 1 < points + after ? ","
                                                                   : ";SP9;SP8;");
                }
                x += points + after - 2;
                y += ((points + after - 2) % 2) * 5;
                seen.append({x, y});
                break;
            }
            Q_FALLTHROUGH();
        default: {
            const int n = 1 + next(grid ? 3 : 6);
            text += QStringLiteral("PD");
            for (int i = 0; i < n; ++i) {
                if (grid) {
                    gridPoint(x, y);
                } else if (next(5) == 0) {
                    const auto p = seen[next(seen.size())];
                    x = p.first;
                    y = p.second;
                } else {
                    x += next(800) - 400;
                    y += next(800) - 400;
                }
                seen.append({x, y});
                text += QStringLiteral("%1,%2%3").arg(coordinate(x), coordinate(y)).arg(i + 1 < n ? "," : ";");
            }
            break;
        }
        }
    }
    return text;
}

} // namespace

// Drawings the recorded files do not hold: the job written as the shapes
// go is the DOM's, in bytes and in UTF-16, and the bounds refuse it at the
// same sizes.
TEST(HpglJobText, WriterAndDomAgreeOnRandomDrawings)
{
    const double scales[][2] = {{1.0, 1.0}, {1.0037, 0.9981}, {0.37, 2.9}, {3.0, 0.5}};
    const QRegularExpression pathText(QStringLiteral("<path [^>]*>([^<]*)</path>"));
    for (unsigned seed = 1; seed <= 400; ++seed) {
        const QString text = randomDrawing(seed);
        const double sx = scales[seed % 4][0];
        const double sy = scales[seed % 4][1];
        const bool complete = seed % 5 == 0;
        const QByteArray written = writtenJobText(text, sx, sy, complete);
        ASSERT_EQ(attributesSorted(written), attributesSorted(domJobText(text, sx, sy, complete)))
            << seed << " " << qPrintable(text.left(2000));
        QString utf16;
        QString error;
        const bool taken = HpglJobImport::importText(
            text, QStringLiteral("t.plt"), sx, sy,
            complete ? PolyLineRuns::HeaderCompletion(addPaperAndDevice) : nullptr, utf16, error);
        EXPECT_EQ(taken ? utf16 : error, QString::fromUtf8(written)) << seed;
        if (!taken)
            continue;

        // Refused one path or one character short, and the shapes gone either way.
        const auto streamed = [&text, sx, sy](qint64 maxPaths, qint64 maxChars, QByteArray& job, qint64& planned) {
            HpglStreamExplainer explainer;
            explainer.LoadHpglText(text);
            PlotShapeList shapes;
            EXPECT_TRUE(explainer.Transform(shapes));
            const PolyLineRuns::Plan plan = PolyLineRuns::plan(shapes);
            planned = plan.paths;
            job = "old";
            const bool ok = PolyLineRuns::writeJob(shapes, plan, QStringLiteral("t.plt"), sx, sy, maxPaths, maxChars,
                                                   nullptr, job);
            EXPECT_EQ(shapes.Count(), 0);
            EXPECT_EQ(job.isEmpty(), !ok);
            return ok;
        };
        const qint64 unbounded = std::numeric_limits<qint64>::max();
        QByteArray whole;
        qint64 planned = 0;
        if (!streamed(unbounded, unbounded, whole, planned))
            continue;
        qint64 paths = 0;
        qint64 chars = 0;
        for (auto it = pathText.globalMatch(QString::fromUtf8(whole)); it.hasNext(); ++paths)
            chars += it.next().capturedLength(1);
        EXPECT_EQ(planned, paths) << seed;
        const struct
        {
            qint64 paths;
            qint64 chars;
            bool written;
        } bounds[] = {{paths, chars, true}, {paths - 1, chars, false}, {paths, chars - 1, paths == 0}};
        for (const auto& b : bounds) {
            QByteArray job;
            EXPECT_EQ(streamed(b.paths, b.chars, job, planned), b.written) << seed << " " << b.paths << " " << b.chars;
            if (b.written) {
                EXPECT_EQ(job, whole) << seed;
            }
        }
    }
}

// The program's paper and device elements land in the written header, and
// the engine reads the job as it reads the completed document.
TEST(HpglJobText, HeaderCompletionAddsThePaperAndDevice)
{
    const QString text = QString::fromLatin1(readAll(ZanTest::dataFile(QStringLiteral("hpgljob/labelled.plt"))));
    const QByteArray written = writtenJobText(text, 1, 1, true);
    EXPECT_EQ(attributesSorted(written), attributesSorted(domJobText(text, 1, 1, true)));

    QByteArray fromFile;
    QString error;
    const QString path = ZanTest::dataFile(QStringLiteral("hpgljob/labelled.plt"));
    ASSERT_TRUE(HpglJobImport::importFile(path, 1, 1, addPaperAndDevice, fromFile, error)) << qPrintable(error);
    QDomDocument dom;
    ASSERT_TRUE(HpglJobImport::importFile(path, 1, 1, dom, error));
    QDomElement header = dom.documentElement().firstChildElement(QStringLiteral("jobHeader"));
    addPaperAndDevice(dom, header);
    EXPECT_EQ(attributesSorted(fromFile), attributesSorted(dom.toByteArray()));

    auto info = QSharedPointer<Plot::PlotJobInfo>::create();
    ASSERT_TRUE(Plot::PlotJobInfoParser::parse(QString::fromUtf8(fromFile), info, error)) << qPrintable(error);
    EXPECT_TRUE(info->name.endsWith(QStringLiteral("labelled.plt")));
    ASSERT_EQ(info->canvases.size(), 1);
    EXPECT_GE(info->canvases.first().objects.first().paths.size(), 9);
}

TEST(HpglJobText, NumbersAsQtWritesThem)
{
    std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 0.25, 1234.56789, 0.0001234, 0.00001234, 12345678,
                                   999999.4, 999999.5, 9999995, 100000, 1000000, 1e21, -3.5e-9, 0.1, 0.3,
                                   2.5e-5, 123456.5, 5.0000005, std::numeric_limits<double>::denorm_min(),
                                   std::numeric_limits<double>::max(), 1e-4, 9.999995e-5, 0.000999999,
                                   99999.95, 999999.9999, 1e15, 9.999995e14, 0.1 / 3, 2.0 / 3 * 1e7,
                                   1873.625, -1873.625, 400001 * 0.0025, 400003 * 0.0025, 4000000005.0};
    // Integer plot units times the device scales the import uses.
    const double scales[] = {0.0025, 0.0025 * 1.0037, 0.0025 * 0.9981, 0.0025 * 0.37, 1.0, 0.001};
    unsigned seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245u + 12345u;
        const qint64 units = qint64(seed % 4000000u) - 2000000;
        values.push_back(double(units) * scales[i % 6]);
    }
    for (double v : values) {
        char text[64];
        const char* end = PolyLineRuns::writeNumber(text, v);
        EXPECT_EQ(std::string(text, size_t(end - text)), QString::number(v, 'g', 6).toStdString()) << v;
    }
}

// Coordinates of a device of scale 1 go from the integer plot units to cm
// without the double: each must come out as Qt writes the double, also at
// the exact ties of 6 digits (1873.625 cm), where rounding carries over into
// the integer part (999.9999 cm), and from 1 km on, where it hands over.
TEST(HpglJobText, PlotUnitsInCmAsQtWritesThem)
{
    std::vector<qint64> units;
    const auto around = [&units](qint64 centre, qint64 reach) {
        for (qint64 u = centre - reach; u <= centre + reach; ++u) {
            units.push_back(u);
            units.push_back(-u);
        }
    };
    around(0, 50000);
    for (qint64 cm = 1; cm <= 1000000; cm *= 10)
        around(cm * 400, 2000);
    for (const double cm : {1873.625, 12345.675, 999.9999, 99999.9975, 1000.0025, 123.4565, 4567.8875})
        around(qint64(std::llround(cm * 400)), 3);
    unsigned seed = 777;
    for (int i = 0; i < 200000; ++i) {
        seed = seed * 1103515245u + 12345u;
        const qint64 u = qint64(seed % 80000000u) - 40000000; // within 1 km of the origin
        units.push_back(u);
        units.push_back(u * 97); // and far beyond
    }
    units.push_back(std::numeric_limits<qint64>::max());
    units.push_back(std::numeric_limits<qint64>::min());
    int wrong = 0;
    for (const qint64 u : units) {
        char text[64];
        const char* end = PolyLineRuns::writeUnitsInCm(text, u);
        const std::string expected = QString::number(double(u) * PolyLineRuns::kCmPerUnit, 'g', 6).toStdString();
        if (std::string(text, size_t(end - text)) != expected && ++wrong <= 10)
            ADD_FAILURE() << u << " units: " << std::string(text, size_t(end - text)) << " instead of " << expected;
    }
    EXPECT_EQ(wrong, 0);
}

// The bounds hold on the writer as on the DOM: paths counted before writing,
// path characters as they are written; a refused job is left empty.
TEST(HpglJobText, BoundsRefuseTheWholeJob)
{
    // Two paths: "M 0 0 L 1 0" (11 characters) and "M 3 0 L 4 0".
    const QString text = QStringLiteral("PU0,0;PD400,0;PU1200,0;PD1600,0;");
    const auto interpreted = [&text](PlotShapeList& shapes) {
        HpglStreamExplainer explainer;
        explainer.LoadHpglText(text);
        return explainer.Transform(shapes);
    };
    PolyLineRuns runs;
    {
        PlotShapeList shapes;
        ASSERT_TRUE(interpreted(shapes));
        runs.takeShapes(shapes);
    }
    ASSERT_EQ(runs.count(), 2u);
    const struct
    {
        qint64 paths;
        qint64 chars;
        bool written;
    } cases[] = {{2, 22, true}, {1, 22, false}, {2, 21, false}, {0, 1000, false}, {2, 11, false}};
    for (const auto& c : cases) {
        QByteArray job = "old";
        EXPECT_EQ(runs.writeJob(QStringLiteral("j"), 0.0025, 0.0025, c.paths, c.chars, nullptr, job), c.written)
            << c.paths << " " << c.chars;
        EXPECT_EQ(job.isEmpty(), !c.written);
        // Written as the shapes go: the same text or the same refusal, and
        // no shape left behind either way.
        PlotShapeList shapes;
        ASSERT_TRUE(interpreted(shapes));
        const PolyLineRuns::Plan plan = PolyLineRuns::plan(shapes);
        EXPECT_EQ(plan.runs, 2u);
        EXPECT_EQ(plan.paths, 2);
        QByteArray streamed = "old";
        EXPECT_EQ(PolyLineRuns::writeJob(shapes, plan, QStringLiteral("j"), 0.0025, 0.0025, c.paths, c.chars,
                                         nullptr, streamed),
                  c.written)
            << c.paths << " " << c.chars;
        EXPECT_EQ(streamed, job);
        EXPECT_EQ(shapes.Count(), 0);
    }
    // Nor when writing fails on the way (no memory for the text, here the
    // header's completion): the drawing's memory goes with the job.
    {
        PlotShapeList shapes;
        ASSERT_TRUE(interpreted(shapes));
        const PolyLineRuns::Plan plan = PolyLineRuns::plan(shapes);
        const PolyLineRuns::HeaderCompletion failing = [](QDomDocument&, QDomElement&) { throw std::bad_alloc(); };
        QByteArray streamed = "old";
        EXPECT_THROW(PolyLineRuns::writeJob(shapes, plan, QStringLiteral("j"), 0.0025, 0.0025, 2, 22, failing,
                                            streamed),
                     std::bad_alloc);
        EXPECT_EQ(shapes.Count(), 0);
        EXPECT_TRUE(streamed.isEmpty());
    }
    QByteArray job;
    QString error;
    EXPECT_FALSE(HpglJobImport::importText(QStringLiteral("LT2;PD0,790000000;"), QStringLiteral("big.plt"), 1, 1,
                                           nullptr, job, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(job.isEmpty());
    EXPECT_FALSE(HpglJobImport::importText(QStringLiteral("IN;SP1;"), QStringLiteral("e.plt"), 1, 1, nullptr, job,
                                           error));
    EXPECT_FALSE(HpglJobImport::importFile(QStringLiteral("/nonexistent/x.plt"), 1, 1, nullptr, job, error));
    EXPECT_EQ(error, QStringLiteral("cannot read the plot file"));
}
