/*
 * Places number labels beside points of a scene and keeps those written after their point at a
 * constant pixel distance while the view zooms. numberPoints creates the labels, adds them to the
 * scene and records them in m_items, and onViewZoomChanged repositions them from the point stored
 * in each. Scene and highlighter can both delete a label, so a label reports its own destruction
 * through forgetLabel, while stopHighlight cuts that link before it deletes.
 */
#include "ItemHighlighter.h"

#include "DocumentScene.h"
#include "DocumentView.h"
#include "SettingsKeys.h"

#include "Utility.h"

#include <QBrush>
#include <QFont>
#include <QGraphicsSimpleTextItem>
#include <QSettings>

namespace ZanSystem {

namespace {

const int kKeyPosition = int(Utility::crc32("point_pos"));
const int kLabelPixelSize = 10; // px
const double kGapAfter = 5; // px
const char* const kDefaultSnapColor = "deepskyblue";

// A label; tells its highlighter when it goes, whoever deletes it.
class TextItem : public QGraphicsSimpleTextItem
{
public:
    TextItem(const QString& text, ItemHighlighter* owner) : QGraphicsSimpleTextItem(text), m_owner(owner) {}
    ~TextItem() override
    {
        if (m_owner)
            m_owner->forgetLabel(this);
    }
    // Cuts the link to the highlighter, so that the destructor no longer calls back into its list.
    void release() { m_owner = nullptr; }

private:
    ItemHighlighter* m_owner;
};

QColor snapColor()
{
    const QVariant stored = QSettings().value(_VIEW_SNAPE_COLOR, QColor(kDefaultSnapColor));
    return stored.canConvert<QColor>() ? stored.value<QColor>() : QColor();
}

} // namespace

ItemHighlighter::ItemHighlighter() = default;

ItemHighlighter::~ItemHighlighter()
{
    // Labels still in a scene hold a pointer to this object, so they must go before it does.
    stopHighlight();
}

void ItemHighlighter::numberPoints(DocumentView* view, const QListEx<GeoPoint2D>& points, bool before)
{
    QListEx<std::pair<GeoPoint2D, int>> numbered;
    int n = 0;
    for (const GeoPoint2D& p : points)
        numbered.append(std::make_pair(p, ++n));
    numberPoints(view, numbered, before);
}

void ItemHighlighter::numberPoints(DocumentView* view, const QListEx<std::pair<GeoPoint2D, int>>& points,
                                   bool before)
{
    if (!view)
        return;
    // Dropping earlier connections first keeps repeated calls from stacking up, which would run
    // the slot several times per zoom step.
    view->disconnect(this);
    connect(view, SIGNAL(zoomChanged(double)), this, SLOT(onViewZoomChanged()));
    const std::pair<double, double> scale = view->getScale();
    DocumentScene* scene = view->scene();
    for (const auto& entry : points) {
        const GeoPoint2D& p = entry.first;
        auto* label = new TextItem(QString::number(entry.second), this);
        label->setBrush(QBrush(snapColor(), Qt::SolidPattern));
        QFont font;
        font.setPixelSize(kLabelPixelSize);
        label->setFont(font);
        label->setFlag(QGraphicsItem::ItemIgnoresTransformations);
        label->setZValue(DocumentScene::kTopMostZValue);
        // The label ignores the view's transformation, so its box is in pixels and must be divided
        // by the scale to give scene units. At a scale of 2, the gap of 5 px becomes 2.5 units.
        const QRectF box = label->boundingRect();
        if (before) {
            label->setPos(p.x() - box.width() / scale.first, p.y() + box.height() / scale.second);
        } else {
            label->setPos(p.x() + kGapAfter / scale.first, p.y() + box.height() / scale.second);
            // The stored point marks the label as one that follows the zoom; labels placed before
            // their point carry none and are left where they are.
            label->setData(kKeyPosition, QPointF(p.x(), p.y()));
        }
        if (scene)
            scene->addItem(label);
        m_items.append(label);
    }
}

void ItemHighlighter::stopHighlight()
{
    // The loop runs over a copy with the member list already empty, so nothing that happens during
    // deletion can disturb the iteration.
    const QList<QGraphicsItem*> items = m_items;
    m_items.clear();
    for (QGraphicsItem* item : items) {
        static_cast<TextItem*>(item)->release();
        delete item;
    }
}

void ItemHighlighter::forgetLabel(QGraphicsItem* label)
{
    m_items.removeAll(label);
}

void ItemHighlighter::onViewZoomChanged()
{
    auto* view = qobject_cast<DocumentView*>(sender());
    if (!view)
        return;
    const std::pair<double, double> scale = view->getScale();
    DocumentScene* scene = view->scene();
    bool any = false;
    for (QGraphicsItem* item : m_items) {
        // Labels outside this view's current scene are neither moved nor counted as a reason to
        // keep listening.
        if (!scene || item->scene() != scene)
            continue;
        any = true;
        const QVariant stored = item->data(kKeyPosition);
        if (!stored.isValid())
            continue;
        const QPointF p = stored.toPointF();
        item->setPos(p.x() + kGapAfter / scale.first, p.y() + item->boundingRect().height() / scale.second);
    }
    // With no label left in the scene the slot has nothing to do, so it unsubscribes; the next
    // numberPoints call connects again.
    if (!any)
        view->disconnect(this);
}

} // namespace ZanSystem
