/*
 * Drives each small widget as a user would, by clicks, keys, typed text and resizes, and reads
 * back its state, text or painted pixels. Some tests emit a signal or call a conversion method
 * directly where no real input is needed. The spin box and splash screen tests change process-wide
 * state, the default locale and the application's names, so that state has to be in place before
 * the widget is built or painted. The dock test goes through the application's settings to check
 * that a minimised panel comes back minimised.
 */
#include "TestSupport.h"

#include "DockTitleWidget.h"
#include "ExculusiveGroupBox.h"
#include "ZanDoubleSpinBox.h"
#include "ZanLabel.h"
#include "ZanSplashScreen.h"

#include "ZanCoreApplication.h"
#include "ZanLocale.h"

#include <QDockWidget>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QSettings>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace ZanSystem;

TEST(ExculusiveGroupBoxTest, BehavesLikeRadioButtons)
{
    QWidget parent;
    auto* a = new ExculusiveGroupBox(&parent);
    auto* b = new ExculusiveGroupBox(&parent);
    auto* plain = new QGroupBox(&parent);
    // Qt turns a group box on when it is made checkable, so both start checked and their states
    // are set explicitly below.
    for (QGroupBox* g : {static_cast<QGroupBox*>(a), static_cast<QGroupBox*>(b)})
        g->setCheckable(true);
    a->setChecked(true);
    b->setChecked(false);
    // The plain QGroupBox has the same parent but is left out of the group.
    EXPECT_EQ(a->queryGroupList(), (QList<QGroupBox*>{a, b}));
    EXPECT_EQ(b->queryCheckedButton(), a);
    // setChecked does not emit clicked, so the test emits it by hand to stand for the mouse.
    emit a->clicked(false); // clicking the checked box
    EXPECT_TRUE(a->isChecked());
    // For a moment both boxes are set; the clicked signal is what must leave b as the only checked
    // one.
    b->setChecked(true);
    emit b->clicked(true);
    EXPECT_FALSE(a->isChecked());
    EXPECT_TRUE(b->isChecked());
    EXPECT_FALSE(plain->isCheckable());

    // Without a parent there are no siblings to search, yet a click that unchecked the box still
    // turns it on again.
    ExculusiveGroupBox orphan;
    orphan.setCheckable(true);
    orphan.setChecked(false);
    emit orphan.clicked(false);
    EXPECT_TRUE(orphan.isChecked());
    EXPECT_TRUE(orphan.queryGroupList().isEmpty());

    QWidget single;
    auto* only = new ExculusiveGroupBox(&single);
    only->setCheckable(true);
    only->setChecked(true);
    emit only->clicked(false);
    EXPECT_TRUE(only->isChecked());
    // A box alone in its parent reports no checked button even though it is checked itself.
    EXPECT_EQ(only->queryCheckedButton(), nullptr);
}

TEST(ZanLabelTest, ElidesRichTextAndReShortensFromItsToolTip)
{
    ZanLabel label;
    // Shown first because Qt holds back resize events for a hidden widget, and the shortening
    // follows the resize.
    label.show();
    label.resize(400, 20);
    const QString shortText = QStringLiteral("Pick <b>a point</b>");
    label.setText(shortText);
    EXPECT_EQ(label.text(), shortText);
    label.resize(60, 20);
    EXPECT_TRUE(label.text().isEmpty()); // no tool tip: a timed line empties
    // The label is empty by now, so whatever appears after the next resize can only have come from
    // the tool tip.
    const QString longText = QStringLiteral("Pick <b>the first point of the seam line</b> and then the second");
    label.setToolTip(longText);
    label.resize(200, 20);
    // The cut may fall inside the bold run, which then has to be closed after the dots, or outside
    // it.
    EXPECT_TRUE(label.text().endsWith(QStringLiteral("...")) || label.text().endsWith(QStringLiteral("...</b>")))
        << label.text().toStdString();
    EXPECT_TRUE(label.text().startsWith(QStringLiteral("Pick <b>"))) << label.text().toStdString();
    EXPECT_FALSE(label.text().contains(QStringLiteral("second")));
}

TEST(ZanDoubleSpinBoxTest, SuffixPercentSwitchesTheMode)
{
    ZanDoubleSpinBox box;
    box.setRange(-1000, 1000);
    box.setSuffix(QStringLiteral("%"));
    // In percent mode the value is a fraction, so 0.125 stands for 12.5 percent. The sign is
    // removed from the expected text because the suffix already shows it.
    EXPECT_EQ(box.textFromValue(0.125), ZanLocale().formatPercentage(0.125, 2).remove(QLatin1Char('%')));
    EXPECT_DOUBLE_EQ(box.valueFromText(QStringLiteral("50")), 0.5);
    box.setSuffix(QString());
    EXPECT_EQ(box.textFromValue(12.5), ZanLocale().formatLength(12.5, 2));
    int pos = 0;
    QString text = QStringLiteral("garbage");
    // Validation lets anything through, so bad text is dealt with only when it is interpreted,
    // where it becomes 0.
    EXPECT_EQ(box.validate(text, pos), QValidator::Acceptable);
    box.findChild<QLineEdit*>()->setText(QStringLiteral("garbage"));
    box.interpretText();
    EXPECT_DOUBLE_EQ(box.value(), 0.0);
}

// What the box shows in the user's locale it reads back on Enter, and a
// value typed in that locale's form is taken; in both modes.
TEST(ZanDoubleSpinBoxTest, KeepsItsValueInTheUsersLocale)
{
    // The grouping marks are the trap: "1.500" is 1500 in German but 1.5 if read with a point as
    // the decimal sign. In percent mode 12.5 shows as 1250 percent, and a typed 37,5 gives 0.375.
    const struct {
        const char* locale;
        const char* lengthShown;
        const char* lengthTyped;
        const char* percentShown;
        const char* percentTyped;
    } cases[] = {
        {"de_DE", "1.500", "2.000,5", "1.250", "37,5"},
        {"en_US", "1,500", "2,000.5", "1,250", "37.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // Declared before the box, so the locale is in force when the box is built and outlives
        // it.
        const ZanTest::DefaultLocale locale(c.locale);
        ZanDoubleSpinBox box;
        box.setRange(-100000, 100000);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        QLineEdit* edit = box.findChild<QLineEdit*>();
        // A null argument types nothing, so Return makes the box read back its own text. Typed
        // text needs the suffix added because setText replaces the whole line.
        const auto enter = [&](const char* typed) {
            if (typed)
                edit->setText(QString::fromUtf8(typed) + box.suffix());
            QTest::keyClick(&box, Qt::Key_Return);
        };

        box.setValue(1500.0);
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.lengthShown));
        enter(nullptr);
        EXPECT_EQ(box.value(), 1500.0) << "saved unchanged";
        enter(c.lengthTyped);
        EXPECT_EQ(box.value(), 2000.5);

        // Switches the same box to fractions; the value is set afresh because the old one was a
        // length.
        box.setSuffix(QStringLiteral("%"));
        box.setValue(12.5);
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.percentShown) + QStringLiteral("%"));
        enter(nullptr);
        EXPECT_EQ(box.value(), 12.5) << "saved unchanged";
        enter(c.percentTyped);
        EXPECT_EQ(box.value(), 0.375);
    }
}

TEST(DockTitleWidgetTest, MinimiseRestoreAndSavedState)
{
    QMainWindow window;
    auto* dock = new QDockWidget(QStringLiteral("Pieces"), &window);
    auto* content = new QWidget(dock);
    // The content's object name becomes part of the settings key checked below.
    content->setObjectName(QStringLiteral("pieces"));
    dock->setWidget(content);
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    auto* title = new DockTitleWidget(content, dock);
    dock->setTitleBarWidget(title);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* min = title->findChild<QToolButton*>(QStringLiteral("buttonMin"));
    auto* max = title->findChild<QToolButton*>(QStringLiteral("buttonMax"));
    // Taken before minimising, as the size the dock must return to.
    const QSize before = dock->size();
    min->click();
    EXPECT_TRUE(content->isHidden());
    EXPECT_TRUE(min->isHidden());
    EXPECT_FALSE(max->isHidden());
    // Saved while minimised; the dock is then opened again so that restoreState has something to
    // change.
    title->saveState();
    EXPECT_TRUE(QSettings().value(QStringLiteral("dock_state/pieces/is_min")).toBool());
    max->click();
    EXPECT_FALSE(content->isHidden());
    EXPECT_EQ(dock->size(), before);
    title->restoreState();
    EXPECT_TRUE(content->isHidden());
    title->findChild<QToolButton*>(QStringLiteral("buttonClose"))->click();
    EXPECT_FALSE(dock->isVisible());
}

namespace {

// Bounding box of the light pixels in a band of rows.
QRect lightPixels(const QImage& image, int top, int bottom)
{
    // Starts as a null rectangle, which adds nothing to a union. The first light pixel sets the
    // box, and a band without any returns an invalid rectangle.
    QRect box;
    // The band is clipped to the image, so callers may pass rows beyond its edges.
    for (int y = qMax(0, top); y <= qMin(image.height() - 1, bottom); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) > 100)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST(ZanSplashScreenTest, LinesLieInTheirRectangles)
{
    ZanCoreApplication* app = ZanCoreApplication::instance();
    const QString savedName = app->applicationName();
    const QString savedVersion = app->applicationVersion();
    app->setApplicationShortName(QStringLiteral("Vantrel"));

    // Repeats the font steps of the splash screen so that the expected positions follow the
    // machine's default font. With a 9-point font the size becomes 10.8, which rounds to 11, so l
    // is 16; the doubled size 21.6 gives p2 as 22.
    QFont font = QApplication::font();
    font.setWeight(75);
    font.setPointSizeF(1.2 * font.pointSize());
    font.setFamily(QStringLiteral("TIMES NEW ROMAN"));
    const int l = font.pointSize() + 5;
    QFont large = font;
    large.setPointSizeF(font.pointSizeF() * 2);
    const int p2 = large.pointSize();
    // The second line starts to the right of the short name, so its width, with the space, is
    // added to the left edge.
    const int x2 = QFontMetrics(large).horizontalAdvance(QStringLiteral("Vantrel "));

    const struct { const char* name; bool secondLine; } cases[] = {
        {"Maker Vantrel 2.0 (Cutting Room)", true},
        {"Maker Vantrel 2.0", false},
        {"Other Product 2.0", false},
    };
    QList<int> nameEnds;
    for (const auto& c : cases) {
        app->setApplicationName(QString::fromLatin1(c.name));
        app->setApplicationVersion(QString());
        QWidget widget;
        widget.resize(504, 360);
        QImage image(504, 360, QImage::Format_RGB32);
        // On black, the light pixels are those of the painted text.
        image.fill(Qt::black);
        QPainter painter(&image);
        ZanSplashScreen::drawProductInfo(&widget, &painter);
        painter.end();

        const QRect name = lightPixels(image, 113, p2 + 123);
        EXPECT_GE(name.left(), 141) << c.name;
        nameEnds << name.right();
        // Last row of the name lines. With p2 at 22 and l at 16 it is 145, or 161 when there is a
        // second line.
        const int b = p2 + 123 + (c.secondLine ? l : 0);
        const QRect second = lightPixels(image, p2 + 124, b);
        EXPECT_EQ(second.isValid(), c.secondLine) << c.name;
        if (c.secondLine) {
            EXPECT_GE(second.left(), 141 + x2) << c.name;
        }
        // Everything below the name lines belongs to the build line, which must lie between one
        // and two line steps further down: rows 177 to 193 in the 161 case.
        const QRect build = lightPixels(image, b + 1, 359);
        ASSERT_TRUE(build.isValid()) << c.name;
        EXPECT_GE(build.left(), 25);
        EXPECT_GE(build.top(), b + l);
        EXPECT_LE(build.bottom(), b + 2 * l);
    }
    // The maker word is cut before the short name, but not from a name without it.
    EXPECT_NEAR(nameEnds.at(0), nameEnds.at(1), 3);
    EXPECT_GT(nameEnds.at(2), nameEnds.at(1) + 20);
    // The application object is shared by the whole test program, so the names are put back.
    app->setApplicationName(savedName);
    app->setApplicationVersion(savedVersion);
    app->setApplicationShortName(QString());
}

namespace {

struct ShowHideCounter : QObject
{
    int shown = 0;
    int hidden = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++shown;
        else if (event->type() == QEvent::Hide)
            ++hidden;
        // Returning false passes the event on, so the splash screen still handles its own show and
        // hide.
        return false;
    }
};

} // namespace

TEST(ZanSplashScreenTest, ClosesAfterItsDisplayTime)
{
    ZanSplashScreen splash(nullptr);
    EXPECT_EQ(splash.m_displayTime, 5000);
    EXPECT_NEAR(splash.windowOpacity(), 0.9, 0.01);
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(splash.pixmap().size(), QSize(504, 360));
    // Shortened before show() so that the test need not wait five seconds.
    splash.m_displayTime = 30;
    // Showing it paints and runs events, so on a loaded machine the display
    // time may be over before show() returns: it is seen through its events.
    ShowHideCounter seen;
    splash.installEventFilter(&seen);
    splash.show();
    EXPECT_EQ(seen.shown, 1);
    // The limit is far above 30 ms to leave room for a slow machine.
    EXPECT_TRUE(ZanTest::waitFor([&] { return !splash.isVisible(); }, 3000));
    EXPECT_EQ(seen.hidden, 1);
}
