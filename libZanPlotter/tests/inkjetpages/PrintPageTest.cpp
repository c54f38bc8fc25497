/*
 * Exercises the plain print preference page the way a user would: load a preference, pick from
 * boxes or type into edits, then look at both the screen and the saved text. The PrintPage fixture
 * wraps one page and reads its output back through InkjetProgGen, so an expectation can be stated
 * on the record as well as on the widgets. The rules covered are those that link controls: speed
 * against quality, which motion factor and cartridge offsets are on screen, and the right margin
 * against the platen. Speed and quality have to be set before an edit is typed into, because
 * choosing either refills fields from the record.
 */
#include "InkjetPagesSupport.h"
#include "TestSupport.h"

#include "Device/Plotter/Generator/Inkjet/InkjetConfigPrefWidgetImpel.h"
#include "Device/Plotter/Generator/Inkjet/InkjetProgGen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

using namespace ZanSystem::Plot;
using namespace InkjetPagesTest;

namespace {

const QString kPlainModel = QStringLiteral("Inkjet Print 160");
const QString kVorkModel = QStringLiteral("VORK-2-180/205");

// Holds one page for one model. Tests build a new fixture for each case, so nothing typed or
// chosen in one case reaches the next.
struct PrintPage
{
    explicit PrintPage(const QString& name = kPlainModel) : page(model(name), PlotterConfig()) {}

    QComboBox* combo(const char* name) { return child<QComboBox>(&page, name); }
    QLineEdit* edit(const char* name) { return child<QLineEdit>(&page, name); }
    QCheckBox* box(const char* name) { return child<QCheckBox>(&page, name); }

    // What a user's choice does: the box changes and says it was activated.
    void choose(const char* name, int index)
    {
        // Qt emits activated() only for a user's action, so setCurrentIndex() alone would not
        // trigger what the page does on a choice. The index is set first because a slot reading
        // the box must find the new value, and both overloads are emitted so that a slot connected
        // to either one runs.
        QComboBox* c = combo(name);
        c->setCurrentIndex(index);
        emit c->activated(index);
        emit c->activated(c->itemText(index));
    }

    // Returns the texts in box order, so one list comparison checks spelling, order and count
    // together.
    QStringList items(const char* name)
    {
        QStringList out;
        QComboBox* c = combo(name);
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }

    // Serialises the page anew on each call and parses the text. The result is what would be saved
    // at that moment; a copy taken earlier does not follow later edits.
    CPrintParaZAN written() { return InkjetProgGen::getMachineParamter(page.toXml()).printSet; }

    InkjetConfigPrefWidgetImpel page;
};

} // namespace

TEST(InkjetPrintPage, FormShowsWhatThePageEditsAndHidesTheRest)
{
    PrintPage p;
    // Needed for the isVisible() checks further down: a child of a page that was never shown is
    // not visible, whatever its own state.
    p.page.show();
    EXPECT_EQ(p.page.objectName(), QStringLiteral("InkjetConfigPref"));
    EXPECT_EQ(p.page.windowTitle(), QStringLiteral("Form"));
    QTabWidget* tabs = child<QTabWidget>(&p.page, "tabWidget");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Parameters"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Print Settings"));
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(p.items("carriage_speed_combox"), (QStringList{"Low", "Medium", "High", "UltraHigh"}));
    EXPECT_EQ(p.items("line_quality_combox"), (QStringList{"Draft", "Normal", "Best"}));
    EXPECT_EQ(p.items("x_speed_combox"), (QStringList{"Low", "Medium", "High"}));
    EXPECT_EQ(p.items("line_width_combox").size(), 8);
    EXPECT_EQ(child<QPushButton>(&p.page, "buttonPrintTest")->text(), QStringLiteral("Print Test Page"));
    EXPECT_EQ(child<QGroupBox>(&p.page, "groupBox")->title(), QStringLiteral("Cartridge Adjustment"));

    const char* const hidden[] = {"scanning_bu_edit", "scanning_bu", "print_step_edit", "print_step", "cartridge_3",
                                  "cartridge_3_edit", "cartridge_4", "cartridge_4_edit", "groupBox_2", "save_ink_chk",
                                  "x_start_edit", "x_start", "print_pitch", "print_pitch_edit", "automatic_segment",
                                  "automatic_segment_usr"};
    // A hidden field can still carry data. The offsets for cartridges 3 and 4 are in this list and
    // yet are refilled and written along with the visible ones.
    for (const char* name : hidden)
        EXPECT_TRUE(child<QWidget>(&p.page, name)->isHidden()) << name;
    const char* const disabled[] = {"scanning_bu_edit", "print_step_edit", "x_start_edit", "automatic_segment",
                                    "automatic_segment_usr", "save_ink_chk", "print_pitch_edit"};
    for (const char* name : disabled)
        EXPECT_FALSE(child<QWidget>(&p.page, name)->isEnabled()) << name;
    const char* const shown[] = {"carriage_speed_combox", "motion_factor_edit", "x_speed_combox", "x_step_edit",
                                 "line_width_combox", "line_quality_combox", "clean_nozzle_chk", "cartridge_1_edit",
                                 "cartridge_2_edit", "buttonLoadParameter", "buttonPrintTest"};
    // isVisible() needs each ancestor to be shown as well, so none of these controls may sit on
    // the tab that is not in front.
    for (const char* name : shown)
        EXPECT_TRUE(child<QWidget>(&p.page, name)->isVisible()) << name;

    // Every filled edit reads lengths and refuses nothing typed but empty text.
    QLineEdit* margin = p.edit("right_margin_edit");
    ASSERT_NE(margin->validator(), nullptr);
    // validate() takes its text and position by non-const reference, hence the named variables.
    QString empty;
    int pos = 0;
    // Intermediate lets the user clear the field and go on typing, without counting an empty field
    // as a finished entry.
    EXPECT_EQ(margin->validator()->validate(empty, pos), QValidator::Intermediate);
    QString typed = QStringLiteral("6 cm");
    EXPECT_EQ(margin->validator()->validate(typed, pos), QValidator::Acceptable);
}

TEST(InkjetPrintPage, RoundTripKeepsTheRecordWithTheFieldsOffScreen)
{
    for (const QString& name : {kPlainModel, kVorkModel}) {
        SCOPED_TRACE(name.toStdString());
        PrintPage p(name);
        const QString stored = printPreference();
        p.page.setPlotterpreferences(stored);
        // What the reader makes of the stored text is the yardstick, so values with no control on
        // the page are compared too and must survive the round trip.
        CPrintParaZAN expected = InkjetProgGen::getMachineParamter(stored).printSet;
        EXPECT_EQ(fields(p.written()), fields(expected));
        // A second pass changes nothing either.
        p.page.setPlotterpreferences(p.page.toXml());
        EXPECT_EQ(fields(p.written()), fields(expected));
        // Looks into the text itself for two values from the far end of their number series, so an
        // attribute dropped on writing is noticed even if the reader would fill it in.
        EXPECT_EQ(attr(p.page.toXml(), "Cartridge16"), QStringLiteral("161"));
        EXPECT_EQ(attr(p.page.toXml(), "motionFactor12"), QStringLiteral("32"));
    }
}

TEST(InkjetPrintPage, VorkOffersNoUltraHighNorBestAndWritesHighAsThree)
{
    PrintPage vork(kVorkModel);
    EXPECT_EQ(vork.items("carriage_speed_combox"), (QStringList{"Low", "Medium", "High"}));
    EXPECT_EQ(vork.items("line_quality_combox"), (QStringList{"Draft", "Normal"}));
    // printPreference() already has a speed and a quality, and XML forbids the same attribute
    // twice in one element. The base pair is therefore cut out. The patterns include the value and
    // the trailing space, so the added carruageSpeed='3' is left alone.
    vork.page.setPlotterpreferences(printPreference(QStringLiteral("carruageSpeed='3' lineQuality='0'"))
                                        .replace(QStringLiteral("carruageSpeed='1' "), QString())
                                        .replace(QStringLiteral("lineQuality='1' "), QString()));
    // Here the stored 3 stands for the third entry, index 2. On a plain model the same number
    // selects UltraHigh at index 3.
    EXPECT_EQ(vork.combo("carriage_speed_combox")->currentText(), QStringLiteral("High"));
    EXPECT_EQ(attr(vork.page.toXml(), "carruageSpeed"), QStringLiteral("3"));
    // At draft, High shows and writes the fourth factor.
    EXPECT_EQ(shown(vork.edit("motion_factor_edit")), 24);

    // A case-sensitive test: another spelling is a plain model.
    for (const QString& name : {kPlainModel, QStringLiteral("vork-2-180/205")}) {
        PrintPage plain(name);
        EXPECT_EQ(plain.items("carriage_speed_combox").size(), 4);
        plain.choose("carriage_speed_combox", 2);
        EXPECT_EQ(attr(plain.page.toXml(), "carruageSpeed"), QStringLiteral("2"));
    }
}

// The two faster speeds need Draft. When a choice breaks that, the box the user touched keeps its
// new value and the other one gives way: quality drops to Draft, or speed drops to Medium.
TEST(InkjetPrintPage, HighSpeedsGoWithDraftOnly)
{
    // speed and quality are what is stored beforehand, choice is the index picked in the chosen
    // box, and the last two are the state expected in both boxes.
    struct Case
    {
        const char* chosen;
        int speed, quality, choice;
        int expectSpeed, expectQuality;
    };
    const Case cases[] = {
        {"carriage_speed_combox", 1, 1, 2, 2, 0}, // High at Normal: Draft
        {"carriage_speed_combox", 1, 2, 3, 3, 0}, // UltraHigh at Best: Draft
        {"carriage_speed_combox", 0, 1, 1, 1, 1}, // Medium keeps Normal
        {"carriage_speed_combox", 1, 0, 3, 3, 0}, // already Draft
        {"line_quality_combox", 2, 0, 1, 1, 1},   // Normal at High: Medium
        {"line_quality_combox", 3, 0, 2, 1, 2},   // Best at UltraHigh: Medium
        {"line_quality_combox", 2, 0, 0, 2, 0},   // Draft keeps High
        {"line_quality_combox", 1, 1, 2, 1, 2},   // Medium keeps any quality
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chosen) + " " + std::to_string(c.choice));
        PrintPage p;
        // Two attributes are enough, since the rule depends on nothing else in the preference.
        p.page.setPlotterpreferences(QStringLiteral("<preference carruageSpeed='%1' lineQuality='%2'/>")
                                         .arg(c.speed)
                                         .arg(c.quality));
        p.choose(c.chosen, c.choice);
        EXPECT_EQ(p.combo("carriage_speed_combox")->currentIndex(), c.expectSpeed);
        EXPECT_EQ(p.combo("line_quality_combox")->currentIndex(), c.expectQuality);
        const CPrintParaZAN w = p.written();
        // For a plain model the stored number equals the box index, so the same expected value
        // serves the screen and the record.
        EXPECT_EQ(w.carruageSpeed, c.expectSpeed);
        EXPECT_EQ(w.lineQuality, c.expectQuality);
    }
}

// Covers what loading does with an enabled set that is not allowed. With nothing enabled,
// cartridge 2 is switched on, and cartridge 4 is switched off both alone and beside 1 and 2. The
// pairs 1 with 2 and 2 with 3 stay as stored.
TEST(InkjetPrintPage, CartridgeRulesKeepAtLeastOneCartridgeAndAPair)
{
    struct Case
    {
        const char* stored;
        bool boxes[4];
    };
    const Case cases[] = {
        {"Enabled1='false' Enabled2='false' Enabled3='false' Enabled4='false'", {false, true, false, false}},
        {"Enabled4='true'", {false, true, false, false}},
        {"Enabled1='true' Enabled2='true' Enabled4='true'", {true, true, false, false}},
        {"Enabled1='true' Enabled2='true'", {true, true, false, false}},
        {"Enabled2='true' Enabled3='true'", {false, true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        PrintPage p; // boxes 1 and 2 on, from the defaults
        // The loaded state has to replace the one on screen. In the last row cartridge 1 is not
        // named in the text and ends up off, although the page started with it on.
        p.page.setPlotterpreferences(QStringLiteral("<preference %1/>").arg(QLatin1String(c.stored)));
        const QString xml = p.page.toXml();
        for (int i = 0; i < 4; ++i) {
            // Kept in a local so that the pointer from constData() stays valid for the lookup.
            const QByteArray name = "cartridge_" + QByteArray::number(i + 1) + "_combox";
            EXPECT_EQ(p.box(name.constData())->isChecked(), c.boxes[i]) << i + 1;
            EXPECT_EQ(attr(xml, QByteArray("Enabled" + QByteArray::number(i + 1)).constData()),
                      c.boxes[i] ? QStringLiteral("true") : QStringLiteral("false"));
        }
    }
}

TEST(InkjetPrintPage, MotionFactorFollowsTheChosenSpeedOnScreenAndInTheText)
{
    PrintPage p;
    // In this preference a motion factor's value is 20 plus its number, so the figure on screen
    // tells which factor is being edited: 26 is factor 6 and 25 is factor 5.
    p.page.setPlotterpreferences(printPreference()); // Medium, Normal, X speed High
    EXPECT_EQ(shown(p.edit("motion_factor_edit")), 26); // factor 6
    p.choose("carriage_speed_combox", 0);
    EXPECT_EQ(p.edit("motion_factor_edit")->text(), QStringLiteral("25")); // factor 5
    p.edit("motion_factor_edit")->setText(QStringLiteral("9"));
    CPrintParaZAN w = p.written();
    // The typed 9 goes to the factor selected by the current speed, and factor 6, shown earlier,
    // keeps its stored 26.
    EXPECT_EQ(w.motionFactor5, 9);
    EXPECT_EQ(w.motionFactor6, 26);
    EXPECT_EQ(w.motionFactor7, 27); // the X speed chooses nothing

    // Best writes the factor it shows.
    p.choose("line_quality_combox", 2);
    // The refill brings back 25 and not the 9 typed before, so neither typing nor toXml() changes
    // the record that the page refills from.
    EXPECT_EQ(p.edit("motion_factor_edit")->text(), QStringLiteral("25"));
    p.edit("motion_factor_edit")->setText(QStringLiteral("8"));
    w = p.written();
    EXPECT_EQ(w.motionFactor5, 8);
    EXPECT_EQ(w.lineQuality, 2);
}

TEST(InkjetPrintPage, QualityChangeRefillsAllFourCartridgeOffsets)
{
    PrintPage p;
    p.page.setPlotterpreferences(printPreference());
    const char* const edits[] = {"cartridge_1_edit", "cartridge_2_edit", "cartridge_3_edit", "cartridge_4_edit"};
    // Offsets come in groups of four by quality: 1 to 4 for Draft, 5 to 8 for Normal, 9 to 12 for
    // Best. Each stored value is ten times its number plus one, so the fourth edit at Normal shows
    // 81.
    EXPECT_EQ(shown(p.edit(edits[3])), 81); // Cartridge8 at Normal
    p.choose("line_quality_combox", 2);
    // Best starts at Cartridge9, so the edits must read 91, 101, 111 and 121.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(shown(p.edit(edits[i])), (9 + i) * 10 + 1) << edits[i];
    p.edit(edits[2])->setText(QStringLiteral("7"));
    const CPrintParaZAN w = p.written();
    // The third edit at Best stands for Cartridge11. Cartridge7, which the same edit showed at
    // Normal, must not take the typed value.
    EXPECT_EQ(w.Cartridge11, 7);
    EXPECT_EQ(w.Cartridge7, 71);
    // High speed forces Draft: the draft offsets come back.
    p.choose("carriage_speed_combox", 2);
    // Cartridge4 is the fourth Draft offset and holds 41.
    EXPECT_EQ(shown(p.edit(edits[3])), 41);
}

TEST(InkjetPrintPage, WholeNumbersAreWrittenRoundedAndUnreadableEntriesKeepTheRecord)
{
    struct Case
    {
        const char* typed;
        const char* written;
    };
    // Halves round up, so 60.5 gives 61, and "6 cm" is converted to 60 mm. The stored margin is
    // 40, and it is kept for letters, for an empty field and for 1e30, which is far beyond the
    // range of an int.
    const Case cases[] = {{"60.5", "61"}, {"59.4", "59"}, {"6 cm", "60"}, {"abc", "40"}, {"", "40"}, {"1e30", "40"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        PrintPage p;
        p.page.setPlotterpreferences(printPreference());
        // setText() does not go through the validator, so text it would not accept reaches the
        // page as well.
        p.edit("right_margin_edit")->setText(QLatin1String(c.typed));
        EXPECT_EQ(attr(p.page.toXml(), "rightMargin"), QLatin1String(c.written));
    }
    PrintPage p;
    p.page.setPlotterpreferences(printPreference());
    p.edit("paper_width_edit")->setText(QStringLiteral("oops"));
    EXPECT_EQ(attr(p.page.toXml(), "paperWidth"), QStringLiteral("1500"));
}

TEST(InkjetPrintPage, RightMarginMustFitThePlaten)
{
    struct Case
    {
        double paperCm;
        const char* margin;
        bool passes;
    };
    // Paper width plus margin may equal the platen but not exceed it. 214.0 cm is 2140 mm, and
    // with 60 mm that makes exactly 2200; at 214.1 cm it is 2201. With 213.0 cm a margin of 70
    // just fits and 70.6 does not.
    const Case cases[] = {{214.0, "60", true}, {214.1, "60", false}, {213.0, "70", true}, {213.0, "70.6", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paperCm);
        PrintPage p; // platen 2200 mm
        p.edit("right_margin_edit")->setText(QLatin1String(c.margin));
        // Filled beforehand to show that a passing check leaves the caller's string alone.
        QString error = QStringLiteral("untouched");
        QLineEdit* field = p.page.doValidateInputs(error, c.paperCm);
        if (c.passes) {
            EXPECT_EQ(field, nullptr);
            EXPECT_EQ(error, QStringLiteral("untouched"));
        } else {
            // The returned pointer is the very edit at fault, which lets a caller put the focus
            // there.
            EXPECT_EQ(field, p.edit("right_margin_edit"));
            EXPECT_EQ(error, QStringLiteral("Invalid Right Margin"));
        }
    }
}

// The page shows numbers in the user's locale and writes them in C form:
// saved unchanged it writes what it was given, and entries typed in that
// locale's form are read, so the margin check sees the real platen.
TEST(InkjetPrintPage, UsersLocaleChangesOnlyWhatIsShown)
{
    const struct {
        const char* locale;
        const char* paperShown;
        const char* actualShown;
        const char* paperTyped;
        const char* platenTyped;
        const char* actualTyped;
    } cases[] = {
        {"de_DE", "1.500 mm", "998,5 mm", "1.830", "2.200 mm", "999,25"},
        {"en_US", "1,500 mm", "998.5 mm", "1,830", "2,200 mm", "999.25"},
    };
    // Includes whole and fractional values, and one factor and one offset that are on screen at
    // Medium and Normal, so each is displayed in the locale's form before it is written.
    const char* const kept[] = {"paperWidth", "platenWidth", "rightMargin", "XIntendValue", "XActualValue",
                                "YIntendValue", "YActualValue", "XStep2", "Cartridge5", "motionFactor6"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const ZanTest::DefaultLocale locale(c.locale);
        PrintPage p;
        const QString stored = printPreference();
        p.page.setPlotterpreferences(stored);
        EXPECT_EQ(p.edit("paper_width_edit")->text(), QString::fromUtf8(c.paperShown));
        EXPECT_EQ(p.edit("actual_value_x")->text(), QString::fromUtf8(c.actualShown));
        // The validator has to accept what the page itself displays, group separator and unit
        // included.
        QString text = p.edit("paper_width_edit")->text();
        int pos = 0;
        EXPECT_EQ(p.edit("paper_width_edit")->validator()->validate(text, pos), QValidator::Acceptable);

        const QString saved = p.page.toXml();
        for (const char* name : kept)
            EXPECT_EQ(attr(saved, name), attr(stored, name)) << name;
        EXPECT_EQ(fields(p.written()), fields(InkjetProgGen::getMachineParamter(stored).printSet));

        p.edit("paper_width_edit")->setText(QString::fromUtf8(c.paperTyped));
        p.edit("platen_width_edit")->setText(QString::fromUtf8(c.platenTyped));
        p.edit("actual_value_x")->setText(QString::fromUtf8(c.actualTyped));
        const QString edited = p.page.toXml();
        EXPECT_EQ(attr(edited, "paperWidth"), QStringLiteral("1830"));
        EXPECT_EQ(attr(edited, "platenWidth"), QStringLiteral("2200"));
        EXPECT_EQ(attr(edited, "XActualValue"), QStringLiteral("999.25"));
        QString error;
        // 2140 mm of paper plus the stored 40 mm margin fits into 2200 mm. Had the German "2.200
        // mm" been read as 2.2, this check would fail.
        EXPECT_EQ(p.page.doValidateInputs(error, 214.0), nullptr) << error.toStdString();

        // Nothing is loaded or typed here, so the defaults too must be displayed and read back
        // correctly under this locale.
        PrintPage fresh; // the defaults: a 2200 mm platen
        EXPECT_EQ(attr(fresh.page.toXml(), "platenWidth"), QStringLiteral("2200"));
        EXPECT_EQ(fresh.page.doValidateInputs(error, 183.0), nullptr) << error.toStdString();
    }
}

TEST(InkjetPrintPage, PrintTestButtonAsksTheDialog)
{
    PrintPage p;
    // The spy has to be connected before the click. A count of exactly one also catches a button
    // that is wired up twice.
    QSignalSpy spy(&p.page, &AbstractPlotterPrefWidget::printTest);
    QTest::mouseClick(child<QPushButton>(&p.page, "buttonPrintTest"), Qt::LeftButton);
    EXPECT_EQ(spy.count(), 1);
}
