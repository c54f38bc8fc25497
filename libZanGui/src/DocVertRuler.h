#pragma once

#include "DocRuler.h"

namespace ZanSystem {

// The ruler left of a document view: ticks and numbers along its right edge,
// painted from a cache reaching 500 pixels beyond each end.
class DocVertRuler : public DocRuler
{
    Q_OBJECT
public:
    static constexpr int kMarkLength = RulerMetrics::kMarkLength;
    // Smallest distance between numbered ticks, px.
    static constexpr int kMinPixelDist = 40;

    DocVertRuler(QWidget* parent, QGraphicsView* view);

    void scroll(int dx, int dy) override;
    void update(bool invalidate) override;
    void createCache();
    void scroll(int d);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace ZanSystem
