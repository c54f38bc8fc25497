/*
 * Applies drawing, moving, cutting and area work to a list of shapes by walking from Head()
 * through Next() and passing the call on to each shape. Two operations restructure the list
 * instead: GetCloseCurve joins single polylines and hands closed ones to another list, and
 * DashLineTypes replaces shapes of a line type above 1 by their dashes, once CanDash has checked
 * the whole list. Shapes leave through GoOut before they are deleted or handed over.
 */
#include "PlotShapeList.h"

#include "HpglConstants.h"

namespace ZanSystem {

PlotShapeList& PlotShapeList::operator=(const PlotShapeList& other)
{
    if (this == &other)
        return *this;
    for (PlotShape* s = other.Head(); s; s = other.Next(s))
        AddTail(s->NewCopy());
    return *this;
}

bool PlotShapeList::AddTail(OL_Object* obj)
{
    return OL_List::AddTail(obj);
}

void PlotShapeList::Clear()
{
    OL_List::Clear();
}

void PlotShapeList::CalArea(bool recompute)
{
    bool first = true;
    for (PlotShape* s = Head(); s; s = Next(s)) {
        const CArea& a = recompute ? s->CalArea() : s->GetArea();
        // The first area is copied, not merged, so what m_area held before has no effect on the
        // result; an empty list leaves it as it was.
        if (first)
            m_area = a;
        else
            m_area.Merge(a);
        first = false;
    }
}

void PlotShapeList::Render(structRender& r) const
{
    for (PlotShape* s = Head(); s; s = Next(s))
        s->Render(r);
}

void PlotShapeList::Move(float dx, float dy)
{
    for (PlotShape* s = Head(); s; s = Next(s))
        s->Move(dx, dy);
    m_area.Move(static_cast<long long>(dx), static_cast<long long>(dy));
}

void PlotShapeList::Scale(float sx, float sy)
{
    for (PlotShape* s = Head(); s; s = Next(s))
        s->Scale(sx, sy);
}

void PlotShapeList::Mirror(const CArea& a)
{
    for (PlotShape* s = Head(); s; s = Next(s))
        s->Mirror(&a);
}

void PlotShapeList::Rotate(long type, const CArea& a)
{
    for (PlotShape* s = Head(); s; s = Next(s))
        s->Rotate(type, &a);
}

void PlotShapeList::CutByHLine(long y, PlotShapeList* low, PlotShapeList* high) const
{
    for (PlotShape* s = Head(); s; s = Next(s))
        s->CutByHLine(y, low, high);
}

void PlotShapeList::CutByVLine(long x, PlotShapeList* low, PlotShapeList* high) const
{
    for (PlotShape* s = Head(); s; s = Next(s))
        s->CutByVLine(x, low, high);
}

void PlotShapeList::GetCloseCurve(PlotShapeList& out)
{
    PlotShape* s = Head();
    while (s) {
        if (s->GetPlNum() != 1) {
            s = Next(s);
            continue;
        }
        bool joined = false;
        while (Next(s)) {
            if (s->IsClose()) {
                // Taken before GoOut, since s moves to the other list and can no longer lead to
                // its neighbour here.
                PlotShape* after = Next(s);
                GoOut(s);
                s->CalArea();
                out.AddTail(s);
                s = after;
                joined = true;
                break;
            }
            // A join changes s, so the search starts over from its neighbour: a shape passed over
            // before may fit the new end.
            PlotShape* fit = nullptr;
            for (PlotShape* o = Next(s); o; o = Next(o)) {
                if (o->GetPlNum() == 1 && s->Connect(*o)) {
                    fit = o;
                    break;
                }
            }
            if (!fit)
                break;
            GoOut(fit);
            delete fit;
        }
        if (!joined)
            s = Next(s);
    }
}

bool PlotShapeList::CanDash(const structDash& d) const
{
    long long total = 0;
    for (PlotShape* s = Head(); s; s = Next(s)) {
        if (s->GetLineType() <= 1)
            continue;
        if (!PlotShape::DashAdvances(d))
            return false;
        total += s->EstimateDashPoints(d);
        // The limit holds for the sum over the list, so two shapes that each fit can still be
        // refused together; a negative sum is refused too.
        if (total > Hpgl::kMaxDashPoints || total < 0)
            return false;
    }
    return true;
}

bool PlotShapeList::DashLineTypes(const structDash& d)
{
    if (!CanDash(d))
        return false;
    PlotShape* s = Head();
    while (s) {
        PlotShape* next = Next(s);
        if (s->GetLineType() > 1) {
            OL_List pieces;
            if (!s->Dash(pieces, d)) {
                // Checked above; only an unusable pattern gets here, and
                // then before the first shape changed.
                for (OL_Object* o = pieces.GetHead(); o; o = pieces.GetHead()) {
                    pieces.GoOut(o);
                    delete o;
                }
                return false;
            }
            while (OL_Object* o = pieces.GetHead()) {
                pieces.GoOut(o);
                PlotShape* piece = static_cast<PlotShape*>(o);
                piece->CalArea();
                // Type 1 is not above 1, so a second call passes over these pieces instead of
                // dashing them again.
                piece->SetLineType(1);
                InsertFront(piece, s);
            }
            GoOut(s);
            delete s;
        }
        s = next;
    }
    return true;
}

void PlotShapeList::DeleteAll()
{
    // The loop ends because GoOut takes the head off the list each time.
    while (OL_Object* o = GetHead()) {
        GoOut(o);
        delete o;
    }
}

} // namespace ZanSystem
