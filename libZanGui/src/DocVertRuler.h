#pragma once

#include "DocRuler.h"

#include <QPixmap>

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
    void setView(QGraphicsView* view) override;
    void createCache();
    void scroll(int d);

    int cacheOffset() const { return m_offset; }
    int markPosition() const { return m_mark; }
    const QPixmap& cache() const { return m_cache; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QGraphicsView* m_view;
    QPixmap m_cache;
    int m_offset = RulerMetrics::kCacheMargin;
    int m_mark = -1;
};

} // namespace ZanSystem
