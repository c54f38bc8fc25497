#pragma once

#include "GeoPoint2D.h"

#include <QVector>

namespace ZanSystem {

class GabaritObject;
class GradationData;

// A point's sizes in irregular form: one offset from the medium per size
// (sizes numbered from 1), the medium's own offset being zero.
struct IrregularGradationData
{
    short mediumSize = 1;
    short sizeCount = 1;
    QVector<GeoPoint2D> offsets;

    GeoPoint2D getGradation(int index) const { return offsets.value(index); }
    void setGradation(int index, const GeoPoint2D& offset)
    {
        if (index >= 0 && index < offsets.size())
            offsets[index] = offset;
    }
};

// A point of a piece: its place (cm), its sizes, a pending displacement,
// an identifier, a kind and the next point of its chain. A point is on at
// most one contour, which it knows.
class CDbPointZAN : public GeoPoint2D
{
public:
    // Each new point has an identifier of its own; a copy carries its source's.
    CDbPointZAN();
    explicit CDbPointZAN(const GeoPoint2D& place);
    virtual ~CDbPointZAN() = default;
    CDbPointZAN(const CDbPointZAN&) = delete;
    CDbPointZAN& operator=(const CDbPointZAN&) = delete;

    const GeoPoint2D& place() const { return *this; }
    void setPlace(const GeoPoint2D& place) { setX(place.x()); setY(place.y()); }
    CDbPointZAN* next() const { return m_next; }
    void setNext(CDbPointZAN* next) { m_next = next; }

    qint64 dbId() const { return m_dbId; }
    void setDbId(qint64 id) { m_dbId = id; }
    int kind() const { return m_kind; }
    void setKind(int kind) { m_kind = kind; }
    GabaritObject* gabarit() const { return m_gabarit; }
    // Its contour and its place in that contour's order.
    void setGabarit(GabaritObject* gabarit, int index = -1) { m_gabarit = gabarit; m_contourIndex = index; }
    int contourIndex() const { return m_contourIndex; }
    // The points' own comparison within a tolerance (cm).
    virtual bool equalsWithin(const GeoPoint2D& other, double tolerance) const;

    // Pending displacement, single precision.
    float displacementX() const { return m_dx; }
    float displacementY() const { return m_dy; }
    void setDisplacement(float dx, float dy) { m_dx = dx; m_dy = dy; }
    void applyDisplacement() { rx() += m_dx; ry() += m_dy; }

    // Sizes. Regular form: an offset from the medium per size number - 1.
    const QVector<GeoPoint2D>& evolution() const { return m_evolution; }
    void setEvolution(const QVector<GeoPoint2D>& offsets) { m_evolution = offsets; }
    // The point's place in size `size` (from 1), in regular or irregular form.
    GeoPoint2D placeInSize(short size) const;
    IrregularGradationData* irregular() const { return m_irregular; }
    bool isSwapped() const { return m_swapped != 0; }

    static void setVectorInIrregular(CDbPointZAN* point, const GradationData* gradation);
    // Puts the point where it stands in size `size`; recalculateEvolution
    // keeps what was done there as that size's offset and returns to the medium.
    static void swapEvolutionMedium(CDbPointZAN* point, short size);
    static void recalculateEvolution(CDbPointZAN* point, short size);
    // After a move made in the medium's own swap: the other sizes keep their places.
    static void createEvolutionInOnlyMedium(CDbPointZAN* point, short size);
    void destroyVectorInRegular();
    void tryResetGradationInRegular(const GradationData* gradation);

    // Scratch points: counted while they live.
    static CDbPointZAN* newVectorObject();
    static void destroyVectorObject(CDbPointZAN* point);
    static CDbPointZAN* copyTheVector(const CDbPointZAN* point);
    static CDbPointZAN* copyVector(const GeoPoint2D& place);
    static int scratchCount();
    bool isScratch() const { return m_scratch; }
    // Releases a point as it was made: counted scratch points through destroyVectorObject.
    static void release(CDbPointZAN* point);

    // Plane geometry on points.
    static void Projection(const GeoPoint2D& p, const GeoPoint2D& a, const GeoPoint2D& b, GeoPoint2D& out);
    static bool IsBetween(const GeoPoint2D& a, const GeoPoint2D& p, const GeoPoint2D& b);
    static bool betweenDelta(const GeoPoint2D& a, const GeoPoint2D& p, const GeoPoint2D& b, double tolerance);
    static bool equalVector(const GeoPoint2D& a, const GeoPoint2D& b);
    static bool equalVectorDelta(const GeoPoint2D& a, const GeoPoint2D& b, double tolerance);
    static bool isParallelLine(const GeoPoint2D& a, const GeoPoint2D& b, const GeoPoint2D& c, const GeoPoint2D& d);
    static bool interLine(const GeoPoint2D& a, const GeoPoint2D& b, const GeoPoint2D& c, const GeoPoint2D& d,
                          GeoPoint2D& out);
    static bool interSegments(const GeoPoint2D& a, const GeoPoint2D& b, const GeoPoint2D& c, const GeoPoint2D& d,
                              GeoPoint2D& out);
    // Where the projection of `p` falls along a→b: 0 at a, 1 at b.
    static double scaleProjeced(const GeoPoint2D& a, const GeoPoint2D& b, const GeoPoint2D& p);
    // out := origin + distance × unit(a − b).
    static void vectorManagementUnitDist(const GeoPoint2D& origin, double distance, const GeoPoint2D& a,
                                         const GeoPoint2D& b, GeoPoint2D& out);

    // Contour walking, through the point's contour.
    CDbPointZAN* gabaritNeighborContourVector(bool forward) const;
    CDbPointZAN* gabaritContourVectorNeighborPoint(bool forward) const { return gabaritNeighborContourVector(forward); }

private:
    CDbPointZAN* m_next = nullptr;
    GabaritObject* m_gabarit = nullptr;
    int m_contourIndex = -1;
    qint64 m_dbId = 0;
    int m_kind = 0;
    float m_dx = 0.0f;
    float m_dy = 0.0f;
    QVector<GeoPoint2D> m_evolution;
    IrregularGradationData* m_irregular = nullptr;
    short m_swapped = 0;
    bool m_scratch = false;
    GeoPoint2D m_savedMedium;
};

} // namespace ZanSystem
