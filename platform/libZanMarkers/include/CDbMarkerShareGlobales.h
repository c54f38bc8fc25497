#pragma once

namespace ZanSystem {

// The marker library's process-wide values: the current plot scales.
class CDbMarkerShareGlobales
{
public:
    static CDbMarkerShareGlobales* instance();

    float getEchelleX() const { return m_echelleX; }
    float getEchelleY() const { return m_echelleY; }
    void setEchelle(float x, float y)
    {
        m_echelleX = x;
        m_echelleY = y;
    }

private:
    CDbMarkerShareGlobales() = default;
    float m_echelleX = 1.0f;
    float m_echelleY = 1.0f;
};

} // namespace ZanSystem
