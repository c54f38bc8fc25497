#pragma once

#include "DocRuler.h"

#include <QPoint>

namespace ZanSystem {

// The ruler below a document view: ticks and numbers along its top edge,
// painted from a cache reaching 500 pixels beyond each end.
class DocHorzRuler : public DocRuler
{
    Q_OBJECT
public:
    static constexpr int kMarkLength = RulerMetrics::kMarkLength;
    // Smallest distance between numbered ticks, px; programs may change it.
    static int kMinPixelDist;

    DocHorzRuler(QWidget* parent, QGraphicsView* view);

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

private:
    void recordSceneOrigin();

    QPoint m_sceneOrigin;
};

} // namespace ZanSystem
