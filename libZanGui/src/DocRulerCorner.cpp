/*
 * Keeps one picture together with the two colours it was drawn in, and draws it anew only when the
 * painting corner's palette differs from them.
 */
#include "DocRulerCorner.h"

#include <QPainter>
#include <QPixmap>

namespace ZanSystem {

namespace {
// Built at first use: at namespace scope the pixmap would be constructed before the application
// object that a QPixmap needs.
QPixmap& pix()
{
    static QPixmap picture;
    return picture;
}
QColor& background()
{
    static QColor colour;
    return colour;
}
QColor& foreground()
{
    static QColor colour;
    return colour;
}
} // namespace

DocRulerCorner::DocRulerCorner(QWidget* parent)
    : QWidget(parent)
{
}

void DocRulerCorner::paintEvent(QPaintEvent*)
{
    const QColor base = palette().color(QPalette::Base);
    const QColor text = palette().color(QPalette::Text);
    if (pix().isNull() || background() != base || foreground() != text) {
        background() = base;
        foreground() = text;
        pix() = QPixmap(qMax(width(), 1), qMax(height(), 1));
        pix().fill(base);
        QPainter painter(&pix());
        painter.setPen(text);
        painter.drawLine(0, 0, pix().width(), 0);
        painter.drawLine(pix().width() - 1, 0, pix().width() - 1, pix().height());
    }
    QPainter(this).drawPixmap(0, 0, pix());
}

} // namespace ZanSystem
