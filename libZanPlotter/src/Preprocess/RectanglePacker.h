#pragma once

namespace Nuclex {
namespace Fonts {
namespace Content {

// Places rectangles one after another into a fixed area without overlap.
class RectanglePacker
{
public:
    RectanglePacker(double packingAreaWidth, double packingAreaHeight)
        : m_packingAreaWidth(packingAreaWidth), m_packingAreaHeight(packingAreaHeight) {}
    virtual ~RectanglePacker() = default;

    double packingAreaWidth() const { return m_packingAreaWidth; }
    double packingAreaHeight() const { return m_packingAreaHeight; }

protected:
    double m_packingAreaWidth;
    double m_packingAreaHeight;
};

} // namespace Content
} // namespace Fonts
} // namespace Nuclex
