/*
 * Tests number checking, input validation, change signals, stored geometry and the dimension
 * drawing shared by ZanDialog and SettingsWidget. RangeValidator supplies a configurable range,
 * and TestPage is a small settings page with one editor of each kind. Most tests build a dialog or
 * page on the stack, put editors in it and then drive it through accept(), key clicks or direct
 * calls. Two things outlive a single dialog, the default QLocale and QSettings, so LocaleGuard
 * restores the first and the state test clears its own key before it starts.
 */
#include "TestSupport.h"

#include "SettingsWidget.h"
#include "ZanDialog.h"

#include "DialogState.h"
#include "ZanValidatorBase.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace ZanSystem;

namespace {

// Accepts plain numbers; the range is given.
class RangeValidator : public ZanValidatorBase
{
public:
    // The bounds are inclusive. Passing an edit as parent ties the validator's lifetime to that
    // edit.
    RangeValidator(double bottom, double top, QObject* parent) : ZanValidatorBase(parent), m_bottom(bottom), m_top(top) {}
    // Accepts everything, so the line edit lets any key through and bad text such as "abc" can
    // reach the range check below.
    State validate(QString&, int&) const override { return Acceptable; }
    // Strips commas before parsing, so "1,000" counts as 1000 here whatever the locale says. The
    // first flag tells whether the text is a number, the second whether it also lies in the range;
    // the second is never true without the first.
    QPair<bool, bool> validAndInRange(const QString& text) const override
    {
        QString digits = text;
        digits.remove(QLatin1Char(','));
        bool ok = false;
        const double v = digits.toDouble(&ok);
        return qMakePair(ok, ok && v >= m_bottom && v <= m_top);
    }
    QPair<QString, QString> valueRangeStr() const override
    {
        return qMakePair(QString::number(m_bottom), QString::number(m_top));
    }
    QPair<double, double> valueRange() const override { return qMakePair(m_bottom, m_top); }

private:
    double m_bottom;
    double m_top;
};

// QObject::receivers() is protected, so a subclass is needed to count the connections to
// textEdited.
class ProbeEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    int editedReceivers() const { return receivers(SIGNAL(textEdited(QString))); }
};

// The constructor loads the values first and connects afterwards, so the initial fill cannot raise
// modified(). The group box is not checkable when the signals are connected, which a later test
// relies on.
class TestPage : public SettingsWidget
{
public:
    explicit TestPage(QWidget* parent = nullptr) : SettingsWidget(parent)
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(edit = new QLineEdit(this));
        layout->addWidget(box = new QCheckBox(this));
        layout->addWidget(spin = new QSpinBox(this));
        layout->addWidget(group = new QGroupBox(this));
        reload();
        connectModifiedSignals();
    }
    void applyChanges() override {}
    // Writes fixed values, so a second call sets what is already there and the check box and spin
    // box emit nothing. QLineEdit::setText() does not emit textEdited either.
    void reload() override
    {
        edit->setText(QStringLiteral("12"));
        box->setChecked(true);
        spin->setValue(5);
    }
    QLineEdit* edit;
    QCheckBox* box;
    QSpinBox* spin;
    QGroupBox* group;
};

// Installs a US English default locale with the given number options and puts the earlier default
// back at scope end. A test that left its locale behind would change number parsing in the tests
// after it.
struct LocaleGuard
{
    // A default-constructed QLocale is a copy of the current default, so this member captures the
    // old one before the constructor body replaces it.
    QLocale saved;
    explicit LocaleGuard(QLocale::NumberOptions options)
    {
        QLocale l(QLocale::English, QLocale::UnitedStates);
        l.setNumberOptions(options);
        QLocale::setDefault(l);
    }
    ~LocaleGuard() { QLocale::setDefault(saved); }
};

// One call of isValidNumber(): the text, the range handed to the validator, and the expected
// verdict and message.
struct CheckCase
{
    const char* text;
    double bottom;
    double top;
    bool valid;
    const char* message;
};

// The wording depends on the bounds. With 2147483647 as top, a bottom of 0 (or one as small as
// 1.1e-16) gives "cannot be negative" and kTinyNonNull gives "cannot be null or negative".
// Lowering the top by one to 2147483646 is enough to get the numeric range text instead.
const CheckCase kCases[] = {
    {"abc", 0, 10, false, "This is not a valid number."},
    {"-1", 0, 2147483647.0, false, "This value cannot be negative."},
    {"-1", 2.220446049250313e-16 / 2, 2147483647.0, false, "This value cannot be negative."},
    {"0", ZanValidatorBase::kTinyNonNull, 2147483647.0, false, "This value cannot be null or negative."},
    {"0", ZanValidatorBase::kTinyNonNull, 2147483646.0, false, "This value is out of expected range (1e-09 to 2.14748e+09)."},
    {"11", 1, 10, false, "This value is out of expected range (1 to 10)."},
    {"5", 1, 10, true, ""},
};

} // namespace

TEST(DialogBases, NumberCheckTableForDialogAndPage)
{
    LocaleGuard locale(QLocale::DefaultNumberOptions);
    ZanDialog dialog;
    TestPage page;
    for (const CheckCase& c : kCases) {
        RangeValidator validator(c.bottom, c.top, nullptr);
        // A marker text, so that the valid row can prove the message is left alone on success
        // rather than cleared.
        QString dialogMessage = QStringLiteral("untouched");
        QString pageMessage = QStringLiteral("untouched");
        EXPECT_EQ(dialog.isValidNumber(QString::fromLatin1(c.text), validator, dialogMessage), c.valid) << c.text;
        EXPECT_EQ(page.isValidNumber(QString::fromLatin1(c.text), validator, pageMessage), c.valid) << c.text;
        const QString expected = c.valid ? QStringLiteral("untouched") : QString::fromLatin1(c.message);
        EXPECT_EQ(dialogMessage, expected) << c.text;
        EXPECT_EQ(pageMessage, expected) << c.text;
    }
}

// The validator itself accepts "1,000", since it removes the comma and 1000 lies in 0 to 5000. A
// refusal can therefore come only from the dialog's own look at the locale's RejectGroupSeparator
// option; the page ignores that option.
TEST(DialogBases, GroupSeparatorRuleAppliesToTheDialogOnly)
{
    RangeValidator validator(0, 5000, nullptr);
    ZanDialog dialog;
    TestPage page;
    QString message;
    {
        LocaleGuard locale(QLocale::RejectGroupSeparator);
        EXPECT_FALSE(dialog.isValidNumber(QStringLiteral("1,000"), validator, message));
        EXPECT_EQ(message, QStringLiteral("This is not a valid number."));
        // Emptied so that the page's call can be seen to write nothing.
        message.clear();
        EXPECT_TRUE(page.isValidNumber(QStringLiteral("1,000"), validator, message));
        EXPECT_TRUE(message.isEmpty());
    }
    LocaleGuard locale(QLocale::DefaultNumberOptions);
    EXPECT_TRUE(dialog.isValidNumber(QStringLiteral("1,000"), validator, message));
}

TEST(ZanDialogTest, MarksTheFirstInvalidEditUntilTheNextUserEdit)
{
    ZanDialog dialog;
    // Masks out the window type bits and compares only the hints, so an extra button such as the
    // context help one would fail here.
    EXPECT_EQ(dialog.windowFlags() & ~Qt::WindowType_Mask,
              Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(&dialog);
    // The hidden and the disabled edit both hold "x", which is no number. They come first, so
    // getting `first` back from doValidateInputs() shows that both are skipped.
    auto* hidden = new ProbeEdit(QStringLiteral("x"), &dialog);
    auto* disabled = new ProbeEdit(QStringLiteral("x"), &dialog);
    auto* container = new QWidget(&dialog);
    auto* first = new ProbeEdit(QStringLiteral("bad"), container);
    auto* inner = new ProbeEdit(QStringLiteral("worse"), first); // a child of the first edit comes after it
    auto* second = new ProbeEdit(QStringLiteral("also bad"), &dialog);
    // The casts give the braced list one element type, without which it could not be deduced. Each
    // validator is owned by its edit.
    for (QLineEdit* e : {static_cast<QLineEdit*>(hidden), static_cast<QLineEdit*>(disabled),
                         static_cast<QLineEdit*>(first), static_cast<QLineEdit*>(inner),
                         static_cast<QLineEdit*>(second)})
        e->setValidator(new RangeValidator(0, 10, e));
    layout->addWidget(hidden);
    layout->addWidget(disabled);
    layout->addWidget(container);
    layout->addWidget(second);
    (new QVBoxLayout(container))->addWidget(first);
    hidden->hide();
    disabled->setEnabled(false);
    dialog.show();
    // The skipping of hidden edits depends on visibility, so the dialog must really be on screen
    // before validating.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    QString message;
    EXPECT_EQ(dialog.doValidateInputs(message), first);
    EXPECT_EQ(message, QStringLiteral("This is not a valid number."));

    QSignalSpy accepted(&dialog, &QDialog::accepted);
    // Accepting twice checks that the mark does not pile up: after both refusals the edit still
    // has one textEdited receiver.
    dialog.accept();
    dialog.accept();
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(first->selectedText(), QStringLiteral("bad"));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("This is not a valid number."));
    EXPECT_EQ(first->editedReceivers(), 1);
    EXPECT_EQ(second->editedReceivers(), 0);

    first->setFocus();
    // A real key press is needed, because setText() does not emit textEdited. The first user edit
    // drops the connection and hides the tool tip, and the next one finds nothing left to drop.
    QTest::keyClick(first, Qt::Key_5);
    EXPECT_EQ(first->editedReceivers(), 0);
    EXPECT_TRUE(ZanTest::waitFor([] { return !QToolTip::isVisible(); }));
    QTest::keyClick(first, Qt::Key_Backspace);
    EXPECT_EQ(first->editedReceivers(), 0);

    // Both edits must become valid, since `inner` comes right after `first` and would otherwise be
    // the next one to block accept().
    first->setText(QStringLiteral("5"));
    inner->setText(QStringLiteral("5"));
    EXPECT_FALSE(dialog.validateInput(second));
    EXPECT_TRUE(dialog.validateInput(hidden));
    EXPECT_TRUE(dialog.validateInput(disabled));
    second->setText(QStringLiteral("7"));
    dialog.accept();
    EXPECT_EQ(accepted.count(), 1);
}

// connectModifiedSignals() works on the editors that exist, and the group boxes that are
// checkable, at the moment of the call. Anything added or made checkable later stays unconnected.
TEST(ZanDialogTest, ConnectsEditorsPresentAtTheCall)
{
    ZanDialog dialog;
    auto* edit = new QLineEdit(&dialog);
    auto* check = new QCheckBox(&dialog);
    auto* plainGroup = new QGroupBox(&dialog);
    auto* checkableGroup = new QGroupBox(&dialog);
    checkableGroup->setCheckable(true);
    dialog.connectModifiedSignals();
    auto* late = new QCheckBox(&dialog);
    plainGroup->setCheckable(true);
    QSignalSpy changed(&dialog, &ZanDialog::valueChanged);
    edit->setText(QStringLiteral("set by code"));
    EXPECT_EQ(changed.count(), 0);
    QTest::keyClick(edit, Qt::Key_A);
    check->toggle();
    checkableGroup->setChecked(false);
    // One each from the key press, the check box and the checkable group; the setText() before
    // them counted nothing.
    EXPECT_EQ(changed.count(), 3);
    late->toggle();
    // setCheckable(true) leaves a group box checked, so this does toggle it, yet the count stays
    // at 3.
    plainGroup->setChecked(false);
    EXPECT_EQ(changed.count(), 3);
}

TEST(SettingsWidgetTest, ReloadRaisesNoModifiedAndOnlyValidatedEditsCount)
{
    TestPage page;
    QSignalSpy modified(&page, &SettingsWidget::modified);
    page.reload();
    EXPECT_EQ(modified.count(), 0);
    page.box->toggle();
    EXPECT_EQ(modified.count(), 1);
    // The group became checkable after the constructor had connected the signals, so its toggle
    // does not count.
    page.group->setCheckable(true);
    page.group->setChecked(false);
    EXPECT_EQ(modified.count(), 1);

    page.show();
    QString message;
    // The edit has no validator yet, so its text is not checked at all.
    EXPECT_EQ(page.validateInputs(message), nullptr);
    page.edit->setValidator(new RangeValidator(0, 10, page.edit));
    page.edit->setText(QStringLiteral("12"));
    EXPECT_EQ(page.validateInputs(message), page.edit);
    EXPECT_EQ(message, QStringLiteral("This value is out of expected range (0 to 10)."));
    // Validating a page only reports the edit; it does not move the focus there.
    EXPECT_FALSE(page.edit->hasFocus());
    page.edit->setEnabled(false);
    EXPECT_EQ(page.validateInputs(message), nullptr);
}

TEST(ZanDialogTest, StateIsStoredOnAcceptOnlyAfterLoading)
{
    const QString key = QStringLiteral("dialog_state/StateDialog/geometry");
    // A key left by an earlier run would make the first check below fail.
    QSettings().remove(key);
    {
        ZanDialog dialog;
        dialog.setObjectName(QStringLiteral("StateDialog"));
        dialog.show();
        dialog.accept();
        EXPECT_FALSE(QSettings().contains(key));
    }
    {
        ZanDialog dialog;
        dialog.setObjectName(QStringLiteral("StateDialog"));
        // Loading is what switches storing on, even when nothing has been stored yet. The object
        // name selects the settings key, so it has to be set first.
        dialog.loadPreviousState();
        dialog.resize(321, 234);
        dialog.show();
        dialog.accept();
        EXPECT_TRUE(QSettings().contains(key));
    }
    ZanDialog restored;
    restored.setObjectName(QStringLiteral("StateDialog"));
    EXPECT_TRUE(DialogState::instance()->restorePreviousState(restored));
    EXPECT_EQ(restored.size(), QSize(321, 234));
    ZanDialog unknown;
    unknown.setObjectName(QStringLiteral("NeverStored"));
    EXPECT_FALSE(DialogState::instance()->restorePreviousState(unknown));
}

// Draws onto a white image and samples single pixels. The painter's origin sits at (10, 20), so
// the line runs along y = 0 with room for the end marks on both sides.
TEST(ZanDialogTest, DrawLinearDimPaintsSevenLinesInItsColour)
{
    const QRgb colour = qRgb(183, 57, 215);
    auto paint = [](int length) {
        QImage image(80, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(10, 20);
        // The pen is compared afterwards, as the drawing must leave the caller's painter as it
        // found it.
        const QPen before = painter.pen();
        ZanDialog::drawLinearDim(painter, length);
        EXPECT_EQ(painter.pen(), before);
        painter.end();
        return image;
    };
    const QImage image = paint(50);
    // Converts drawing coordinates to image ones: at(48, -2) reads pixel (58, 18).
    auto at = [&](int x, int y) { return image.pixel(10 + x, 20 + y) == colour; };
    EXPECT_TRUE(at(0, 5) && at(0, -5));   // left end mark
    EXPECT_TRUE(at(2, 2) && at(2, -2));   // left arrow head
    EXPECT_TRUE(at(25, 0));               // dimension line
    EXPECT_TRUE(at(48, -2) && at(48, 2)); // right arrow head
    EXPECT_TRUE(at(50, 5) && at(50, -5)); // right end mark
    EXPECT_FALSE(at(25, 5));
    EXPECT_FALSE(at(60, 0));
    // A zero or negative length must draw nothing, not even the end marks.
    for (int length : {0, -5}) {
        const QImage blank = paint(length);
        QImage white(blank.size(), blank.format());
        white.fill(Qt::white);
        EXPECT_EQ(blank, white) << length;
    }
}
