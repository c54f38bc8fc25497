/*
 * Turns the interpreter's shape lists into plain values and short texts that tests can compare.
 * interpret() loads a text, transforms it, copies the result with snapshot() and frees the shapes;
 * path() and paths() then write the copies as strings.
 */
#pragma once

#include "Hpgl/HpglStreamExplainer.h"
#include "Hpgl/PlotShape.h"
#include "Hpgl/PlotShapeList.h"
#include "TestSupport.h"

#include <QString>

#include <string>
#include <vector>

namespace HpglTest {

// Owns its points, so it stays valid after the plotter shape it was taken from is deleted.
struct Shape
{
    int lineType = 0;
    int pen = 0;
    std::vector<std::vector<QPointF>> polylines;
    long long points() const
    {
        long long n = 0;
        for (const auto& p : polylines)
            n += long(p.size());
        return n;
    }
};

inline Shape snapshot(const ZanSystem::PlotShape& s)
{
    Shape out;
    out.lineType = s.GetLineType();
    out.pen = s.GetPenIndex();
    for (long long i = 0; i < s.GetPlNum(); ++i) {
        long n = 0;
        // GetPl sets n to the number of points behind the returned pointer, which belongs to the
        // shape, so they are copied one by one.
        const ZanSystem::PlotPoint* p = s.GetPl(i, n);
        std::vector<QPointF> pl;
        for (long k = 0; k < n; ++k)
            pl.push_back(QPointF(p[k].x, p[k].y));
        out.polylines.push_back(pl);
    }
    return out;
}

inline std::vector<Shape> snapshot(const ZanSystem::PlotShapeList& list)
{
    std::vector<Shape> out;
    for (ZanSystem::PlotShape* s = list.Head(); s; s = list.Next(s))
        out.push_back(snapshot(*s));
    return out;
}

// Interprets `text`; `ok` receives Transform's result.
inline std::vector<Shape> interpret(const QString& text, bool* ok = nullptr)
{
    ZanSystem::HpglStreamExplainer e;
    ZanSystem::PlotShapeList list;
    e.LoadHpglText(text);
    const bool r = e.Transform(list);
    if (ok)
        *ok = r;
    std::vector<Shape> out = snapshot(list);
    // Must come after the snapshot, which reads the shapes that this removes.
    list.DeleteAll();
    return out;
}

// "(x,y)-(x,y)" with coordinates rounded to integers.
inline std::string path(const std::vector<QPointF>& pl)
{
    std::string s;
    for (const QPointF& p : pl) {
        if (!s.empty())
            s += "-";
        s += "(" + std::to_string(qRound(p.x())) + "," + std::to_string(qRound(p.y())) + ")";
    }
    return s;
}

// Two polylines in one shape give "(0,0)-(1,0) (2,0)-(3,0) | ": a space ends a polyline, a bar
// ends a shape.
inline std::string paths(const std::vector<Shape>& shapes)
{
    std::string s;
    for (const Shape& sh : shapes) {
        for (const auto& pl : sh.polylines)
            s += path(pl) + " ";
        s += "| ";
    }
    return s;
}

// Path of a fixture of this test folder.
inline QString hpglFixture(const char* name)
{
    return ZanTest::dataFile(QStringLiteral("hpgl/") + QString::fromLatin1(name));
}

// Test name of a table row from its `name` field.
using ZanTest::CaseName;

} // namespace HpglTest
