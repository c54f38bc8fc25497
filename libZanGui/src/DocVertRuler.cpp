/*
 * Shows a window of a pixmap taller than the widget; m_offset is the pixmap row at the ruler's
 * top. The scale is taken to grow upward, so update() starts at the tick above the cache's top and
 * counts down. A resize keeps the pixmap while the width is the same and the cache still covers
 * the new height; otherwise it is created and drawn again.
 */
#include "DocVertRuler.h"

#include "ZanLocale.h"

#include <QGraphicsView>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace ZanSystem {

namespace {
const int kNumberGap = 5; // px between a number and the ruler's edge
}

DocVertRuler::DocVertRuler(QWidget* parent, QGraphicsView* view)
    : DocRuler(parent, view)
{
    createCache();
}

void DocVertRuler::createCache()
{
    m_offset = RulerMetrics::kCacheMargin;
    m_cache = QPixmap(qMax(width(), 1), height() + 2 * RulerMetrics::kCacheMargin);
}

void DocVertRuler::update(bool invalidate)
{
    if (!m_view)
        return;
    const LengthUnit& unit = markerProgram() ? ZanLocale().lengthUnitY() : ZanLocale().lengthUnit();
    const QTransform toView = m_view->viewportTransform();
    const QTransform toScene = toView.inverted();
    const double m = unit.fromCentimeter(
        std::abs(toScene.map(QPointF(0, kMinPixelDist)).y() - toScene.map(QPointF(0, 0)).y()));
    // A degenerate mapping (zero or infinite distances) draws nothing.
    if (!std::isfinite(m) || m <= 0.0)
        return;
    // Cache row = view y + shift; a ruler starting 30 px below the view's top, with m_offset 500,
    // has shift 470.
    const int shift = m_offset - (mapToGlobal(QPoint(0, 0)).y() - m_view->mapToGlobal(QPoint(0, 0)).y());
    const double a = unit.fromCentimeter(toScene.map(QPointF(0, -shift)).y());
    // With 12.3 at the cache's top and a smallest step of 1.3, the step is 2 and the first tick
    // 14, followed by 12, 10 and so on.
    const RulerStep ticks = calculStep(a, m, true);
    const int decimals = stepDecimals(ticks.step);
    auto row = [&](double value) { return toView.map(QPointF(0, unit.toCentimeter(value))).y() + shift; };
    const double stepPx = std::abs(row(ticks.step) - row(0.0));

    QPainter painter;
    beginCachePaint(painter);
    const int R = width() - 1;
    double first = ticks.first;
    double Y = row(first);
    // Goes one step past the bottom, because the minor ticks and the number of a tick lie above
    // it. The count stops the loop should Y not grow.
    for (int n = 0; Y < m_cache.height() + stepPx && n < RulerMetrics::kMaxTicks; ++n) {
        painter.drawLine(QPointF(R - kMarkLength, Y), QPointF(R, Y));
        for (int k = 1; k <= 9; ++k) {
            const double y = row(first + k * ticks.step / 10);
            painter.drawLine(QPointF(R - RulerMetrics::minorTickLength(k, ticks.subdivision), y), QPointF(R, y));
        }
        const QString text = QStringLiteral("%L1").arg(first, 0, 'f', decimals);
        const int w = painter.fontMetrics().horizontalAdvance(text);
        painter.drawText(QPointF(R - w - kNumberGap, Y - 1), text);
        first -= ticks.step;
        Y = row(first);
    }
    painter.drawLine(R, 0, R, m_cache.height());
    painter.end();
    if (invalidate)
        QWidget::update();
}

void DocVertRuler::scroll(int, int dy)
{
    scroll(dy);
}

void DocVertRuler::scroll(int d)
{
    if (d == 0)
        return;
    // If this redraws, it reads the view's mapping, so the view must have scrolled already.
    scrollCache(d, height(), m_cache.height());
    QWidget::scroll(0, d);
}

void DocVertRuler::paintEvent(QPaintEvent* event)
{
    static QPixmap redLine;
    if (redLine.isNull()) {
        // One pixel short of the width, which leaves the line along the right edge visible.
        redLine = QPixmap(qMax(width() - 1, 1), 1);
        QPainter line(&redLine);
        line.setPen(Qt::red);
        line.drawLine(0, 0, redLine.width(), 0);
    }
    QPainter painter(this);
    const QRect exposed = event->rect();
    painter.drawPixmap(exposed.topLeft(), m_cache, exposed.translated(0, m_offset));
    painter.drawPixmap(0, m_mark, redLine);
}

void DocVertRuler::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::update(QRect(0, m_mark, width(), 1));
    m_mark = qRound(event->localPos().y());
    QWidget::update(QRect(0, m_mark, width(), 1));
}

void DocVertRuler::leaveEvent(QEvent* event)
{
    QWidget::update(QRect(0, m_mark, width(), 1));
    // Row -1 lies outside the widget, so no mark shows.
    m_mark = -1;
    DocRuler::leaveEvent(event);
}

void DocVertRuler::moveEvent(QMoveEvent* event)
{
    scroll(event->oldPos().y() - event->pos().y());
}

void DocVertRuler::resizeEvent(QResizeEvent* event)
{
    const bool widthChanged = event->size().width() != event->oldSize().width();
    // The ticks hang on the right edge, so a new width needs a redraw, but a new height only when
    // the window would run past the cache: with 1300 rows and offset 500, heights up to 800 keep
    // it.
    if (!widthChanged && height() + m_offset <= m_cache.height())
        return;
    createCache();
    update(widthChanged);
}

} // namespace ZanSystem
