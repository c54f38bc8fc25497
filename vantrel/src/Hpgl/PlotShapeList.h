#pragma once

#include "Area.h"
#include "OL_List.h"
#include "PlotShape.h"

namespace ZanSystem {

// List of plot shapes. It never deletes its shapes on its own: holders
// empty it first (DeleteAll).
class PlotShapeList : public OL_List
{
public:
    PlotShapeList() = default;
    PlotShapeList& operator=(const PlotShapeList& other);

    bool AddTail(OL_Object* obj) override;
    void Clear() override;

    PlotShape* Head() const { return static_cast<PlotShape*>(GetHead()); }
    PlotShape* Next(PlotShape* s) const { return static_cast<PlotShape*>(GetNext(s)); }

    void CalArea(bool recompute);
    const CArea& GetArea() const { return m_area; }
    void Render(structRender& r) const;
    void Move(float dx, float dy);
    void Scale(float sx, float sy);
    void Mirror(const CArea& a);
    void Rotate(long type, const CArea& a);
    void CutByHLine(long y, PlotShapeList* low, PlotShapeList* high) const;
    void CutByVLine(long x, PlotShapeList* low, PlotShapeList* high) const;
    void GetCloseCurve(PlotShapeList& out);

    // Replaces every shape of line type above 1 by its dashes (line type 1,
    // area computed), in its place. False, with the list unchanged, when the
    // dashes of the whole list would pass the dash point limit or the
    // pattern cannot advance.
    bool DashLineTypes(const structDash& d);
    // Whether DashLineTypes would dash: the pattern advances and the dashes
    // stay within the dash point limit.
    bool CanDash(const structDash& d) const;
    // Takes every shape out of the list and deletes it.
    void DeleteAll();

private:
    CArea m_area;
};

} // namespace ZanSystem
