/*
 * Draws the scale into a pixmap wider than the widget and shows a window of it, so that most
 * scrolling only moves the window. update() redraws the pixmap from the view's current mapping,
 * scroll() shifts the window through the base class, and paintEvent() copies the exposed part and
 * lays the red mouse mark over it. After createCache() the pixmap has no defined content until
 * update() fills it.
 */
#include "DocHorzRuler.h"

#include "ZanLocale.h"

#include <QGraphicsView>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace ZanSystem {

int DocHorzRuler::kMinPixelDist = 40;

DocHorzRuler::DocHorzRuler(QWidget* parent, QGraphicsView* view)
    : DocRuler(parent, view)
{
    createCache();
}

void DocHorzRuler::createCache()
{
    m_offset = RulerMetrics::kCacheMargin;
    // A height of 0 would give a null pixmap, on which nothing can be painted.
    m_cache = QPixmap(width() + 2 * RulerMetrics::kCacheMargin, qMax(height(), 1));
}

void DocHorzRuler::update(bool invalidate)
{
    if (!m_view)
        return;
    const LengthUnit& unit = markerProgram() ? ZanLocale().lengthUnitX() : ZanLocale().lengthUnit();
    const QTransform toView = m_view->viewportTransform();
    const QTransform toScene = toView.inverted();
    const double m = unit.fromCentimeter(
        std::abs(toScene.map(QPointF(kMinPixelDist, 0)).x() - toScene.map(QPointF(0, 0)).x()));
    // A degenerate mapping (zero or infinite distances) draws nothing.
    if (!std::isfinite(m) || m <= 0.0)
        return;
    // Cache column = view x + shift. With m_offset 500 and the ruler 20 px right of the view,
    // shift is 480, so view x 20 falls in column 500, the ruler's left end.
    const int shift = m_offset - (mapToGlobal(QPoint(0, 0)).x() - m_view->mapToGlobal(QPoint(0, 0)).x());
    const double a = unit.fromCentimeter(toScene.map(QPointF(-shift, 0)).x());
    const RulerStep ticks = calculStep(a, m, false);
    const int decimals = stepDecimals(ticks.step);
    auto column = [&](double value) { return toView.map(QPointF(unit.toCentimeter(value), 0)).x() + shift; };
    const double stepPx = std::abs(column(ticks.step) - column(0.0));

    QPainter painter;
    beginCachePaint(painter);
    const int bottom = height() - 1;
    double first = ticks.first;
    double X = column(first);
    // Goes one step past the right end, since a number stands left of its tick and can still reach
    // in. The count ends the loop if X does not grow, as in a mirrored view.
    for (int n = 0; X < m_cache.width() + stepPx && n < RulerMetrics::kMaxTicks; ++n) {
        painter.drawLine(QPointF(X, 0), QPointF(X, kMarkLength));
        for (int k = 1; k <= 9; ++k) {
            const double x = column(first + k * ticks.step / 10);
            painter.drawLine(QPointF(x, 0), QPointF(x, RulerMetrics::minorTickLength(k, ticks.subdivision)));
        }
        const QString text = QStringLiteral("%L1").arg(first, 0, 'f', decimals);
        const int w = painter.fontMetrics().boundingRect(text).width();
        painter.drawText(QPointF(X - w - 1, bottom), text);
        first += ticks.step;
        X = column(first);
    }
    painter.drawLine(0, 0, m_cache.width(), 0);
    painter.end();
    if (invalidate)
        QWidget::update();
}

void DocHorzRuler::scroll(int dx, int)
{
    scroll(dx);
}

void DocHorzRuler::scroll(int d)
{
    if (d == 0)
        return;
    // The window moves before the widget's pixels, because the strip exposed by that is painted
    // from it. A d of 30 takes m_offset from 500 to 470, and the tick at 0 appears at 30.
    scrollCache(d, width(), m_cache.width());
    QWidget::scroll(d, 0);
}

void DocHorzRuler::paintEvent(QPaintEvent* event)
{
    static QPixmap redLine;
    if (redLine.isNull()) {
        redLine = QPixmap(1, qMax(height() - 1, 1));
        QPainter line(&redLine);
        line.setPen(Qt::red);
        line.drawLine(0, 0, 0, redLine.height());
    }
    QPainter painter(this);
    const QRect exposed = event->rect();
    painter.drawPixmap(exposed.topLeft(), m_cache, exposed.translated(m_offset, 0));
    painter.drawPixmap(m_mark, 1, redLine);
}

void DocHorzRuler::mouseMoveEvent(QMouseEvent* event)
{
    // Old and new column are both repainted; otherwise the old line would stay.
    QWidget::update(QRect(m_mark, 0, 1, height()));
    m_mark = qRound(event->localPos().x());
    QWidget::update(QRect(m_mark, 0, 1, height()));
}

void DocHorzRuler::leaveEvent(QEvent* event)
{
    QWidget::update(QRect(m_mark, 0, 1, height()));
    m_mark = -1;
    DocRuler::leaveEvent(event);
}

void DocHorzRuler::moveEvent(QMoveEvent* event)
{
    // Moving right by 20 scrolls by -20, which keeps the ticks in place against a view that stands
    // still.
    scroll(event->oldPos().x() - event->pos().x());
    recordSceneOrigin();
}

void DocHorzRuler::resizeEvent(QResizeEvent* event)
{
    createCache();
    update(event->size().height() != event->oldSize().height());
    recordSceneOrigin();
}

void DocHorzRuler::recordSceneOrigin()
{
    if (m_view)
        m_sceneOrigin = m_view->mapFromScene(QPointF(0, 0));
}

} // namespace ZanSystem
