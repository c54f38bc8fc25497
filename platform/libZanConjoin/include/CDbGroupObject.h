#pragma once

#include <QList>

#include <functional>

namespace ZanSystem {

class CDbPointZAN;
class GabaritObject;
class GeoPoint2D;

// A pattern piece: its contours (owned), its selected flag, the index of
// its current control and a callback run when its contents changed.
class CDbGroupObject
{
public:
    CDbGroupObject() = default;
    ~CDbGroupObject();
    CDbGroupObject(const CDbGroupObject&) = delete;
    CDbGroupObject& operator=(const CDbGroupObject&) = delete;

    GabaritObject* addGabarit();
    const QList<GabaritObject*>& gabarits() const { return m_gabarits; }
    // The piece's own points (owned), chained in order of addition.
    CDbPointZAN* addPoint(const GeoPoint2D& place);
    const QList<CDbPointZAN*>& points() const { return m_points; }

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }

    int controlIndex() const { return m_controlIndex; }
    void setControlIndex(int index) { m_controlIndex = index; }

    void setChangeCallback(std::function<void()> callback) { m_changed = std::move(callback); }
    bool hasChangeCallback() const { return bool(m_changed); }
    void notifyChanged() const;

private:
    QList<GabaritObject*> m_gabarits;
    QList<CDbPointZAN*> m_points;
    bool m_selected = false;
    int m_controlIndex = 0;
    std::function<void()> m_changed;
};

} // namespace ZanSystem
