/*
 * Shows rich text on one line and, where its plain form is wider than the label, rebuilds it from
 * a shortened copy with an ellipsis. setText keeps no full copy of its own. resizeEvent goes
 * through telescopic, which feeds the tool tip back into setText, so text that is to survive a
 * resize must also be set as the tool tip.
 */
#include "ZanLabel.h"

#include "Utility.h"

#include <QFontMetrics>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QTextDocument>

namespace ZanSystem {

namespace {
const int kMinimumWidth = 1;  // px
const int kMaximumHeight = 20; // px
const QString kEllipsis = QStringLiteral("...");
const QString kLineBreak = QStringLiteral("<br>");
const QChar kJoin = QLatin1Char('$');
} // namespace

ZanLabel::ZanLabel() : QLabel(nullptr)
{
    setMinimumWidth(kMinimumWidth);
    setMaximumHeight(kMaximumHeight);
    setWordWrap(false);
}

void ZanLabel::setText(const QString& text)
{
    if (text.isEmpty()) {
        QLabel::setText(text);
        return;
    }
    const int w = width();
    QTextDocument document;
    document.setHtml(text);
    const QString plain = document.toPlainText();
    const QFontMetrics metrics(font());
    // Measured without the tags, since they take no room on screen; text that fits keeps its
    // markup.
    if (metrics.horizontalAdvance(plain) <= w) {
        QLabel::setText(text);
        return;
    }
    const QStringList runs = text.split(QRegularExpression(QStringLiteral("<[^>]*>")), Qt::SkipEmptyParts);
    const QString elided = metrics.elidedText(plain, Qt::ElideRight, w);
    QStringList parts = runs.join(kJoin).left(qMax(0, elided.length() - 3)).split(kJoin, Qt::KeepEmptyParts);
    parts.last() += kEllipsis;
    // toHtml gets an even number of parts: three are padded with an empty fourth.
    if (parts.size() % 2 == 1)
        parts.append(QString());
    QString html = toHtml(parts);
    html.remove(kLineBreak, Qt::CaseSensitive);
    QLabel::setText(html);
}

void ZanLabel::telescopic(int)
{
    QString text = toolTip();
    text.remove(kLineBreak, Qt::CaseSensitive);
    setText(text);
}

void ZanLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    telescopic(event->size().width());
}

} // namespace ZanSystem
