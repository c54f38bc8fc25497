/*
 * The preference pages of the two cutters are driven like a user would, by key presses and clicks
 * on their named controls, and checked through what the fields then show. Values travel from the
 * fields through toXml() into a preference text and from there back into a second page, or into
 * the generator's own parser, which must read the same numbers. The helpers at the top find
 * controls, type into them and read them in the user's locale. Further tests cover defaults,
 * ranges, units, unreadable text and a round trip through a saved plotter configuration.
 */
#include "LogCapture.h"
#include "TestSupport.h"
#include "Device/PlotterConfig.h"
#include "Device/Plotter/Generator/PlotterCutter/PlotterCutterPrefWidgetImpl.h"
#include "Device/Plotter/Generator/PlotterCutter/PlotterCutterProgGen.h"
#include "support/PlotterFilesSupport.h"
#include "Device/Plotter/Generator/PlotterSpeed/PlotterSpeedPrefWidgetImpl.h"
#include "Device/Plotter/Generator/PlotterSpeed/PlotterSpeedProgGen.h"
#include "Dialog/ZanValidator.h"

#include <QCheckBox>
#include <QDomDocument>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;

namespace {

// Finds a control by object name and class; a control of another class under that name counts as
// missing. The check names the control in the failure.
template <class T>
T* child(QWidget& w, const char* name)
{
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Evaluates the text as an expression in the user's locale, so a field showing 2*10 reads as 20
// and a decimal comma is understood.
double valueOf(QWidget& w, const char* edit)
{
    return ZanLocale().parseExpression(child<QLineEdit>(w, edit)->text()).value;
}

// Lengths have a parser of their own because their text depends on the user's unit: 2.5 cm is
// shown as 25 when the unit is millimetres.
double lengthOf(QWidget& w, const char* edit)
{
    return ZanLocale().parseLength(child<QLineEdit>(w, edit)->text()).value;
}

// Real key presses pass through the field's validator, which setText() would bypass. Selecting
// everything first makes the new text replace the old one.
void type(QWidget& w, const char* edit, const QString& text)
{
    QLineEdit* e = child<QLineEdit>(w, edit);
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return); // leaves the field as the user does
}

// Text that is not well-formed XML fails the test and gives a null element, whose tag name and
// attributes are empty.
QDomElement root(const QString& xml)
{
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(xml)) << xml.toStdString();
    return doc.documentElement();
}

// The user's unit is global state. The guard switches it for one scope and puts it back even when
// a test returns early from a fatal check.
class UnitGuard
{
public:
    // The old unit is stored in the initializer list, before the body replaces it; the other way
    // round the guard would restore the new one.
    explicit UnitGuard(const LengthUnit& unit) : m_saved(ZanLocale::userUnit()) { ZanLocale::setUserUnit(unit); }
    ~UnitGuard() { ZanLocale::setUserUnit(m_saved); }

private:
    // A reference and not a copy, so the unit returned by userUnit() has to outlive the guard.
    const LengthUnit& m_saved;
};

} // namespace

TEST(PressureCutterPage, ShowsTheDefaultsWithEveryControl)
{
    PlotterCutterPrefWidgetImpl page(PlotterModel(), nullptr);
    // isVisible() is false for the children of a window that was not shown, so the page must be
    // shown before the checks below.
    page.show();
    EXPECT_EQ(page.parent(), nullptr);
    EXPECT_TRUE(child<QRadioButton>(page, "checkCutAll")->isChecked());
    EXPECT_TRUE(child<QGroupBox>(page, "groupCutParameters")->isVisible());
    EXPECT_TRUE(child<QPushButton>(page, "buttonReset")->isVisible());
    // The pressure group starts switched off, yet its fields already hold their defaults of 80 and
    // 15.
    EXPECT_FALSE(child<QGroupBox>(page, "checKnifePressure")->isChecked());
    EXPECT_DOUBLE_EQ(lengthOf(page, "editSolidLength"), 2.5);
    EXPECT_DOUBLE_EQ(lengthOf(page, "editGapLength"), 0.08);
    EXPECT_DOUBLE_EQ(valueOf(page, "editSolidPressure"), 80);
    EXPECT_DOUBLE_EQ(valueOf(page, "editGapPressure"), 15);

    // The fields carry their ranges for the dialog's check.
    struct Range
    {
        const char* edit;
        double low, high;
    };
    // Lengths start at the smallest value above zero, so a length of 0 is refused, while both
    // pressures may be 0.
    for (const Range r : { Range{ "editSolidLength", ZanValidatorBase::kTinyNonNull, 10.0 },
                           Range{ "editGapLength", ZanValidatorBase::kTinyNonNull, 1.0 },
                           Range{ "editSolidPressure", 0.0, 450.0 }, Range{ "editGapPressure", 0.0, 450.0 } }) {
        // The cast gives null for a missing validator or one of another class, and the fatal check
        // stops before it is used.
        const auto* v = qobject_cast<const ZanValidatorBase*>(child<QLineEdit>(page, r.edit)->validator());
        ASSERT_NE(v, nullptr) << r.edit;
        EXPECT_EQ(v->valueRange(), qMakePair(r.low, r.high)) << r.edit;
        // The page is the validators' parent, so they are deleted along with it.
        EXPECT_EQ(v->parent(), &page);
    }
    // Both pressure fields share a single validator object, so a change to its range would affect
    // the two together. The speed page below has one per field.
    EXPECT_EQ(child<QLineEdit>(page, "editSolidPressure")->validator(),
              child<QLineEdit>(page, "editGapPressure")->validator());
    EXPECT_EQ(valueOf(page, "editGapPressure"), 15);
}

TEST(PressureCutterPage, EditWriteAndReadBack)
{
    PlotterCutterPrefWidgetImpl page(PlotterModel(), nullptr);
    page.show();
    QTest::mouseClick(child<QRadioButton>(page, "checkCutEvery"), Qt::LeftButton);
    type(page, "editSolidLength", QStringLiteral("3.25"));
    type(page, "editGapLength", QStringLiteral("0.1"));
    // The pressures can be edited once their group is switched on.
    child<QGroupBox>(page, "checKnifePressure")->setChecked(true);
    type(page, "editSolidPressure", QStringLiteral("120"));
    // An expression is allowed as input; the stored attribute further down is its result, 20.
    type(page, "editGapPressure", QStringLiteral("2*10"));

    const QString xml = page.toXml();
    const QDomElement e = root(xml);
    EXPECT_EQ(e.tagName(), QStringLiteral("preference"));
    EXPECT_EQ(e.attribute(QStringLiteral("plotOrder")), QStringLiteral("drawOneCutOne"));
    EXPECT_EQ(e.attribute(QStringLiteral("solidLength")), QStringLiteral("3.25"));
    EXPECT_EQ(e.attribute(QStringLiteral("gapLength")), QStringLiteral("0.1"));
    EXPECT_EQ(e.attribute(QStringLiteral("solidPressure")), QStringLiteral("120"));
    EXPECT_EQ(e.attribute(QStringLiteral("gapPressure")), QStringLiteral("20"));
    EXPECT_EQ(e.attribute(QStringLiteral("knifePressure")), QStringLiteral("true"));

    QString error;
    // The generator has its own parser for this text, so page and generator must agree on
    // attribute names and number format.
    const PlotterCutterProgGenPref read = PlotterCutterProgGen::parseProgGenPref(xml, error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_DOUBLE_EQ(read.solidLength, 3.25);
    EXPECT_DOUBLE_EQ(read.gapPressure, 20);

    // A new page starts with the defaults, so the edited values it shows can only come from the
    // text.
    PlotterCutterPrefWidgetImpl reopened(PlotterModel(), nullptr);
    reopened.setPlotterpreferences(xml);
    EXPECT_TRUE(child<QRadioButton>(reopened, "checkCutEvery")->isChecked());
    EXPECT_DOUBLE_EQ(lengthOf(reopened, "editSolidLength"), 3.25);
    EXPECT_DOUBLE_EQ(lengthOf(reopened, "editGapLength"), 0.1);
    EXPECT_DOUBLE_EQ(valueOf(reopened, "editSolidPressure"), 120);
    EXPECT_DOUBLE_EQ(valueOf(reopened, "editGapPressure"), 20);
    EXPECT_TRUE(child<QGroupBox>(reopened, "checKnifePressure")->isChecked());
    // Exactly the six attributes checked above are written: the plot order, two lengths, two
    // pressures and the pressure switch.
    EXPECT_EQ(root(reopened.toXml()).attributes().count(), 6);

    // Reset returns to the defaults.
    QTest::mouseClick(child<QPushButton>(reopened, "buttonReset"), Qt::LeftButton);
    EXPECT_TRUE(child<QRadioButton>(reopened, "checkCutAll")->isChecked());
    EXPECT_DOUBLE_EQ(lengthOf(reopened, "editSolidLength"), 2.5);
    EXPECT_DOUBLE_EQ(valueOf(reopened, "editGapPressure"), 15);
    EXPECT_FALSE(child<QGroupBox>(reopened, "checKnifePressure")->isChecked());
}

TEST(PressureCutterPage, AZeroSolidPressureForcesAZeroGapPressure)
{
    PlotterCutterPrefWidgetImpl page(PlotterModel(), nullptr);
    page.show();
    child<QGroupBox>(page, "checKnifePressure")->setChecked(true);
    type(page, "editSolidPressure", QStringLiteral("5"));
    // A gap pressure of 15 above a solid pressure of 5 is left alone; only a solid pressure of 0
    // changes the other field.
    EXPECT_DOUBLE_EQ(valueOf(page, "editGapPressure"), 15);
    type(page, "editSolidPressure", QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(valueOf(page, "editGapPressure"), 0);
    // Text that cannot be parsed might also read as 0, so this makes sure that the field holds a
    // real number.
    EXPECT_TRUE(ZanLocale().parseExpression(child<QLineEdit>(page, "editGapPressure")->text()).succeeded());
}

TEST(PressureCutterPage, LengthsAreShownInTheUsersUnitAndStoredInCentimetres)
{
    // Must come before the page, which fills its fields in the unit set at that time. Being
    // declared first, it is also destroyed last, after the page is gone.
    const UnitGuard mm(LengthUnit::millimeter);
    PlotterCutterPrefWidgetImpl page(PlotterModel(), nullptr);
    page.show();
    EXPECT_EQ(child<QLineEdit>(page, "editSolidLength")->text(), QStringLiteral("25"));
    // 0.08 cm is 0.8 mm, and the decimal sign follows the locale of the machine running the test.
    EXPECT_EQ(child<QLineEdit>(page, "editGapLength")->text(), ZanTest::localDecimals("0.8"));
    type(page, "editSolidLength", QStringLiteral("30"));
    // 30 typed in millimetres is stored as 3, so the text means the same whatever unit is set when
    // it is read again.
    EXPECT_EQ(root(page.toXml()).attribute(QStringLiteral("solidLength")), QStringLiteral("3"));
}

TEST(PressureCutterPage, AnUnreadableTextIsAWarningAndShowsTheDefaults)
{
    PlotterCutterPrefWidgetImpl page(PlotterModel(), nullptr);
    // Values other than the defaults are loaded first; otherwise a page that ignored the broken
    // text would pass as well.
    page.setPlotterpreferences(QStringLiteral("<preference plotOrder=\"drawOneCutOne\" solidLength=\"4\" "
                                              "gapLength=\"0.2\" solidPressure=\"1\" gapPressure=\"2\"/>"));
    // Created after the first load, so just the unreadable text can account for the warning.
    ZanTest::LogCapture log;
    page.setPlotterpreferences(QStringLiteral("<preference"));
    EXPECT_EQ(log.lines(LogWarning), QStringList() << QStringLiteral("invalid preference xml"));
    EXPECT_TRUE(child<QRadioButton>(page, "checkCutAll")->isChecked());
    EXPECT_DOUBLE_EQ(lengthOf(page, "editSolidLength"), 2.5);
    EXPECT_DOUBLE_EQ(valueOf(page, "editSolidPressure"), 80);
    log.clear();
    // An empty text means that nothing was stored yet, which is no reason for a warning.
    page.setPlotterpreferences(QString());
    EXPECT_TRUE(log.lines(LogWarning).isEmpty());
}

TEST(SpeedCutterPage, DefaultsAndTheirXml)
{
    PlotterSpeedPrefWidgetImpl page(PlotterModel(), nullptr);
    page.show();
    EXPECT_EQ(page.parent(), nullptr);
    EXPECT_DOUBLE_EQ(valueOf(page, "editContourS"), 110);
    EXPECT_DOUBLE_EQ(valueOf(page, "editMaximumS"), 140);
    EXPECT_DOUBLE_EQ(valueOf(page, "editContourA"), 10);
    EXPECT_DOUBLE_EQ(valueOf(page, "editMaximumA"), 10);
    EXPECT_FALSE(child<QCheckBox>(page, "checkReduce")->isChecked());

    const QDomElement e = root(page.toXml());
    // The root tag differs from the pressure page's "preference", which is how a text stored for
    // the other cutter can be told apart.
    EXPECT_EQ(e.tagName(), QStringLiteral("preferenceSpeed"));
    EXPECT_EQ(e.attribute(QStringLiteral("contourSpeed")), QStringLiteral("110"));
    EXPECT_EQ(e.attribute(QStringLiteral("maximumSpeed")), QStringLiteral("140"));
    EXPECT_EQ(e.attribute(QStringLiteral("contourA")), QStringLiteral("10"));
    EXPECT_EQ(e.attribute(QStringLiteral("maximumA")), QStringLiteral("10"));
    EXPECT_EQ(e.attribute(QStringLiteral("reduceFrameSize")), QStringLiteral("false"));
    EXPECT_FALSE(e.hasAttribute(QStringLiteral("plotOrder")));

    // Each field has a validator of its own, (0, 1000].
    QList<const QValidator*> seen;
    // The validators are collected in seen, and a repeated pointer means that two fields share
    // one.
    for (const char* name : { "editContourS", "editMaximumS", "editContourA", "editMaximumA" }) {
        const auto* v = qobject_cast<const ZanValidatorBase*>(child<QLineEdit>(page, name)->validator());
        ASSERT_NE(v, nullptr) << name;
        EXPECT_FALSE(seen.contains(v)) << name;
        seen << v;
        // The first flag says that the text is a number, the second that it lies in the range.
        // 1000 passes both, 1000.5 and 0 are numbers outside it, and an empty text is not even a
        // number.
        EXPECT_EQ(v->validAndInRange(QStringLiteral("1000")), qMakePair(true, true)) << name;
        EXPECT_EQ(v->validAndInRange(QStringLiteral("1000.5")), qMakePair(true, false)) << name;
        EXPECT_EQ(v->validAndInRange(QStringLiteral("0")), qMakePair(true, false)) << name;
        EXPECT_EQ(v->validAndInRange(QString()), qMakePair(false, false)) << name;
    }
}

TEST(SpeedCutterPage, EditWriteReadBackAndReset)
{
    PlotterSpeedPrefWidgetImpl page(PlotterModel(), nullptr);
    page.show();
    type(page, "editContourS", QStringLiteral("90.5"));
    type(page, "editMaximumS", QStringLiteral("2*60"));
    // 0.1 has no exact binary form, so this also shows that the stored text is the short "0.1" and
    // not a long row of digits.
    type(page, "editContourA", QStringLiteral("0.1"));
    type(page, "editMaximumA", QStringLiteral("12"));
    QTest::mouseClick(child<QCheckBox>(page, "checkReduce"), Qt::LeftButton);
    const QString xml = page.toXml();
    const QDomElement e = root(xml);
    EXPECT_EQ(e.attribute(QStringLiteral("contourSpeed")), QStringLiteral("90.5"));
    EXPECT_EQ(e.attribute(QStringLiteral("maximumSpeed")), QStringLiteral("120"));
    EXPECT_EQ(e.attribute(QStringLiteral("contourA")), QStringLiteral("0.1"));
    EXPECT_EQ(e.attribute(QStringLiteral("reduceFrameSize")), QStringLiteral("true"));

    PlotterSpeedPrefWidgetImpl reopened(PlotterModel(), nullptr);
    reopened.setPlotterpreferences(xml);
    EXPECT_DOUBLE_EQ(valueOf(reopened, "editContourS"), 90.5);
    EXPECT_DOUBLE_EQ(valueOf(reopened, "editMaximumS"), 120);
    EXPECT_DOUBLE_EQ(valueOf(reopened, "editContourA"), 0.1);
    EXPECT_DOUBLE_EQ(valueOf(reopened, "editMaximumA"), 12);
    EXPECT_TRUE(child<QCheckBox>(reopened, "checkReduce")->isChecked());

    QTest::mouseClick(child<QPushButton>(reopened, "buttonReset"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(valueOf(reopened, "editContourS"), 110);
    EXPECT_DOUBLE_EQ(valueOf(reopened, "editMaximumA"), 10);
    EXPECT_FALSE(child<QCheckBox>(reopened, "checkReduce")->isChecked());

    ZanTest::LogCapture log;
    // This is well-formed and would suit the pressure page, but its root tag is not the speed
    // page's, so the warning names the missing tag instead of invalid XML.
    reopened.setPlotterpreferences(QStringLiteral("<preference plotOrder=\"drawAllCutAll\"/>"));
    EXPECT_EQ(log.lines(LogWarning), QStringList() << QStringLiteral("preferenceSpeed tag is missing"));
}

// Adds nothing to the shared fixture; the class name gives the tests a suite of their own.
class SpeedCutterConfiguration : public PlotterFiles::PlotterFilesTest
{
};

TEST_F(SpeedCutterConfiguration, ThePageValuesSurviveASaveAndReloadOfTheConfiguration)
{
    PlotterSpeedPrefWidgetImpl page(PlotterModel(), nullptr);
    page.show();
    // Only two of the four numbers are edited, so that the reload has to bring back changed values
    // and untouched defaults alike.
    type(page, "editContourS", QStringLiteral("95.25"));
    type(page, "editMaximumA", QStringLiteral("7.5"));
    QTest::mouseClick(child<QCheckBox>(page, "checkReduce"), Qt::LeftButton);

    PlotterConfig config;
    config.name = QStringLiteral("Speed cutter on the left");
    config.brand = QStringLiteral("Speed Cutter");
    config.model = QStringLiteral("Speed Cutter 180");
    config.paper.sizeX = -1;
    config.paper.sizeY = 180;
    config.portType = PlotterConfig::PortSerial;
    config.serial.name = QStringLiteral("/dev/ttyS0");
    // The page's XML is stored as plain text inside the configuration, so saving and loading must
    // return it still well-formed.
    config.preference = page.toXml();
    QString error;
    ASSERT_TRUE(PlotterConfig::save(config, error)) << error.toStdString();

    const QList<PlotterConfig> loaded = PlotterConfig::loadAll();
    // A count of one shows both that the save was found again and that no other configuration is
    // mixed in. The fatal check protects the calls to first() below.
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(root(loaded.first().preference).tagName(), QStringLiteral("preferenceSpeed"));

    PlotterSpeedPrefWidgetImpl reopened(PlotterModel(), nullptr);
    reopened.setPlotterpreferences(loaded.first().preference);
    EXPECT_DOUBLE_EQ(valueOf(reopened, "editContourS"), 95.25);
    // The maximum speed was not edited, so its default of 140 must have been written out and read
    // back too.
    EXPECT_DOUBLE_EQ(valueOf(reopened, "editMaximumS"), 140);
    EXPECT_DOUBLE_EQ(valueOf(reopened, "editMaximumA"), 7.5);
    EXPECT_TRUE(child<QCheckBox>(reopened, "checkReduce")->isChecked());

    // What the generator reads from the stored text is what the page showed.
    const PlotterSpeedProgGenPref pref = PlotterSpeedProgGen::parseProgGenPref(loaded.first().preference, error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_DOUBLE_EQ(pref.contourSpeed, 95.25);
    EXPECT_TRUE(pref.reduceFrameSize);
}
