#pragma once

#include <QGraphicsView>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QPainter;

namespace ZanSystem {

// Ticks of a ruler: the step between numbered ticks, the first of them
// and the number of parts between two (2 or 5).
struct RulerStep
{
    double step;
    double first;
    int subdivision;
};

// The smallest step of 1, 2 or 5 times a power of ten not below `minStep`,
// and the tick at or before `start` (or after it, with `after`).
RulerStep calculStep(double start, double minStep, bool after);
// Decimals the numbers of that step show.
int stepDecimals(double step);
// Ruler geometry shared by both orientations.
namespace RulerMetrics {
constexpr int kCacheMargin = 500; // px beyond each end of the ruler
constexpr int kMarkLength = 15; // px, a numbered tick
constexpr int kMiddleTick = 7; // px
constexpr int kEvenTick = 5; // px
constexpr int kShortTick = 3; // px
constexpr int kNumberPixelSize = 9; // px
// Numbered ticks a redraw draws at most; a sane mapping needs far fewer.
constexpr int kMaxTicks = 10000;
// Length of minor tick k (1 to 9) of a step with that subdivision.
int minorTickLength(int k, int subdivision);
}

// Base of the rulers along a document view; the view drives them.
class DocRuler : public QWidget
{
    Q_OBJECT
public:
    explicit DocRuler(QWidget* parent = nullptr, QGraphicsView* view = nullptr);

    virtual void scroll(int dx, int dy);
    // Redraws from the view's mapping; `invalidate` repaints the widget too.
    virtual void update(bool invalidate);
    virtual void setView(QGraphicsView* view);

    int cacheOffset() const { return m_offset; }
    int markPosition() const { return m_mark; }
    const QPixmap& cache() const { return m_cache; }

public slots:
    void updateCursor(bool allPress);

protected:
    bool event(QEvent* event) override;
    // The marker program has its own units per axis and the option cursor.
    static bool markerProgram();
    // Moves the cache window by `d` px along a ruler `extent` long whose cache
    // is `cacheExtent` long; redraws from the margin once it runs off the cache.
    void scrollCache(int d, int extent, int cacheExtent);
    // Clears the cache and sets the pen and font the ticks are drawn with.
    void beginCachePaint(QPainter& painter);

    // Null once the view is gone, whichever of the two goes first.
    QPointer<QGraphicsView> m_view;
    QPixmap m_cache;
    int m_offset = RulerMetrics::kCacheMargin;
    int m_mark = -1;
};

} // namespace ZanSystem
