/*
 * Drives the print-and-cut preference page through its widgets and its XML, and reads the result
 * back with InkjetProgGen::getMachineParamter. One stored preference, built by cutPreference(),
 * feeds the tests that load values: it goes into the page, comes out through toXml(), and the two
 * texts are compared either as parsed sets or attribute by attribute. The reader splits such a
 * text into a print set and a cut set, so the round trip has to hold for both. Widgets are reached
 * by object name, which makes those names part of what the tests fix.
 */
#include "InkjetPagesSupport.h"
#include "TestSupport.h"

#include "Device/Plotter/Generator/Inkjet/InkjetCutConfigPrefWidgetImpel.h"
#include "Device/Plotter/Generator/Inkjet/InkjetProgGen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace ZanSystem::Plot;
using namespace InkjetPagesTest;

namespace {

// Attribute names exactly as they stand in the XML. The write test asks that each one is present,
// and the locale test asks that each keeps its text, so a cut attribute added here is covered by
// both.
const char* const kCutAttributes[] = {"CutStart",      "CutEnd",        "WorkStartX",   "WorkEndX",
                                      "SegmentLength", "DotOut",        "CutLineLength", "DotLineLength",
                                      "IfCutPaper",    "CutPaperLen",   "CutPaperDotLen", "AngleComp",
                                      "InLength",      "OutLength",     "NozzelOffsetX", "NozzelOffsetY",
                                      "BackBlashX",    "BackBlashY",    "FileDis"};

// Lays the cut attributes over the common print preference. The numbers all differ, so two fields
// swapped on the way through the page show up as a mismatch, and the negative and fractional ones
// reveal a lost sign or a truncation.
QString cutPreference()
{
    return printPreference(QStringLiteral(
        "is_print_cut='1' CutStart='510' CutEnd='1210' WorkStartX='520' WorkEndX='1990' SegmentLength='120'"
        " DotOut='false' CutLineLength='21.5' DotLineLength='0.25' IfCutPaper='true' CutPaperLen='51'"
        " CutPaperDotLen='1.5' AngleComp='false' InLength='0.75' OutLength='0.5' NozzelOffsetX='-61.5'"
        " NozzelOffsetY='46.5' BackBlashX='0.1' BackBlashY='0.2' FileDis='55'"));
}

// Flattens a cut set to "name=value" strings so that two sets can be compared in one check and a
// failure names the field that differs. A member left out of this list is not compared. The last
// five are members the cut set has beside its own cut values.
QStringList cutFields(const InkjetProgGenPref::PrintCutSet& c)
{
    QStringList out;
// Relies on the locals c and out. #f supplies the label, and the cast to double sends flags, whole
// numbers and fractions through one formatting call, so false becomes "DotOut=0".
#define ZAN_FIELD(f) out << QStringLiteral(#f "=") + QString::number(double(c.f), 'g', 10)
    ZAN_FIELD(CutStart); ZAN_FIELD(CutEnd); ZAN_FIELD(WorkStartX); ZAN_FIELD(WorkEndX); ZAN_FIELD(SegmentLength);
    ZAN_FIELD(DotOut); ZAN_FIELD(CutLineLength); ZAN_FIELD(DotLineLength); ZAN_FIELD(IfCutPaper);
    ZAN_FIELD(CutPaperLen); ZAN_FIELD(CutPaperDotLen); ZAN_FIELD(AngleComp); ZAN_FIELD(InLength);
    ZAN_FIELD(OutLength); ZAN_FIELD(NozzelOffsetX); ZAN_FIELD(NozzelOffsetY); ZAN_FIELD(BackBlashX);
    ZAN_FIELD(BackBlashY); ZAN_FIELD(FileDis); ZAN_FIELD(carruageSpeed); ZAN_FIELD(lineQuality);
    ZAN_FIELD(Cartridge6); ZAN_FIELD(Cartridge16); ZAN_FIELD(motionFactor12);
#undef ZAN_FIELD
    return out;
}

} // namespace

TEST(InkjetPrintCutPage, FormHasCutSettingsAndNoTestPageNorPaperControls)
{
    InkjetCutConfigPrefWidgetImpel page(model(QStringLiteral("Inkjet Print and cut 160")), PlotterConfig());
    page.show();
    EXPECT_EQ(page.objectName(), QStringLiteral("InkjetCutConfigPref"));
    QTabWidget* tabs = child<QTabWidget>(&page, "tabWidget");
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Cut Settings"));
    QTabWidget* inner = child<QTabWidget>(&page, "tabWidget_2");
    EXPECT_EQ(inner->tabPosition(), QTabWidget::South);
    EXPECT_EQ(inner->tabText(0), QStringLiteral("Cut Parameters"));
    EXPECT_EQ(inner->tabText(1), QStringLiteral("Paper Settings"));
    // Plain findChild() gives null for a name that does not exist, which is the expected result
    // for these two controls.
    EXPECT_EQ(page.findChild<QPushButton*>(QStringLiteral("buttonPrintTest")), nullptr);
    EXPECT_EQ(page.findChild<QLineEdit*>(QStringLiteral("right_margin_edit")), nullptr);
    const char* const buttons[] = {"buttonCutStart", "buttonCutStartCurrent", "buttonCutEnd", "buttonCutEndCurrent",
                                   "buttonSartX",    "buttonStartXCurrent",   "buttonEndX",   "buttonEndXCurrent"};
    // isHidden() reports the widget's own hidden state. A check for !isVisible() would also pass
    // for a button that merely sits on a tab that is not in front.
    for (const char* name : buttons)
        EXPECT_TRUE(child<QPushButton>(&page, name)->isHidden()) << name;
    EXPECT_EQ(child<QPushButton>(&page, "buttonCutEnd")->text(), QStringLiteral("To Start Position"));
    EXPECT_EQ(child<QPushButton>(&page, "buttonEndXCurrent")->text(), QStringLiteral("Current Position"));
    EXPECT_TRUE(child<QWidget>(&page, "groupBox_2")->isHidden());
    // The cut fields take any text.
    EXPECT_EQ(child<QLineEdit>(&page, "editCutStart")->validator(), nullptr);
    EXPECT_NE(child<QLineEdit>(&page, "cartridge_1_edit")->validator(), nullptr);

    // The same page class offers shorter lists for this model name: three speeds and two
    // qualities.
    InkjetCutConfigPrefWidgetImpel vork(model(QStringLiteral("VORK-2-180/205 Cut")), PlotterConfig());
    EXPECT_EQ(child<QComboBox>(&vork, "carriage_speed_combox")->count(), 3);
    EXPECT_EQ(child<QComboBox>(&vork, "line_quality_combox")->count(), 2);
}

TEST(InkjetPrintCutPage, WritesTheCutSetAndNoPaperAttributes)
{
    InkjetCutConfigPrefWidgetImpel page(model(QStringLiteral("Inkjet Print and cut 160")), PlotterConfig());
    page.setPlotterpreferences(cutPreference());
    const QString xml = page.toXml();
    const QDomElement e = root(xml);
    EXPECT_EQ(e.attribute(QStringLiteral("is_print_cut")), QStringLiteral("1"));
    for (const char* name : kCutAttributes)
        EXPECT_TRUE(e.hasAttribute(QLatin1String(name))) << name;
    // The calibration values belong to the print set but are still edited and written here, unlike
    // the paper values checked next.
    for (const char* name : {"XIntendValue", "XActualValue", "YIntendValue", "YActualValue"})
        EXPECT_TRUE(e.hasAttribute(QLatin1String(name))) << name;
    for (const char* name : {"paperWidth", "platenWidth", "XStart", "rightMargin", "printPitch", "autoSegment",
                             "autoSegmentUser"})
        EXPECT_FALSE(e.hasAttribute(QLatin1String(name))) << name;

    // The reader gives back what the page was given, in both sets.
    const InkjetProgGenPref stored = InkjetProgGen::getMachineParamter(cutPreference());
    const InkjetProgGenPref written = InkjetProgGen::getMachineParamter(xml);
    // Comparing parsed sets instead of XML text leaves attribute order and number spelling out of
    // the question.
    EXPECT_EQ(cutFields(written.printCutSet), cutFields(stored.printCutSet));
    EXPECT_EQ(fields(written.printSet), fields(stored.printSet));
    // Literal values guard against both sides agreeing on a default: if the reader ignored an
    // attribute, the comparisons above would still pass, but these would not.
    EXPECT_EQ(written.printSet.XActualValue, 998.5);
    EXPECT_EQ(written.printSet.Cartridge16, 161);

    // A reload shows the same page again.
    InkjetCutConfigPrefWidgetImpel reloaded(model(QStringLiteral("Inkjet Print and cut 160")), PlotterConfig());
    reloaded.setPlotterpreferences(xml);
    // Saving must reach a fixed point: loading the written text and writing it again gives the
    // same string, attribute order included.
    EXPECT_EQ(reloaded.toXml(), xml);
    // This edit shows NozzelOffsetX, stored as -61.5.
    EXPECT_EQ(shown(child<QLineEdit>(&reloaded, "editOffsetX")), -61.5);
    EXPECT_FALSE(child<QCheckBox>(&reloaded, "checkAngular")->isChecked());

    // The segment length is a whole number.
    child<QLineEdit>(&reloaded, "editSegmentLength")->setText(QStringLiteral("12.6"));
    // 12.6 becomes 13, so the value is rounded; cutting off the fraction would give 12.
    EXPECT_EQ(InkjetProgGen::getMachineParamter(reloaded.toXml()).printCutSet.SegmentLength, 13);
}

TEST(InkjetPrintCutPage, PrintParametersLiveInThePrintSet)
{
    // The common values and the calibration reach the print set, which the
    // controller and preprocessing read; the paper keeps its defaults.
    const InkjetProgGenPref p = InkjetProgGen::getMachineParamter(cutPreference());
    EXPECT_EQ(p.printSet.XSpeed, 2);
    EXPECT_EQ(p.printSet.motionFactor7, 27);
    EXPECT_EQ(p.printSet.YIntendValue, 900);
    // The expected values come from a freshly built CPrintParaZAN, not from literals, so the check
    // follows the defaults if they change.
    EXPECT_EQ(p.printSet.paperWidth, CPrintParaZAN().paperWidth);
    EXPECT_EQ(p.printSet.rightMargin, CPrintParaZAN().rightMargin);

    InkjetCutConfigPrefWidgetImpel page(model(QStringLiteral("Inkjet Print and cut 160")), PlotterConfig());
    page.setPlotterpreferences(cutPreference());
    EXPECT_EQ(child<QComboBox>(&page, "x_speed_combox")->currentIndex(), 2);
    EXPECT_EQ(shown(child<QLineEdit>(&page, "actual_value_x")), 998.5);
    QString error;
    // The argument is a paper width in centimetres. The limit lies between 214.0 and 214.1 even
    // though this page has no right margin field.
    EXPECT_EQ(page.doValidateInputs(error, 214.0), nullptr);
    EXPECT_TRUE(error.isEmpty());
    // With no margin edit on the page to point at, the refusal is checked by its message alone.
    // The string was empty just before, so the message comes from this call.
    page.doValidateInputs(error, 214.1);
    EXPECT_EQ(error, QStringLiteral("Invalid Right Margin"));
}

// Shown in the user's locale, written in C form: saved unchanged the cut and
// calibration values are written as they were given, and typed entries in
// the locale's form are read.
TEST(InkjetPrintCutPage, UsersLocaleChangesOnlyWhatIsShown)
{
    const struct {
        const char* locale;
        const char* cutEndShown;
        const char* cutEndTyped;
        const char* offsetTyped;
    } cases[] = {
        {"de_DE", "1.210 mm", "1.250,5", "-62,25 mm"},
        {"en_US", "1,210 mm", "1,250.5", "-62.25 mm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // Declared before the page, so the page is built and filled under this locale and is
        // destroyed before the locale object is.
        const ZanTest::DefaultLocale locale(c.locale);
        InkjetCutConfigPrefWidgetImpel page(model(QStringLiteral("Inkjet Print and cut 160")), PlotterConfig());
        const QString stored = cutPreference();
        page.setPlotterpreferences(stored);
        QLineEdit* cutEnd = child<QLineEdit>(&page, "editCutEnd");
        // The stored 1210 appears with the locale's group separator. Read in C form, the German
        // "1.210" would be 1.21, which is the mistake the following comparison would expose.
        EXPECT_EQ(cutEnd->text(), QString::fromUtf8(c.cutEndShown));

        const QString saved = page.toXml();
        // The attributes are compared as text, so 0.1 has to come back as exactly "0.1", with no
        // extra digits and no decimal comma.
        for (const char* name : kCutAttributes)
            EXPECT_EQ(attr(saved, name), attr(stored, name)) << name;
        for (const char* name : {"XIntendValue", "XActualValue", "YIntendValue", "YActualValue"})
            EXPECT_EQ(attr(saved, name), attr(stored, name)) << name;

        // One entry is typed without a unit and the other with "mm"; both forms have to be read.
        // The German "1.250,5" loses its dot and turns its comma into a point, giving 1250.5.
        cutEnd->setText(QString::fromUtf8(c.cutEndTyped));
        child<QLineEdit>(&page, "editOffsetX")->setText(QString::fromUtf8(c.offsetTyped));
        const QString edited = page.toXml();
        EXPECT_EQ(attr(edited, "CutEnd"), QStringLiteral("1250.5"));
        EXPECT_EQ(attr(edited, "NozzelOffsetX"), QStringLiteral("-62.25"));
    }
}
