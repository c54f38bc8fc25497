/*
 * Draws a text box that stands above its position. rect() measures the text, boundingRect() adds
 * the frame around it, and paint() uses both, so the margins must stay consistent between them.
 * The item ignores view transformations, which makes all these measures pixels.
 */
#include "InfoTextBoxItem.h"

#include "DocumentScene.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

namespace ZanSystem {

namespace {
// Frame around the text block, in pixels: left, right (with the shadow),
// and the gap between the box and the point it stands on.
const double kLeftMargin = 4;
const double kExtraWidth = 7;
const double kExtraHeight = 3;
const double kTopMargin = 11;
const double kTextLift = 10;
const double kShadowOpacity = 0.2;
}

InfoTextBoxItem::InfoTextBoxItem(const QString& text, Qt::Alignment alignment, QGraphicsItem* parent)
    : QGraphicsItem(parent), m_alignment(alignment), m_text(text)
{
    setFlag(ItemIgnoresTransformations);
    setZValue(DocumentScene::kTopMostZValue);
}

void InfoTextBoxItem::setText(const QString& text)
{
    // Must come before the change, while boundingRect() still gives the old area; otherwise the
    // scene's index goes stale.
    prepareGeometryChange();
    m_text = text;
}

void InfoTextBoxItem::setOffset(const QPointF& offset)
{
    prepareGeometryChange();
    m_offset = offset;
}

QRectF InfoTextBoxItem::rect() const
{
    const QFontMetrics metrics{QFont()};
    // An empty text still splits into one line, so the block keeps one line's height at zero
    // width.
    const QStringList lines = m_text.split(QLatin1Char('\n'));
    double w = 0;
    for (const QString& line : lines)
        w = qMax(w, double(metrics.horizontalAdvance(line)));
    return QRectF(0, 0, w, double(metrics.lineSpacing()) * lines.size());
}

QRectF InfoTextBoxItem::boundingRect() const
{
    const QRectF block = rect();
    const double w = block.width();
    const double h = block.height();
    // A block of 100 by 15 at offset (0, 0) gives (-54, -26, 107, 18), so the box ends 8 pixels
    // above the point.
    return QRectF(m_offset.x() - w / 2 - kLeftMargin, m_offset.y() - h - kTopMargin, w + kExtraWidth,
                  h + kExtraHeight);
}

void InfoTextBoxItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF block = rect();
    const QRectF b = boundingRect();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->eraseRect(b);
    // One pixel smaller than the bounds, which leaves the right and bottom edges to the faint
    // shadow lines.
    painter->drawRect(QRectF(b.x(), b.y(), b.width() - 1, b.height() - 1));
    painter->setOpacity(kShadowOpacity);
    painter->drawLine(QPointF(b.x() + 1, b.y() + b.height()), QPointF(b.x() + b.width(), b.y() + b.height()));
    painter->drawLine(QPointF(b.x() + b.width(), b.y() + 1), QPointF(b.x() + b.width(), b.y() + b.height()));
    painter->setOpacity(1.0);
    // Moves the origin to the block's corner, since rect() starts at (0, 0); the frame above
    // needed the untranslated coordinates.
    painter->translate(m_offset.x() - block.width() / 2, m_offset.y() - block.height() - kTextLift);
    painter->drawText(block, int(m_alignment), m_text);
}

} // namespace ZanSystem
