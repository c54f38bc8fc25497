/*
 * Holds what both rulers share: the choice of the tick step, the window over the cached picture
 * and the cursor. A ruler gets its step from calculStep() and its painter from beginCachePaint(),
 * and has to end that painter itself; scrollCache() calls the virtual update() when the cache runs
 * out.
 */
#include "DocRuler.h"

#include "KeyboardMonitor.h"
#include "ZanCoreApplication.h"
#include "ZanCursor.h"

#include <QEvent>
#include <QPainter>

#include <boost/numeric/conversion/cast.hpp>

#include <cmath>

namespace ZanSystem {

namespace {
// The marker program shows the option cursor over its rulers.
const short kMarkerApp = 2;
}

namespace {
// Below this minimum step the ruler counts in thousandths.
const double kSmallestStep = 0.001;
const int kSmallestExponent = 3;

// Finds the e that brings value times 10^e to at least 1 and below 10: 0.03 gives 2, 25 gives -1.
// NaN and values up to 0.001 give 3. An infinite value makes numeric_cast throw, so the rulers
// rule it out first.
int decimalExponent(double value)
{
    if (!(value > kSmallestStep))
        return kSmallestExponent;
    return boost::numeric_cast<int>(std::ceil(-std::log10(value)));
}
} // namespace

RulerStep calculStep(double start, double minStep, bool after)
{
    const int e = decimalExponent(minStep);
    const double q = minStep * std::pow(10.0, e);
    double base = 10;
    int subdivision = 2;
    if (q == 1.0) {
        base = 1;
    } else if (q <= 2) {
        base = 2;
    } else if (q <= 5) {
        base = 5;
        subdivision = 5;
    }
    // A minStep of 0.03 has q = 3, so base 5 and step 0.05; 25 has q = 2.5 and gives 50.
    const double step = base * std::pow(10.0, -e);
    // fmod() cuts toward zero, hence the correction by sign: with step 5, start 7 gives 5, or 10
    // with after; start -7 gives -10, or -5 with after.
    double first = start - std::fmod(start, step);
    if (start > 0)
        first += step;
    if (!after)
        first -= step;
    return RulerStep{step, first, subdivision};
}

int stepDecimals(double step)
{
    return qMax(decimalExponent(step), 0);
}

int RulerMetrics::minorTickLength(int k, int subdivision)
{
    if (subdivision == 5)
        return k % 2 == 0 ? kEvenTick : kShortTick;
    return k == 5 ? kMiddleTick : kShortTick;
}

DocRuler::DocRuler(QWidget* parent, QGraphicsView* view)
    : QWidget(parent), m_view(view)
{
    if (markerProgram())
        connect(KeyboardMonitor::instance(), &KeyboardMonitor::keyChanged, this, &DocRuler::updateCursor);
}

void DocRuler::scroll(int, int)
{
}

void DocRuler::update(bool)
{
}

void DocRuler::setView(QGraphicsView* view)
{
    m_view = view;
}

void DocRuler::scrollCache(int d, int extent, int cacheExtent)
{
    const int offset = m_offset - d;
    // A 300 px ruler has a 1300 px cache: from offset 500 it can move by 500 either way, and 501
    // redraws.
    const bool fits = d > 0 ? offset >= 0 : cacheExtent >= m_offset + extent - d;
    if (fits) {
        m_offset = offset;
    } else {
        // Set before update(), which places the ticks by it.
        m_offset = RulerMetrics::kCacheMargin;
        update(false);
    }
}

void DocRuler::beginCachePaint(QPainter& painter)
{
    painter.begin(&m_cache);
    painter.fillRect(m_cache.rect(), palette().brush(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    QFont font;
    font.setPixelSize(RulerMetrics::kNumberPixelSize);
    painter.setFont(font);
}

void DocRuler::updateCursor(bool allPress)
{
    if (allPress && KeyboardMonitor::instance()->pressedKeys().count(Qt::Key_Alt))
        setCursor(ZanCursor::option());
    else
        setCursor(Qt::ArrowCursor);
}

bool DocRuler::markerProgram()
{
    return ZanCoreApplication::getCurrentApp() == kMarkerApp;
}

bool DocRuler::event(QEvent* event)
{
    // The old colours are drawn into the cache; repainting the widget is left to the base class.
    if (event->type() == QEvent::PaletteChange)
        update(false);
    return QWidget::event(event);
}

} // namespace ZanSystem
