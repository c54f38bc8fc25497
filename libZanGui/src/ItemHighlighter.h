#pragma once

#include "GeoPoint2D.h"
#include "QListEx.h"

#include <QGraphicsItem>
#include <QList>
#include <QObject>

#include <utility>

namespace ZanSystem {

class DocumentView;

// Writes numbers beside points of a view's scene; owns its labels.
class ItemHighlighter : public QObject
{
    Q_OBJECT
public:
    ItemHighlighter();
    ~ItemHighlighter() override;

    // Numbers the points 1, 2, 3 ... in list order.
    void numberPoints(DocumentView* view, const QListEx<GeoPoint2D>& points, bool before);
    // Labels placed before their point end at it; those after it follow the zoom.
    void numberPoints(DocumentView* view, const QListEx<std::pair<GeoPoint2D, int>>& points, bool before);
    void stopHighlight();

    const QList<QGraphicsItem*>& labels() const { return m_items; }
    // A label going with its scene leaves the list.
    void forgetLabel(QGraphicsItem* label);

private slots:
    void onViewZoomChanged();

private:
    QList<QGraphicsItem*> m_items;
};

} // namespace ZanSystem
