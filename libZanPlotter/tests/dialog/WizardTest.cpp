/*
 * Walks the whole configuration wizard: the device kinds it offers, the order of its pages, the
 * checks on paper and margins, and the editing of stored plotters. The Wizard helper builds and
 * shows a dialog and steps through it by clicking the real buttons; tests then read the fields,
 * doValidateInputs() or generateUserConfig(). Program kind, sharing, locale and stored plotters
 * live outside the dialog, so they are set before a Wizard is made. Two further tests check that a
 * test print leaves the store alone and that a job keeps its own configuration.
 */
#include "DialogFixture.h"

#include "Device/Network/PlotDeviceNetworkMgr.h"
#include "Dialog/PlotDeviceWidgetImpl.h"
#include "Dialog/PlotterConfigurationDialog.h"
#include "Device/Plotter/PlotDevicePlotter.h"
#include "Device/Plotter/PlotJobPlotter.h"
#include "PlotJobQueue.h"

#include "ZanLocale.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolTip>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace DialogTest;

namespace {

// A model with a preference page of its own, which checks the paper against the machine. The tests
// use it where that page must take part.
const QString kInkjetBrand = QStringLiteral("Inkjet");
const QString kInkjetModel = QStringLiteral("Inkjet Plotter 180");

// The fields hold text, so numbers are written in the form the program itself uses for lengths.
// The locale is taken at each call, which lets tests change it between wizards.
QString length(double cm)
{
    return ZanLocale().formatLength(cm, ZanLocale::TrimZeros);
}

// The helpers act on the page that is current, so they must be called in the wizard's order: type,
// port, model, then preferences where the model has them.
struct Wizard
{
    // An empty device starts a new plotter at the type table, while a named one opens its stored
    // configuration for editing.
    explicit Wizard(const PlotDeviceInfo& device = PlotDeviceInfo()) : dialog(device, nullptr) { dialog.show(); }
    // Uses EXPECT because a fatal assertion is not allowed in a function that returns a value. The
    // failure message gives the name that was not found.
    template <typename T>
    T* get(const char* name)
    {
        T* w = dialog.findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    // The index in the stack equals the dialog's page constants, so tests can compare the two
    // directly.
    int page() { return get<QStackedWidget>("stackedWidget")->currentIndex(); }
    QString nextText() { return get<QPushButton>("buttonNext")->text(); }
    void next() { get<QPushButton>("buttonNext")->click(); }
    void back() { get<QPushButton>("buttonBack")->click(); }
    // Row 0 is the local plotter and row 1 the local printer. Row 2 is the network page, and row
    // 3, the online page, exists only while sharing is on. The row must be current before the
    // click, as Next does nothing without one.
    void chooseType(int row)
    {
        get<QTableWidget>("tableDeviceType")->setCurrentCell(row, 0);
        next();
    }
    void chooseModel(const QString& model, const QString& brand = kBrand)
    {
        // The brand is made current first and the models table is read afterwards, so the rows
        // searched are those shown for that brand. A name that is not found leaves the selection
        // as it was.
        auto* brands = get<QTableWidget>("listPlotterVender");
        for (int i = 0; i < brands->rowCount(); ++i)
            if (brands->item(i, 0)->text() == brand)
                brands->setCurrentCell(i, 0);
        auto* models = get<QTableWidget>("listPlotterName");
        for (int i = 0; i < models->rowCount(); ++i)
            if (models->item(i, 0)->text() == model)
                models->setCurrentCell(i, 0);
    }
    // A new plotter of the default inkjet model with a custom paper of this width.
    void customInkjetPaper(double width)
    {
        // Goes from the type table over the port page to the model page and stays there, so it
        // needs a wizard that has just been opened. The caller decides whether to go on to the
        // preferences.
        chooseType(0);
        next();
        chooseModel(kInkjetModel, kInkjetBrand);
        // The custom group is switched on before the width is typed, so that the typed size is the
        // one in use and not the selected paper's.
        get<QGroupBox>("groupCustom")->setChecked(true);
        get<QLineEdit>("editWidth")->setText(length(width));
    }
    PlotterConfigurationDialog dialog;
};

class WizardCase : public DialogCase
{
};

} // namespace

TEST_F(WizardCase, TypeTableOffersTheKindsTheProgramAllows)
{
    // Program 4 offers two rows whether sharing is on or not. Program 0 has three, and sharing
    // adds the fourth.
    const struct {
        short app;
        bool share;
        int rows;
    } cases[] = {{4, true, 2}, {4, false, 2}, {0, false, 3}, {0, true, 4}};
    for (const auto& c : cases) {
        // Both settings come before the wizard, which fills its table when it is built.
        ZanCoreApplication::setCurrentApp(c.app);
        setShareProgram(c.share);
        Wizard w;
        auto* table = w.get<QTableWidget>("tableDeviceType");
        EXPECT_EQ(table->rowCount(), c.rows) << c.app << c.share;
        EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("Locale Plotter"));
        EXPECT_EQ(table->item(1, 0)->text(), QStringLiteral("Locale Printer"));
    }
}

TEST_F(WizardCase, PagesFollowTheChosenKindAndBackReturns)
{
    // Needed for the online row: without sharing the table ends at row 2 and the last case would
    // have nothing to select.
    setShareProgram(true);
    const struct {
        int row;
        // These kinds need a single page after the type table, so the button reads Finish as soon
        // as that page opens.
        int page;
    } finishing[] = {{1, PlotterConfigurationDialog::PagePrinter},
                     {2, PlotterConfigurationDialog::PageNetwork},
                     {3, PlotterConfigurationDialog::PageOnline}};
    for (const auto& c : finishing) {
        Wizard w;
        EXPECT_FALSE(w.get<QPushButton>("buttonBack")->isEnabled());
        EXPECT_EQ(w.nextText(), QStringLiteral("Next"));
        w.chooseType(c.row);
        EXPECT_EQ(w.page(), c.page);
        EXPECT_EQ(w.nextText(), QStringLiteral("Finish"));
        EXPECT_TRUE(w.get<QPushButton>("buttonBack")->isEnabled());
        w.back();
        EXPECT_EQ(w.page(), 0);
    }
    // Nothing chosen: Next stays.
    Wizard none;
    // Clears the current cell, since a new wizard may already have a row selected.
    none.get<QTableWidget>("tableDeviceType")->setCurrentCell(-1, -1);
    none.next();
    EXPECT_EQ(none.page(), 0);
}

TEST_F(WizardCase, PlotterPathEndsOnThePlotterPageOrThePreferencePage)
{
    Wizard w;
    w.chooseType(0);
    EXPECT_EQ(w.page(), PlotterConfigurationDialog::PageSerialPort);
    EXPECT_EQ(w.nextText(), QStringLiteral("Next"));
    w.next();
    EXPECT_EQ(w.page(), PlotterConfigurationDialog::PageSelectPlotter);
    // Whether a preference page follows depends on the model selected at the start, so the
    // button's text decides which of the two valid paths is checked.
    const bool hasPref = w.nextText() == QStringLiteral("Next");
    if (hasPref) {
        w.next();
        EXPECT_EQ(w.page(), PlotterConfigurationDialog::PagePreference);
        EXPECT_EQ(w.nextText(), QStringLiteral("Finish"));
        // The preference widget is found by its object name, so this works for any model that has
        // one.
        EXPECT_TRUE(w.dialog.findChild<QWidget*>(QStringLiteral("PlotterPref")));
        w.back();
        EXPECT_EQ(w.page(), PlotterConfigurationDialog::PageSelectPlotter);
    }
    w.back();
    EXPECT_EQ(w.page(), PlotterConfigurationDialog::PageSerialPort);
    // Back goes one page at a time and ends at the type table, the same way as it came.
    w.back();
    EXPECT_EQ(w.page(), 0);
}

TEST_F(WizardCase, TypedNameLastsOnlyUntilThePageChanges)
{
    Wizard w;
    w.chooseType(0);
    w.next();
    w.chooseModel(kRollModel);
    auto* name = w.get<QLineEdit>("editConfigName");
    // The page proposes brand, space and model as the name.
    EXPECT_EQ(name->text(), kBrand + QLatin1Char(' ') + kRollModel);
    name->setText(QStringLiteral("Mine"));
    // Leaving the page and coming back puts the proposed name in again, so "Mine" is gone. The
    // device name follows what the field shows.
    w.back();
    w.next();
    EXPECT_EQ(name->text(), kBrand + QLatin1Char(' ') + kRollModel);
    EXPECT_EQ(w.dialog.selectedDevice().name, name->text());
    EXPECT_EQ(int(w.dialog.selectedDevice().type), int(DeviceKindPlotter));
}

TEST_F(WizardCase, RollModelListsItsPapersAndHidesLengthAndSideMargins)
{
    Wizard w;
    w.chooseType(0);
    w.next();
    w.chooseModel(kRollModel);
    auto* papers = w.get<QListWidget>("listPlotArea");
    ASSERT_GE(papers->count(), 1);
    // Set up with two decimals to build the same text as the page, which joins name and size with
    // two spaces.
    ZanLocale locale;
    locale.setPrecision(2);
    EXPECT_EQ(papers->item(0)->text(), QStringLiteral("Roll Paper  ") + locale.formatLength(180.0, 1));
    EXPECT_FALSE(w.get<QLineEdit>("editLength")->isVisibleTo(&w.dialog));
    EXPECT_FALSE(w.get<QLineEdit>("editLeft")->isVisibleTo(&w.dialog));
    // A roll's width is kept in sizeY. The length belongs in sizeX, and a roll has no length to
    // enter, so that field is hidden along with the side margins.
    EXPECT_EQ(w.dialog.generateUserConfig().paper.sizeY, 180.0);

    w.chooseModel(kSheetModel);
    EXPECT_TRUE(papers->item(0)->text().startsWith(QStringLiteral("Sheet Paper  ")));
    // A sheet has two fixed sides, so its entry shows both, while a roll shows its width alone.
    EXPECT_TRUE(papers->item(0)->text().contains(QStringLiteral(" * ")));
    EXPECT_TRUE(w.get<QLineEdit>("editLength")->isVisibleTo(&w.dialog));
}

TEST_F(WizardCase, MarginsMustFitThePaper)
{
    const struct {
        // A reference, so each row must name a string that outlives the table, as the shared model
        // constants do.
        const QString& model;
        // Top and bottom are added up against the width, left and right against the length. In the
        // first row 30 + 30 = 60 exceeds the width of 50 and the top field is marked; 25 + 25 = 50
        // just fits. In the third row the same sums meet a length of 50, so the left field is
        // marked.
        double width, length, top, bottom, left, right;
        const char* marked; // null: accepted
    } cases[] = {
        {kSheetModel, 50, 100, 30, 30, 1, 1, "editTop"},
        {kSheetModel, 50, 100, 25, 25, 1, 1, nullptr},   // an exact fit
        {kSheetModel, 100, 50, 1, 1, 30, 30, "editLeft"},
        {kSheetModel, 100, 50, 1, 1, 25, 25, nullptr},
        {kRollModel, 100, 0, 1, 1, 300, 300, nullptr},   // a roll is never refused for its sides
    };
    for (const auto& c : cases) {
        Wizard w;
        w.chooseType(0);
        w.next();
        w.chooseModel(c.model);
        w.get<QGroupBox>("groupCustom")->setChecked(true);
        w.get<QLineEdit>("editWidth")->setText(length(c.width));
        // 0 stands for a roll, whose length field is hidden and is left alone.
        if (c.length > 0)
            w.get<QLineEdit>("editLength")->setText(length(c.length));
        w.get<QLineEdit>("editTop")->setText(length(c.top));
        w.get<QLineEdit>("editBottom")->setText(length(c.bottom));
        w.get<QLineEdit>("editLeft")->setText(length(c.left));
        w.get<QLineEdit>("editRight")->setText(length(c.right));
        QString message;
        // Returns the field at fault, or null when everything is accepted, with the reason in
        // `message`.
        QLineEdit* marked = w.dialog.doValidateInputs(message);
        if (c.marked) {
            ASSERT_TRUE(marked) << c.marked;
            EXPECT_EQ(marked->objectName(), QLatin1String(c.marked));
            EXPECT_EQ(message, QStringLiteral("Invalid paper margin."));
        } else {
            EXPECT_EQ(marked, nullptr) << message.toStdString() << " " << c.width << "x" << c.length;
        }
        // A length of -1 marks paper without a fixed length, whatever side margins were typed.
        if (c.model == kRollModel) {
            EXPECT_EQ(w.dialog.generateUserConfig().paper.sizeX, -1.0);
        }
        EXPECT_EQ(w.dialog.generateUserConfig().paper.symbol, QStringLiteral("Custom"));
    }
}

TEST_F(WizardCase, AtFinishTheInkjetPageRefusesAPaperWiderThanItsMachine)
{
    // The default machine has a 2200 mm platen and a 60 mm right margin.
    const struct {
        // Widths are in centimetres. 2200 mm less 60 mm leaves 2140 mm, so 214.0 still fits and
        // 214.1 is one millimetre too wide.
        double width;
        bool refused;
    } cases[] = {{214.0, false}, {214.1, true}};
    for (const auto& c : cases) {
        Wizard w;
        w.customInkjetPaper(c.width);
        QString message;
        // The wizard is still on the model page here. The machine's limits belong to the
        // preference page, so even 214.1 passes at this point.
        EXPECT_EQ(w.dialog.doValidateInputs(message), nullptr) << "not checked before Finish";
        w.next();
        ASSERT_EQ(w.page(), PlotterConfigurationDialog::PagePreference);
        ASSERT_EQ(w.nextText(), QStringLiteral("Finish"));
        // Emptied so that the text checked below can come only from the second validation.
        message.clear();
        QLineEdit* marked = w.dialog.doValidateInputs(message);
        if (c.refused) {
            ASSERT_TRUE(marked) << c.width;
            EXPECT_EQ(message, QStringLiteral("Invalid Right Margin"));
        } else {
            EXPECT_EQ(marked, nullptr) << c.width << " " << message.toStdString();
        }
    }
}

TEST_F(WizardCase, AModelChosenAfterTheInkjetsPageLeavesThatPageBehind)
{
    Wizard w;
    w.chooseType(0);
    w.next();
    // The preference page is opened on purpose before the model changes, so that there is an
    // inkjet page which could wrongly stay behind.
    w.chooseModel(kInkjetModel, kInkjetBrand);
    w.next();
    ASSERT_EQ(w.page(), PlotterConfigurationDialog::PagePreference);
    ASSERT_TRUE(w.dialog.findChild<QWidget*>(QStringLiteral("PlotterPref")));
    w.back();
    // A model without a preference page, and a paper far wider than the
    // inkjet machine takes.
    w.chooseModel(kRollModel);
    w.get<QGroupBox>("groupCustom")->setChecked(true);
    // 250 cm is beyond the 214 cm the inkjet accepts, so a check left over from its page would
    // refuse this paper.
    w.get<QLineEdit>("editWidth")->setText(length(250.0));
    ASSERT_EQ(w.page(), PlotterConfigurationDialog::PageSelectPlotter);
    EXPECT_EQ(w.nextText(), QStringLiteral("Finish"));
    // The widget must be gone and not just hidden, because findChild() finds hidden children too.
    EXPECT_FALSE(w.dialog.findChild<QWidget*>(QStringLiteral("PlotterPref")));
    QString message;
    EXPECT_EQ(w.dialog.doValidateInputs(message), nullptr) << message.toStdString();
    const PlotterConfig config = w.dialog.generateUserConfig();
    EXPECT_EQ(config.model, kRollModel);
    // No inkjet settings may be saved with a model that has no preferences.
    EXPECT_EQ(config.preference, QString());
}

TEST_F(WizardCase, ServicePortOutsideTheRangeIsRefusedBeforeSearchAndAtFinish)
{
    Wizard w;
    w.chooseType(2);
    // The settings in the shared manager serve as the reference: a refused search must leave them
    // as they were.
    const PlotNetworkConnSettings before = PlotDeviceNetworkMgr::instance()->connSettings();
    // One text above 65535, the highest port number, one below the lowest usable port and one that
    // is no number.
    for (const char* text : {"70000", "0", "port"}) {
        auto* port = w.get<QLineEdit>("editPort");
        port->setText(QLatin1String(text));
        // The host is changed along with the port, so an unchanged host name shows that nothing of
        // the refused input was taken over.
        w.get<QLineEdit>("editIPAddress")->setText(QStringLiteral("192.0.2.1"));
        w.get<QPushButton>("buttonSearch")->click();
        const PlotNetworkConnSettings after = PlotDeviceNetworkMgr::instance()->connSettings();
        EXPECT_EQ(after.port, before.port) << text;
        EXPECT_EQ(after.hostName, before.hostName) << text;
        // The refusal is explained in a tooltip, so some text must be set after the click.
        EXPECT_FALSE(QToolTip::text().isEmpty()) << text;
        // On the network page this click means Finish. The dialog has to stay open and must not be
        // accepted while the port is wrong.
        w.next();
        EXPECT_TRUE(w.dialog.isVisible()) << text;
        EXPECT_NE(w.dialog.result(), int(QDialog::Accepted)) << text;
    }
}

TEST_F(WizardCase, EditingAStoredPlotterOpensOnItsPortAndKeepsItsMargins)
{
    PlotterConfig config = plotterConfig(QStringLiteral("Stored"), kSheetModel);
    bool ok = false;
    const PlotterModel model = plotters()->getPlotterModel(kBrand, kSheetModel, ok);
    ASSERT_TRUE(ok);
    ASSERT_GE(model.papers.size(), 1);
    config.paper = model.papers.first();
    // Moves the stored size slightly off the model's paper. The page must still recognise it as
    // that paper, so row 0 is expected below and not a custom size.
    config.paper.sizeX += 0.05;
    // Selecting a paper in the list must not put the model's margin over the one stored with the
    // plotter.
    config.paper.marginTop = 3.5;
    ASSERT_TRUE(plotters()->savePlotterConfig(config));
    PlotDeviceInfo device;
    device.name = config.name;
    device.type = PlotDevicePlotterType;
    Wizard w(device);
    EXPECT_EQ(w.page(), PlotterConfigurationDialog::PageSerialPort);
    EXPECT_EQ(w.get<QComboBox>("selectPort")->currentText(), QStringLiteral("File:"));
    EXPECT_TRUE(w.get<QLabel>("labelDirectory")->isVisibleTo(&w.dialog));
    // The wizard is still on the port page; the fields of the later pages are already filled from
    // the stored plotter.
    EXPECT_EQ(w.get<QListWidget>("listPlotArea")->currentRow(), 0);
    EXPECT_EQ(w.get<QLineEdit>("editTop")->text(), length(3.5));
    EXPECT_EQ(w.dialog.generateUserConfig().paper.marginTop, 3.5);
}

// In the user's locale the fields show its number form and give back what
// was stored; what the user types in that form is read, the inkjet page
// included, so that Finish passes.
TEST_F(WizardCase, LengthsAndMarginsKeepTheirValuesInTheUsersLocale)
{
    // The same numbers in two notations. In German the dot groups thousands and the comma marks
    // decimals, in English it is the other way round. The typed margin carries its unit, which the
    // field has to accept as well.
    const struct {
        const char* locale;
        const char* shownLength;
        const char* typedLength;
        const char* typedMargin;
    } cases[] = {
        {"de_DE", "1.250", "1.500,5", "0,75 cm"},
        {"en_US", "1,250", "1,500.5", "0.75 cm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // Declared before the wizard and therefore destroyed after it, so the dialog lives
        // entirely within one locale.
        const ZanTest::DefaultLocale locale(c.locale);
        // Both rounds store a plotter of the same name, so each starts from an empty store.
        clearPlotters();
        PlotterConfig config = plotterConfig(QStringLiteral("Stored"), kSheetModel);
        config.paper.symbol = QStringLiteral("Custom");
        config.paper.sizeX = 1250.0;
        config.paper.sizeY = 183.5;
        config.paper.marginLeft = 1.25;
        config.paper.marginTop = 0.5;
        // Large enough to need a thousands separator in a margin field too, yet valid: 1.25 + 1000
        // = 1001.25 is less than the length of 1250.
        config.paper.marginRight = 1000.0;
        config.paper.marginBottom = 2.0;
        ASSERT_TRUE(plotters()->savePlotterConfig(config));
        PlotDeviceInfo device;
        device.name = config.name;
        device.type = PlotDevicePlotterType;
        Wizard w(device);
        EXPECT_EQ(w.get<QLineEdit>("editLength")->text(), QString::fromUtf8(c.shownLength));
        // Nothing has been typed yet, so this covers the way from number to text and back. Reading
        // the German "1.250" with a dot as decimal point would give 1.25 instead of 1250.
        PlotPaperInfo paper = w.dialog.generateUserConfig().paper;
        EXPECT_EQ(paper.sizeX, 1250.0);
        EXPECT_EQ(paper.sizeY, 183.5);
        EXPECT_EQ(paper.marginLeft, 1.25);
        EXPECT_EQ(paper.marginTop, 0.5);
        EXPECT_EQ(paper.marginRight, 1000.0);
        EXPECT_EQ(paper.marginBottom, 2.0);
        QString message;
        EXPECT_EQ(w.dialog.doValidateInputs(message), nullptr) << message.toStdString();

        w.get<QLineEdit>("editLength")->setText(QString::fromUtf8(c.typedLength));
        w.get<QLineEdit>("editTop")->setText(QString::fromUtf8(c.typedMargin));
        paper = w.dialog.generateUserConfig().paper;
        // Both notations must give the same values: 1500.5 for the length and 0.75 for the margin,
        // with the unit dropped.
        EXPECT_EQ(paper.sizeX, 1500.5);
        EXPECT_EQ(paper.marginTop, 0.75);
        EXPECT_EQ(w.dialog.doValidateInputs(message), nullptr) << message.toStdString();
    }
    // The second round sends the same locales through the inkjet's preference page, which checks
    // its own fields.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("inkjet ") + c.locale);
        const ZanTest::DefaultLocale locale(c.locale);
        Wizard w;
        // 183 cm is well below the machine's limit of 214 cm, so a refusal here would mean that a
        // number was misread.
        w.customInkjetPaper(183.0);
        w.next();
        ASSERT_EQ(w.page(), PlotterConfigurationDialog::PagePreference);
        QString message;
        EXPECT_EQ(w.dialog.doValidateInputs(message), nullptr) << message.toStdString();
    }
}

namespace {

// The returned configuration counts only when `found` is true, so the caller checks that first.
PlotterConfig storedOrNothing(const QString& name, bool& found)
{
    return plotters()->getPlotterConfig(name, found);
}

} // namespace

TEST_F(WizardCase, ATestPrintLeavesTheStoreAsItWas)
{
    const QString cutter = QStringLiteral("Plotter Cutter 180");
    // This is the name the wizard proposes for the cutter, so in the second round the test print
    // meets a stored plotter of the same name.
    const QString name = kBrand + QLatin1Char(' ') + cutter;
    // In the first round nothing is stored and nothing may remain afterwards. In the second the
    // stored plotter must come back as it was.
    for (const bool edited : {false, true}) {
        clearPlotters();
        PlotterConfig stored = plotterConfig(name, cutter);
        // The serial port and its name mark the stored version. If the wizard's own configuration
        // were left in its place, these values would show it.
        stored.portType = PlotterConfig::PortSerial;
        stored.serial.name = QStringLiteral("ttyStored");
        if (edited) {
            ASSERT_TRUE(plotters()->savePlotterConfig(stored));
        }
        Wizard w;
        w.chooseType(0);
        w.next();
        w.chooseModel(cutter);
        ASSERT_EQ(w.nextText(), QStringLiteral("Next")) << "the cutter offers preferences";
        w.next();
        QWidget* pref = w.dialog.findChild<QWidget*>(QStringLiteral("PlotterPref"));
        // The slot is called by name, so the test needs no knowledge of the preference widget's
        // class. Both live in one thread, so the call returns after the slot has finished and the
        // store can be checked directly.
        ASSERT_TRUE(pref);
        // The test print stores the pages' configuration only while it runs.
        ASSERT_TRUE(QMetaObject::invokeMethod(pref, "printTest"));
        bool found = false;
        const PlotterConfig after = storedOrNothing(name, found);
        // The plotter is in the store afterwards exactly when it was there before.
        EXPECT_EQ(found, edited);
        if (edited) {
            EXPECT_EQ(after.portType, stored.portType);
            EXPECT_EQ(after.serial.name, stored.serial.name);
        }
    }
}

TEST(PlotterJob, KeepsTheConfigurationItWasSubmittedWith)
{
    // This test does not use the dialog fixture, so it makes sure of the engine itself before it
    // asks for a model.
    ASSERT_TRUE(engine());
    bool ok = false;
    const PlotterModel model = plotters()->getPlotterModel(kBrand, kRollModel, ok);
    ASSERT_TRUE(ok);
    PlotterConfig first = plotterConfig(QStringLiteral("Snapshot"));
    first.directory = QStringLiteral("/first");
    // The device is shared with the job, so a job that read its configuration from the device
    // later would see the change made below.
    boost::shared_ptr<PlotDevicePlotter> device(
        new PlotDevicePlotter(PlotDeviceInfo(), boost::shared_ptr<PlotJobQueue>(new PlotJobQueue), model, first));
    const PlotJobPlotter job(PlotJobInfo(), PlotClientInfo(), device, QString());
    // A copy that differs in the directory alone, which makes it plain which of the two
    // configurations is read back.
    PlotterConfig second = first;
    second.directory = QStringLiteral("/second");
    device->setConfig(second);
    // The job was built before the change and keeps the directory of that time, so editing a
    // plotter does not redirect jobs already submitted. The device itself reports the new one.
    EXPECT_EQ(job.config().directory, QStringLiteral("/first"));
    EXPECT_EQ(device->config().directory, QStringLiteral("/second"));
}
