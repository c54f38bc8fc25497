#pragma once

#include <QGraphicsItem>
#include <QPointF>
#include <QString>

namespace ZanSystem {

// A framed, shadowed text of one or more lines standing above its
// position; its size stays in pixels at every zoom.
class InfoTextBoxItem : public QGraphicsItem
{
public:
    InfoTextBoxItem(const QString& text, Qt::Alignment alignment, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    QString text() const { return m_text; }
    void setText(const QString& text);
    QPointF offset() const { return m_offset; }
    void setOffset(const QPointF& offset);
    // The text block, (0, 0, widest line, line spacing per line).
    QRectF rect() const;

private:
    Qt::Alignment m_alignment;
    QString m_text;
    QPointF m_offset;
};

} // namespace ZanSystem
