#include "TestSupport.h"

#include "Hpgl/HpglJobImport.h"
#include "Hpgl/HpglStreamExplainer.h"
#include "Hpgl/PlotShape.h"
#include "Hpgl/PlotShapeList.h"
#include "Hpgl/PolyLineRuns.h"
#include "JobPaths.h"

#include <QDomDocument>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

using namespace ZanSystem;

namespace {

using ZanTest::pathTexts;

// The paths of `text` imported at device scale 1, by the DOM and as job
// text; none, with `error` set, when the import fails.
QStringList domPaths(const QString& text, QString& error)
{
    QDomDocument job;
    if (!HpglJobImport::importText(text, QStringLiteral("t.plt"), 1, 1, job, error))
        return QStringList();
    return pathTexts(job);
}

QStringList writtenPaths(const QString& text, QString& error)
{
    QByteArray job;
    if (!HpglJobImport::importText(text, QStringLiteral("t.plt"), 1, 1, nullptr, job, error))
        return QStringList();
    return pathTexts(job);
}

struct DashedCase
{
    const char* name;
    const char* pen;      // what follows the line type
    const char* expected; // the paths, '|' between them
};

// Turns inside a dash: 2.5 mm to the corner at (400,400), so that the
// first 3 mm dash reaches past it, then 10 mm on. Squares of 1 cm from
// each corner, both ways round.
const DashedCase kRightAngles[] = {
    {"right then up", "PU300,400;PD400,400,400,800;", "M 0.75 0 L 1 0|M 1 0.1 L 1 0.4|M 1 0.5 L 1 0.8|M 1 0.9 L 1 1"},
    {"right then down", "PU300,400;PD400,400,400,0;", "M 0.75 1 L 1 1|M 1 0.9 L 1 0.6|M 1 0.5 L 1 0.2|M 1 0.1 L 1 0"},
    {"left then up", "PU500,400;PD400,400,400,800;", "M 1.25 0 L 1 0|M 1 0.1 L 1 0.4|M 1 0.5 L 1 0.8|M 1 0.9 L 1 1"},
    {"left then down", "PU500,400;PD400,400,400,0;", "M 1.25 1 L 1 1|M 1 0.9 L 1 0.6|M 1 0.5 L 1 0.2|M 1 0.1 L 1 0"},
    {"up then right", "PU400,300;PD400,400,800,400;",
     "M 1 0 L 1 0.25|M 1.1 0.25 L 1.4 0.25|M 1.5 0.25 L 1.8 0.25|M 1.9 0.25 L 2 0.25"},
    {"up then left", "PU400,300;PD400,400,0,400;",
     "M 1 0 L 1 0.25|M 0.9 0.25 L 0.6 0.25|M 0.5 0.25 L 0.2 0.25|M 0.1 0.25 L 0 0.25"},
    {"down then right", "PU400,500;PD400,400,800,400;", "M 1 0.25 L 1 0|M 1.1 0 L 1.4 0|M 1.5 0 L 1.8 0|M 1.9 0 L 2 0"},
    {"down then left", "PU400,500;PD400,400,0,400;", "M 1 0.25 L 1 0|M 0.9 0 L 0.6 0|M 0.5 0 L 0.2 0|M 0.1 0 L 0 0"},
    {"square from bottom left anticlockwise", "PU0,0;PD400,0,400,400,0,400,0,0;",
     "M 0 0 L 0.3 0|M 0.4 0 L 0.7 0|M 0.8 0 L 1 0|M 1 0.1 L 1 0.4|M 1 0.5 L 1 0.8|M 1 0.9 L 1 1|"
     "M 0.9 1 L 0.6 1|M 0.5 1 L 0.2 1|M 0.1 1 L 0 1|M 0 0.9 L 0 0.6|M 0 0.5 L 0 0.2|M 0 0.1 L 0 0"},
    {"square from bottom left clockwise", "PU0,0;PD0,400,400,400,400,0,0,0;",
     "M 0 0 L 0 0.3|M 0 0.4 L 0 0.7|M 0 0.8 L 0 1|M 0.1 1 L 0.4 1|M 0.5 1 L 0.8 1|M 0.9 1 L 1 1|"
     "M 1 0.9 L 1 0.6|M 1 0.5 L 1 0.2|M 1 0.1 L 1 0|M 0.9 0 L 0.6 0|M 0.5 0 L 0.2 0|M 0.1 0 L 0 0"},
    {"square from bottom right anticlockwise", "PU400,0;PD400,400,0,400,0,0,400,0;",
     "M 1 0 L 1 0.3|M 1 0.4 L 1 0.7|M 1 0.8 L 1 1|M 0.9 1 L 0.6 1|M 0.5 1 L 0.2 1|M 0.1 1 L 0 1|"
     "M 0 0.9 L 0 0.6|M 0 0.5 L 0 0.2|M 0 0.1 L 0 0|M 0.1 0 L 0.4 0|M 0.5 0 L 0.8 0|M 0.9 0 L 1 0"},
    {"square from bottom right clockwise", "PU400,0;PD0,0,0,400,400,400,400,0;",
     "M 1 0 L 0.7 0|M 0.6 0 L 0.3 0|M 0.2 0 L 0 0|M 0 0.1 L 0 0.4|M 0 0.5 L 0 0.8|M 0 0.9 L 0 1|"
     "M 0.1 1 L 0.4 1|M 0.5 1 L 0.8 1|M 0.9 1 L 1 1|M 1 0.9 L 1 0.6|M 1 0.5 L 1 0.2|M 1 0.1 L 1 0"},
    {"square from top right anticlockwise", "PU400,400;PD0,400,0,0,400,0,400,400;",
     "M 1 1 L 0.7 1|M 0.6 1 L 0.3 1|M 0.2 1 L 0 1|M 0 0.9 L 0 0.6|M 0 0.5 L 0 0.2|M 0 0.1 L 0 0|"
     "M 0.1 0 L 0.4 0|M 0.5 0 L 0.8 0|M 0.9 0 L 1 0|M 1 0.1 L 1 0.4|M 1 0.5 L 1 0.8|M 1 0.9 L 1 1"},
    {"square from top right clockwise", "PU400,400;PD400,0,0,0,0,400,400,400;",
     "M 1 1 L 1 0.7|M 1 0.6 L 1 0.3|M 1 0.2 L 1 0|M 0.9 0 L 0.6 0|M 0.5 0 L 0.2 0|M 0.1 0 L 0 0|"
     "M 0 0.1 L 0 0.4|M 0 0.5 L 0 0.8|M 0 0.9 L 0 1|M 0.1 1 L 0.4 1|M 0.5 1 L 0.8 1|M 0.9 1 L 1 1"},
    {"square from top left anticlockwise", "PU0,400;PD0,0,400,0,400,400,0,400;",
     "M 0 1 L 0 0.7|M 0 0.6 L 0 0.3|M 0 0.2 L 0 0|M 0.1 0 L 0.4 0|M 0.5 0 L 0.8 0|M 0.9 0 L 1 0|"
     "M 1 0.1 L 1 0.4|M 1 0.5 L 1 0.8|M 1 0.9 L 1 1|M 0.9 1 L 0.6 1|M 0.5 1 L 0.2 1|M 0.1 1 L 0 1"},
    {"square from top left clockwise", "PU0,400;PD400,400,400,0,0,0,0,400;",
     "M 0 1 L 0.3 1|M 0.4 1 L 0.7 1|M 0.8 1 L 1 1|M 1 0.9 L 1 0.6|M 1 0.5 L 1 0.2|M 1 0.1 L 1 0|"
     "M 0.9 0 L 0.6 0|M 0.5 0 L 0.2 0|M 0.1 0 L 0 0|M 0 0.1 L 0 0.4|M 0 0.5 L 0 0.8|M 0 0.9 L 0 1"},
};

class DashedRightAngle : public ::testing::TestWithParam<DashedCase> {};

// Every right angle ends the dash at the corner, whichever way the line
// turns, under every dashed line type and on both routes of the import.
TEST_P(DashedRightAngle, EndsTheDashAtTheCorner)
{
    const DashedCase& c = GetParam();
    for (int lineType = 2; lineType <= 6; ++lineType) {
        const QString text = QStringLiteral("IN;SP1;LT%1;").arg(lineType) + QString::fromLatin1(c.pen);
        QString error;
        EXPECT_EQ(domPaths(text, error).join(QLatin1Char('|')).toStdString(), c.expected)
            << qPrintable(text) << " " << qPrintable(error);
        EXPECT_EQ(writtenPaths(text, error).join(QLatin1Char('|')).toStdString(), c.expected)
            << qPrintable(text) << " " << qPrintable(error);
    }
}

INSTANTIATE_TEST_SUITE_P(Turns, DashedRightAngle, ::testing::ValuesIn(kRightAngles), ZanTest::CaseName());

// The import's dashing as defined, step by step and without shortcuts:
// dashes of 3 mm and gaps of 1 mm measured in mm (a plot unit is
// 0.025 mm), a dash ending at a corner of more than 15 degrees, and one of
// more than 50 starting a new shape.
namespace plain {

const float kGap = 1;         // mm
const float kDash = 3;        // mm
const float kCorner = 15;     // degrees
const float kBreak = 50;      // degrees
const float kScale = 0.025f;  // mm per plot unit

using Polyline = std::vector<PlotPoint>;
using Shape = std::vector<Polyline>;

double length(const PlotPoint& a, const PlotPoint& b)
{
    const double dx = (double(b.x) - a.x) * kScale;
    const double dy = (double(b.y) - a.y) * kScale;
    return std::sqrt(dx * dx + dy * dy);
}

PlotPoint at(const PlotPoint& p, const PlotPoint& q, double s, double len)
{
    return PlotPoint{float(p.x + s / len * (double(q.x) - p.x)), float(p.y + s / len * (double(q.y) - p.y))};
}

// The turn from a->b to b->c in degrees: 90 when the dot product is 0 (of
// either sign: a zero-length side too); else atan(|cross| / dot), plus 180
// when that is negative, so that straight back, atan(0), is 0 as straight on.
double turn(const PlotPoint& a, const PlotPoint& b, const PlotPoint& c)
{
    const double ux = double(b.x) - a.x, uy = double(b.y) - a.y;
    const double vx = double(c.x) - b.x, vy = double(c.y) - b.y;
    const double dot = ux * vx + uy * vy;
    if (dot == 0)
        return 90;
    const double cross = ux * vy - uy * vx;
    if (cross == 0)
        return 0;
    return std::atan2(std::fabs(cross), dot) * 180 / M_PI;
}

size_t pointsOf(const Shape& s)
{
    size_t n = 0;
    for (const Polyline& p : s)
        n += p.size();
    return n;
}

void dash(const PlotPoint* pts, size_t n, std::vector<Shape>& out)
{
    if (n < 2)
        return;
    Shape s;
    size_t k = 0; // the segment from pts[k]
    PlotPoint P = pts[0], Q = pts[1];
    double L = length(P, Q);
    double t = 0;
    PlotPoint D = P;
    const auto last = [&] { return k + 2 == n; };
    const auto next = [&] {
        ++k;
        P = Q;
        Q = pts[k + 1];
        L = length(P, Q);
    };
    for (;;) {
        s.push_back(Polyline{D});
        double endAt = t + kDash;
        if (endAt <= L) {
            s.back().push_back(at(P, Q, endAt, L));
        } else {
            double rest = kDash - (L - t);
            for (;;) {
                s.back().push_back(Q);
                if (last()) {
                    if (pointsOf(s) > 1)
                        out.push_back(s);
                    return;
                }
                const PlotPoint before = P;
                next();
                if (rest <= 0) {
                    endAt = 0;
                    break;
                }
                const double angle = turn(before, P, Q);
                if (angle > kBreak) {
                    if (pointsOf(s) > 1)
                        out.push_back(s);
                    s.clear();
                    endAt = 0;
                    break;
                }
                if (angle > kCorner) {
                    endAt = 0;
                    break;
                }
                if (rest <= L) {
                    s.back().push_back(at(P, Q, rest, L));
                    endAt = rest;
                    break;
                }
                rest -= L;
            }
        }
        t = endAt + kGap;
        if (t <= L) {
            D = at(P, Q, t, L);
            continue;
        }
        if (last())
            break;
        D = Q;
        next();
        t = 0;
    }
    if (pointsOf(s) > 1)
        out.push_back(s);
}

// The job's paths of `text`: interpreted as the import does, every shape
// of line type above 1 dashed here, then written without further dashing.
QStringList paths(const QString& text)
{
    HpglStreamExplainer explainer;
    explainer.LoadHpglText(text);
    PlotShapeList interpreted;
    if (!explainer.Transform(interpreted)) {
        interpreted.DeleteAll();
        return QStringList{QStringLiteral("not interpreted")};
    }
    PlotShapeList dashed;
    while (PlotShape* shape = interpreted.Head()) {
        interpreted.GoOut(shape);
        if (shape->GetLineType() <= 1) {
            dashed.AddTail(shape);
            continue;
        }
        std::vector<Shape> pieces;
        for (long long i = 0; i < shape->GetPlNum(); ++i) {
            long n = 0;
            const PlotPoint* pts = shape->GetPl(i, n);
            dash(pts, size_t(n), pieces);
        }
        for (const Shape& piece : pieces) {
            auto* s = new PlotShape();
            for (const Polyline& pl : piece)
                for (size_t j = 0; j < pl.size(); ++j)
                    s->AddPoint(pl[j].x, pl[j].y, j == 0);
            s->SetLineType(1);
            s->CalArea();
            dashed.AddTail(s);
        }
        delete shape;
    }
    const PolyLineRuns::Plan plan = PolyLineRuns::plan(dashed);
    QByteArray job;
    const qint64 unbounded = std::numeric_limits<qint64>::max();
    if (!PolyLineRuns::writeJob(dashed, plan, QStringLiteral("t.plt"), HpglJobImport::kCmPerPlotUnit,
                                HpglJobImport::kCmPerPlotUnit, unbounded, unbounded, nullptr, job))
        return QStringList{QStringLiteral("not written")};
    return pathTexts(job);
}

} // namespace plain

// A small drawing mostly of dashed lines, from `seed`: line types with and
// without a pattern length, pens, absolute and relative moves, right
// angles every way on a millimetre grid, free turns, lines straight back,
// tiny and zero-length steps, circles, arcs and labels.
QString dashedDrawing(unsigned seed)
{
    std::mt19937 random(seed);
    const auto next = [&random](int n) { return int(random() % unsigned(n)); };
    QString text = QStringLiteral("IN;SP1;LT2;");
    int x = 2000, y = 2000;
    const auto step = [&](int dx, int dy) {
        x += dx;
        y += dy;
        return QStringLiteral("%1,%2").arg(x).arg(y);
    };
    const int commands = 5 + next(30);
    for (int c = 0; c < commands; ++c) {
        switch (next(16)) {
        case 0: text += QStringLiteral("SP%1;").arg(next(9)); break;
        case 1: text += QStringLiteral("LT;"); break;
        case 2: text += QStringLiteral("LT%1;").arg(next(8)); break;
        case 3: text += QStringLiteral("LT%1,%2;").arg(2 + next(5)).arg(1 + next(6)); break;
        case 4:
            x = next(4000);
            y = next(4000);
            text += QStringLiteral("PU%1,%2;").arg(x).arg(y);
            break;
        case 5: text += QStringLiteral("CI%1;").arg(1 + next(400)); break;
        case 6:
            text += QStringLiteral("AA%1,%2,%3;")
                        .arg(x + next(600) - 300)
                        .arg(y + next(600) - 300)
                        .arg(next(720) - 360);
            break;
        case 7:
            text += QStringLiteral("AR%1,%2,%3;").arg(next(600) - 300).arg(next(600) - 300).arg(next(720) - 360);
            break;
        case 8:
            text += QStringLiteral("SI0.2,0.3;DI%1,%2;LBA%3\3;").arg(next(3) - 1).arg(next(3)).arg(next(10));
            break;
        case 9: {
            // Relative moves, tiny, zero and back the same way among them.
            text += QStringLiteral("PD;PR");
            const int n = 1 + next(8);
            int dx = 0, dy = 0;
            for (int i = 0; i < n; ++i) {
                switch (next(4)) {
                case 0: dx = next(3) - 1; dy = next(3) - 1; break;
                case 1: dx = -dx; dy = -dy; break;
                default: dx = next(400) - 200; dy = next(400) - 200; break;
                }
                text += QStringLiteral("%1,%2%3").arg(dx).arg(dy).arg(i + 1 < n ? "," : ";");
            }
            text += QStringLiteral("PA;");
            break;
        }
        default: {
            // Absolute: steps of whole millimetres along the axes, free
            // steps, repeated points and tiny steps of a fraction.
            text += QStringLiteral("PD");
            const int n = 1 + next(10);
            for (int i = 0; i < n; ++i) {
                QString p;
                switch (next(8)) {
                case 0: p = step(0, 0); break;
                case 1:
                    p = QStringLiteral("%1.%2,%3").arg(x).arg(1 + next(9)).arg(y);
                    break;
                case 2: p = step(next(600) - 300, next(600) - 300); break;
                default: {
                    const int mm = 40 * (1 + next(12));
                    const int axis = next(4);
                    p = step(axis == 0 ? mm : axis == 1 ? -mm : 0, axis == 2 ? mm : axis == 3 ? -mm : 0);
                    break;
                }
                }
                text += p + QLatin1String(i + 1 < n ? "," : ";");
            }
            break;
        }
        }
    }
    return text;
}

} // namespace

// Drawings of every kind against the dashing as defined: each path the
// import writes, on both routes, is the one plain dashing gives.
TEST(HpglDash, RandomDrawingsDashAsDefined)
{
    for (unsigned seed = 1; seed <= 400; ++seed) {
        const QString text = dashedDrawing(seed);
        const QStringList expected = plain::paths(text);
        QString error;
        const std::pair<const char*, QStringList> routes[] = {{"DOM", domPaths(text, error)},
                                                              {"text", writtenPaths(text, error)}};
        for (const auto& [route, got] : routes) {
            const int n = int(std::min(expected.size(), got.size()));
            int i = 0;
            while (i < n && expected[i] == got[i])
                ++i;
            ASSERT_TRUE(i == n && expected.size() == got.size())
                << route << " route, seed " << seed << ", path " << i << ": "
                << qPrintable(i < got.size() ? got[i] : QStringLiteral("none")) << " for "
                << qPrintable(i < expected.size() ? expected[i] : QStringLiteral("none")) << " "
                << qPrintable(error) << "\n"
                << qPrintable(text);
        }
    }
}
