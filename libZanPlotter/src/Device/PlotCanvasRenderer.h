#pragma once

#include "PlotJobInfo.h"
#include "PrinterConstants.h"

#include <QPointF>

class QPainter;

namespace ZanSystem {
namespace Plot {

// Paints one canvas (cm) on a painter the caller has set up; knows nothing
// of pages or clipping.
class PlotCanvasRenderer
{
public:
    struct Settings
    {
        double scale = PrinterConstants::kDefaultScale; // device units per cm
        double pageHeight = PrinterConstants::kDefaultPageHeight; // cm, only to turn the y axis over
        int deviceType = 0;        // 1 (plotter): y points up from the page's bottom edge
    };

    PlotCanvasRenderer() = default;
    PlotCanvasRenderer(const CanvasInfo& canvas, const Settings& settings);

    void render(QPainter* painter);
    void renderObject(const ObjectInfo& object, QPainter* painter);
    void renderPath(const PathInfo& path, QPainter* painter);
    void renderText(const TextInfo& text, QPainter* painter);
    void renderImage(const ImageInfo& image, QPainter* painter);

private:
    QPointF map(const QPointF& point) const;

    Settings m_settings;
    CanvasInfo m_canvas;
};

} // namespace Plot
} // namespace ZanSystem
