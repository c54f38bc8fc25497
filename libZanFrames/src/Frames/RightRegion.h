#pragma once

class XJsonObject;

namespace ZanSystem {

class CDbPointZAN;
class GabaritObject;

// Which side of a centre line counts as the right one when a change of
// measure is shared by percentage.
class RightRegion
{
public:
    enum eStatusRegion { BetweenPoints = 0, OutsidePoints = 1, NotSet = 2 };

    RightRegion() = default;
    RightRegion(const RightRegion& other) = default;
    RightRegion& operator=(const RightRegion& other) = default;

    int region() const { return m_region; }
    void setRegion(int region) { m_region = region; }

    // 0 when `point` lies on the contour's stretch from `a` to `b` in its own order, else 1.
    eStatusRegion identifierRegionVector(GabaritObject* contour, CDbPointZAN* a, CDbPointZAN* b,
                                         CDbPointZAN* point) const;
    // 1 when `point` lies in the right region (always while it is not set), else 2.
    short getIdentifierByRegion(GabaritObject* contour, CDbPointZAN* a, CDbPointZAN* b, CDbPointZAN* point) const;

    // Their JSON form, in src/Json.
    XJsonObject toJson() const;
    void fromJson(const XJsonObject& json);

private:
    int m_region = NotSet;
};

} // namespace ZanSystem
