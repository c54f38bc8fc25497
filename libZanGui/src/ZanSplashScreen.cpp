/*
 * Paints the product name and build number over the start-up picture and closes the window by
 * timer. show() starts the timer and asks for a repaint; painting then reaches drawContents, which
 * hands over to the static drawProductInfo. That method takes its texts from the running
 * application object and uses empty ones when there is none.
 */
#include "ZanSplashScreen.h"

#include "ZanCoreApplication.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QTimer>

namespace ZanSystem {

namespace {

const char* const kPicture = ":/images/splashscreen.png";
const int kDefaultDisplayTime = 5000; // ms
const double kOpacity = 0.9;
const double kTextOpacity = 0.8;
const double kFontScale = 1.2;
const int kBoldWeight = 75;
const int kLineStepExtra = 5;  // pt added to the font size for a small line
const int kNameLeft = 141;     // px
const int kNameTop = 113;      // px
const int kNameBottomGap = 123; // px below the large font's size
const int kBuildLeft = 25;     // px
const int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter;

} // namespace

ZanSplashScreen::ZanSplashScreen(QWidget* parent)
    : ZanSplashScreen(parent, QPixmap(QString::fromLatin1(kPicture)), Qt::WindowStaysOnTopHint)
{
}

ZanSplashScreen::ZanSplashScreen(QWidget* parent, const QPixmap& pixmap, Qt::WindowFlags flags)
    : QSplashScreen(parent, pixmap, flags), m_displayTime(kDefaultDisplayTime)
{
    setWindowOpacity(kOpacity);
}

void ZanSplashScreen::show()
{
    // The time is read once here, so m_displayTime has to be set before show().
    QTimer::singleShot(m_displayTime, this, &QWidget::close);
    QSplashScreen::show();
    // The empty message adds no text; the call makes the splash screen repaint itself.
    showMessage(QString(), Qt::AlignLeft, Qt::black);
}

void ZanSplashScreen::drawContents(QPainter* painter)
{
    drawProductInfo(this, painter);
}

void ZanSplashScreen::drawProductInfo(QWidget* widget, QPainter* painter)
{
    const int w = widget->width();
    QFont font = QApplication::font();
    font.setWeight(kBoldWeight);
    font.setPointSizeF(kFontScale * font.pointSize());
    font.setFamily(QStringLiteral("TIMES NEW ROMAN"));
    painter->setFont(font);
    painter->setOpacity(kTextOpacity);
    QPen pen = painter->pen();
    pen.setColor(Qt::white);
    pen.setWidth(0);
    painter->setPen(pen);

    // With a 10 pt application font, font becomes 12 pt, lineStep 17 and p2 24. The name's box
    // then ends at y = 147, a second line takes 147 to 164, and the build number 181 to 198.
    const int lineStep = font.pointSize() + kLineStepExtra;

    const ZanCoreApplication* app = ZanCoreApplication::instance();
    const QString shortName = app ? app->applicationShortName() : QString();
    QString name = app ? app->fullName() : QString();
    // Words before the short name are cut: "Big Foo Pro" with the short name "Foo" becomes "Foo
    // Pro". A short name that is not found gives -1 and leaves the name whole.
    const int at = shortName.isEmpty() ? 0 : name.indexOf(shortName, 0, Qt::CaseSensitive);
    if (at > 0)
        name.remove(0, at);
    QString secondLine;
    const QStringList parts = name.split(QLatin1Char('('));
    // The bracketed part moves to a line of its own; text from a second "(" onwards is not drawn.
    if (parts.size() >= 2) {
        name = parts.at(0);
        secondLine = QLatin1Char('(') + parts.at(1);
    }

    QFont large = font;
    large.setPointSizeF(font.pointSizeF() * 2);
    painter->setFont(large);
    const QFontMetrics largeMetrics(large);
    const int p2 = large.pointSize();
    painter->drawText(QRect(QPoint(kNameLeft, kNameTop), QPoint(w, p2 + kNameBottomGap)), kTextFlags, name);
    // Indents the second line by the short name's width, so it starts below the word that follows
    // it.
    const int x2 = largeMetrics.horizontalAdvance(shortName + QLatin1Char(' '));
    painter->setFont(font);

    int bottom = p2 + kNameBottomGap;
    if (!secondLine.isEmpty()) {
        painter->drawText(QRect(QPoint(kNameLeft + x2, bottom), QPoint(w, bottom + lineStep)), kTextFlags, secondLine);
        bottom += lineStep;
    }
    const QString build = tr("build %1").arg(app ? app->buildNumber() : QString());
    painter->drawText(QRect(QPoint(kBuildLeft, bottom + lineStep), QPoint(w, bottom + 2 * lineStep)), kTextFlags, build);
}

} // namespace ZanSystem
