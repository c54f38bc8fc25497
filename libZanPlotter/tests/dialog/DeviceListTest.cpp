/*
 * Drives the device list widget against stored plotter configurations. A case usually saves
 * configurations, builds the widget, works its list and buttons, and then reads back the rows, the
 * manager, QSettings and the application properties. The stored default lives in QSettings, while
 * the remembered device lives in the properties. Adding and configuring open a modal wizard that
 * blocks the click, so its answer has to be armed before the button is clicked.
 */
#include "DialogFixture.h"

#include "Dialog/PlotDeviceWidgetImpl.h"
#include "support/PlotterFilesSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace DialogTest;

namespace {

QListWidget* listOf(PlotDeviceWidgetImpl& w)
{
    return w.findChild<QListWidget*>(QStringLiteral("listPlotter"));
}

// Texts come in row order, so comparing them with a list also checks the order of the devices.
QStringList shownTexts(PlotDeviceWidgetImpl& w)
{
    QStringList texts;
    for (int i = 0; i < listOf(w)->count(); ++i)
        texts << listOf(w)->item(i)->text();
    return texts;
}

// QIcon has no comparison by content, so both icons are rendered at the same size and their pixels
// compared.
bool hasIcon(const QListWidgetItem* item, const QString& path)
{
    return item->icon().pixmap(96, 84).toImage() == QIcon(path).pixmap(96, 84).toImage();
}

class DeviceList : public DialogCase
{
};

// Answers the wizard that the next click opens.
void answerWizard(std::function<void(QDialog*)> answer)
{
    // The click does not return while the modal wizard is open, so the answer must come from
    // inside the wizard's own event loop. A timer started beforehand ticks there.
    auto* timer = new QTimer;
    timer->setInterval(10);
    // The answer is copied because answerWizard has returned by the time the timer fires. Anything
    // the answer itself captures by reference must live until the click returns.
    QObject::connect(timer, &QTimer::timeout, [timer, answer]() {
        auto* wizard = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Early ticks find no dialog, or one not yet on screen; the timer simply tries again 10 ms
        // later.
        if (!wizard || !wizard->isVisible())
            return;
        // Stopped before answering, because the answer may run events and another tick would then
        // answer a second time. deleteLater is used since the timer is still emitting its signal.
        timer->stop();
        timer->deleteLater();
        answer(wizard);
    });
    timer->start();
}

// Local plotter of the brand's `model` on the first port; `name` typed on
// the plotter page when given.
void finishPlotterPath(QDialog* wizard, const QString& model, const QString& name)
{
    auto* types = wizard->findChild<QTableWidget*>(QStringLiteral("tableDeviceType"));
    auto* next = wizard->findChild<QPushButton*>(QStringLiteral("buttonNext"));
    auto* stack = wizard->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
    // The device type page is handled only when the wizard opens on it; started further on, there
    // is no type to choose.
    if (stack->currentIndex() == 0) {
        types->setCurrentCell(0, 0);
        next->click();
    }
    next->click(); // the plotter page
    auto* brands = wizard->findChild<QTableWidget*>(QStringLiteral("listPlotterVender"));
    auto* models = wizard->findChild<QTableWidget*>(QStringLiteral("listPlotterName"));
    // The brand is set before the models are scanned, so the scan sees the rows present after that
    // choice. A name that matches no row leaves the table's selection as it was.
    for (int i = 0; i < brands->rowCount(); ++i)
        if (brands->item(i, 0)->text() == kBrand)
            brands->setCurrentCell(i, 0);
    for (int i = 0; i < models->rowCount(); ++i)
        if (models->item(i, 0)->text() == model)
            models->setCurrentCell(i, 0);
    // The name is typed only if the wizard can already finish from this page. An empty name keeps
    // whatever the wizard proposes.
    if (next->text() == QStringLiteral("Finish") && !name.isEmpty())
        wizard->findChild<QLineEdit*>(QStringLiteral("editConfigName"))->setText(name);
    // The button's text tells where the path ends, so the number of pages in between need not be
    // known. The visibility check stops the loop if the wizard closes early.
    while (wizard->isVisible() && next->text() != QStringLiteral("Finish"))
        next->click();
    next->click();
    // A wizard still open after Finish is closed here, otherwise the click that opened it would
    // never return.
    if (wizard->isVisible())
        wizard->reject();
}

} // namespace

TEST_F(DeviceList, EmptyListHasNothingChosen)
{
    PlotDeviceWidgetImpl w;
    EXPECT_EQ(listOf(w)->count(), 0);
    EXPECT_FALSE(w.isSettingsValid());
    const PlotDeviceInfo info = w.deviceInfo();
    EXPECT_TRUE(info.name.isEmpty());
    EXPECT_EQ(info.type, PlotDevicePrinterType);
    // Checked after deviceInfo() was called: asking with nothing chosen must leave the property
    // unset, not store an empty name.
    EXPECT_FALSE(app()->property("plot_current_plotter").isValid());
}

TEST_F(DeviceList, PlottersShowTheirNameWithoutBrandAndTheFullNameAsToolTip)
{
    // The brand stands at both ends with spaces around it. The row shows just "Roll", while the
    // tool tip and the device info keep the stored name exactly, spaces included.
    ASSERT_TRUE(plotters()->savePlotterConfig(plotterConfig(QStringLiteral("  Generic HP-GL Roll Generic HP-GL "))));
    ASSERT_TRUE(plotters()->savePlotterConfig(plotterConfig(QStringLiteral("Sheet"), kSheetModel)));
    PlotDeviceWidgetImpl w;
    EXPECT_EQ(shownTexts(w), QStringList({QStringLiteral("Roll"), QStringLiteral("Sheet")}));
    EXPECT_EQ(listOf(w)->item(0)->toolTip(), QStringLiteral("  Generic HP-GL Roll Generic HP-GL "));
    EXPECT_EQ(listOf(w)->item(0)->data(DeviceRoleKind).toInt(), int(DeviceKindPlotter));
    EXPECT_EQ(listOf(w)->item(0)->data(DeviceRoleType).toInt(), int(PlotDevicePlotterType));
    // The only device, nothing remembered: the first is chosen.
    EXPECT_EQ(listOf(w)->currentRow(), 0);
    EXPECT_TRUE(w.isSettingsValid());
    const PlotDeviceInfo info = w.deviceInfo();
    EXPECT_EQ(info.name, QStringLiteral("  Generic HP-GL Roll Generic HP-GL "));
    EXPECT_EQ(app()->property("plot_current_plotter").toString(), info.name);
    EXPECT_EQ(app()->property("plot_current_type").toInt(), int(DeviceKindPlotter));
}

TEST_F(DeviceList, RememberedDeviceWinsOverTheStoredDefault)
{
    for (const char* name : {"A", "B", "C"})
        ASSERT_TRUE(plotters()->savePlotterConfig(plotterConfig(QLatin1String(name))));
    // An empty remembered name falls through to the default, but a name that matches nothing does
    // not: with "Z" remembered the result is row 0, although the default B is at row 1.
    const struct {
        const char* property;
        const char* stored;
        int storedKind;
        int expectedRow;
    } cases[] = {
        {"", "B", 1, 1},   // the default
        {"C", "B", 1, 2},  // the remembered device wins
        {"", "B", 0, 0},   // a default of another kind marks nothing
        {"Z", "B", 1, 0},  // a remembered name matching nothing: the first
    };
    for (const auto& c : cases) {
        // SetUp runs once for the whole test, so each pass overwrites all four values, and does so
        // before the widget that reads them is built.
        QSettings().setValue(QStringLiteral("plot/plotter_default"), QLatin1String(c.stored));
        QSettings().setValue(QStringLiteral("plot/plotter_default_type"), c.storedKind);
        app()->setProperty("plot_current_plotter", QLatin1String(c.property));
        app()->setProperty("plot_current_type", 1);
        PlotDeviceWidgetImpl w;
        EXPECT_EQ(listOf(w)->currentRow(), c.expectedRow) << c.property << " " << c.storedKind;
        // The icon marks the stored default, not the chosen row: in the "C" case row 2 is current
        // and B at row 1 still carries it.
        EXPECT_EQ(hasIcon(listOf(w)->item(1), QStringLiteral(":/images/plotter_default.png")), c.storedKind == 1);
    }
}

TEST_F(DeviceList, SetAsDefaultMovesTheDefaultIconAndStoresTextAndKind)
{
    for (const char* name : {"A", "B"})
        ASSERT_TRUE(plotters()->savePlotterConfig(plotterConfig(QLatin1String(name))));
    PlotDeviceWidgetImpl w;
    QSignalSpy changed(&w, &PlotDeviceWidget::settingsChanged);
    auto* button = w.findChild<QPushButton*>(QStringLiteral("buttonSetDefault"));
    EXPECT_EQ(button->text(), QStringLiteral(" Set as Default"));
    listOf(w)->setCurrentRow(0);
    // A becomes the default first, so the second click has to take the icon away from A as well as
    // give it to B.
    button->click();
    listOf(w)->setCurrentRow(1);
    // Drops signals from selecting the row, so the count covers only the click that sets the
    // default.
    changed.clear();
    button->click();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(hasIcon(listOf(w)->item(0), QStringLiteral(":/images/plotter.png")));
    EXPECT_TRUE(hasIcon(listOf(w)->item(1), QStringLiteral(":/images/plotter_default.png")));
    EXPECT_EQ(QSettings().value(QStringLiteral("plot/plotter_default")).toString(), QStringLiteral("B"));
    EXPECT_EQ(QSettings().value(QStringLiteral("plot/plotter_default_type")).toInt(), 1);
}

TEST_F(DeviceList, RemoveDropsTheDeviceAndSignals)
{
    for (const char* name : {"A", "B"})
        ASSERT_TRUE(plotters()->savePlotterConfig(plotterConfig(QLatin1String(name))));
    PlotDeviceWidgetImpl w;
    QSignalSpy changed(&w, &PlotDeviceWidget::settingsChanged);
    listOf(w)->setCurrentRow(0);
    w.findChild<QPushButton*>(QStringLiteral("buttonRemove"))->click();
    EXPECT_EQ(shownTexts(w), QStringList({QStringLiteral("B")}));
    // Starts as true, so a false afterwards shows that the lookup itself reported the plotter
    // missing.
    bool found = true;
    plotters()->getPlotterConfig(QStringLiteral("A"), found);
    EXPECT_FALSE(found);
    EXPECT_GE(changed.count(), 1);
}

TEST_F(DeviceList, FolderPartShowsAndStoresTheCurrentPlottersFolder)
{
    QTemporaryDir dir;
    PlotterConfig config = plotterConfig(QStringLiteral("A"));
    config.pltFileDirectory = dir.path();
    config.usetPltFileDirectory = true;
    ASSERT_TRUE(plotters()->savePlotterConfig(config));
    ASSERT_TRUE(plotters()->savePlotterConfig(plotterConfig(QStringLiteral("B"))));
    PlotDeviceWidgetImpl w;
    w.show();
    // A list reports a row change only when the row differs, so going to B and back makes the
    // folder part load A.
    listOf(w)->setCurrentRow(1);
    listOf(w)->setCurrentRow(0);
    auto* label = w.findChild<QLabel*>(QStringLiteral("labelDir"));
    auto* check = w.findChild<QCheckBox*>(QStringLiteral("checkDir"));
    EXPECT_EQ(label->text(), dir.path());
    EXPECT_TRUE(check->isChecked());

    // Its own folder is no conflict: unchecking and checking again asks nothing.
    check->setChecked(false);
    check->setChecked(true);
    // On failure the joined questions are printed, which shows what was asked.
    EXPECT_TRUE(app()->asked.isEmpty()) << app()->asked.join(QLatin1Char('|')).toStdString();
    bool found = false;
    EXPECT_TRUE(plotters()->getPlotterConfig(QStringLiteral("A"), found).usetPltFileDirectory);

    // B may not take A's folder.
    listOf(w)->setCurrentRow(1);
    // The picked folder is supplied through the test application, so it must be in place before
    // the click.
    app()->folders << dir.path();
    w.findChild<QPushButton*>(QStringLiteral("buttonDir"))->click();
    // The conflict names the plotter that holds the folder, and B's stored folder stays empty.
    EXPECT_EQ(app()->asked, QStringList({QStringLiteral("This directory is in used by A.")}));
    EXPECT_TRUE(plotters()->getPlotterConfig(QStringLiteral("B"), found).pltFileDirectory.isEmpty());
}

TEST_F(DeviceList, CheckingAFolderAnotherDeviceUsesAsksAndDecliningStoresNothing)
{
    QTemporaryDir dir;
    PlotterConfig a = plotterConfig(QStringLiteral("A"));
    a.pltFileDirectory = dir.path();
    a.usetPltFileDirectory = true;
    ASSERT_TRUE(plotters()->savePlotterConfig(a));
    PlotterConfig b = plotterConfig(QStringLiteral("B"));
    // B has the same folder stored but its use flag is left off, so the conflict arises only when
    // the box is checked.
    b.pltFileDirectory = dir.path();
    ASSERT_TRUE(plotters()->savePlotterConfig(b));
    PlotDeviceWidgetImpl w;
    w.show();
    listOf(w)->setCurrentRow(0);
    listOf(w)->setCurrentRow(1);
    // Set before the box is checked, because the question comes up within setChecked.
    app()->answer = false;
    auto* check = w.findChild<QCheckBox*>(QStringLiteral("checkDir"));
    check->setChecked(true);
    // One entry in the list means that unchecking the box again after the refusal raised no second
    // question.
    EXPECT_EQ(app()->asked, QStringList({QStringLiteral("This directory is in used by A.")}));
    EXPECT_FALSE(check->isChecked());
    bool found = false;
    EXPECT_FALSE(plotters()->getPlotterConfig(QStringLiteral("B"), found).usetPltFileDirectory);
}

TEST_F(DeviceList, AddOpensTheWizardAndCancelStoresNothing)
{
    ASSERT_FALSE(plotters()->plotterSpecs().isEmpty());
    PlotDeviceWidgetImpl w;
    int shown = 0;
    // Capturing the counter by reference works because the click below returns only after the
    // wizard has closed.
    answerWizard([&](QDialog* wizard) {
        ++shown;
        wizard->findChild<QPushButton*>(QStringLiteral("buttonCancel"))->click();
    });
    w.findChild<QPushButton*>(QStringLiteral("buttonAdd"))->click();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(listOf(w)->count(), 0);
    EXPECT_TRUE(plotters()->plotterConfigs().isEmpty());
}

TEST_F(DeviceList, AddStoresTheNewPlotterAndChoosesIt)
{
    ASSERT_TRUE(plotters()->savePlotterConfig(plotterConfig(QStringLiteral("A"))));
    PlotDeviceWidgetImpl w;
    QSignalSpy changed(&w, &PlotDeviceWidget::settingsChanged);
    // With no name typed, the wizard's proposal is stored: brand, a space and the model, here
    // "Generic HP-GL Sheet Plotter A0".
    answerWizard([](QDialog* wizard) { finishPlotterPath(wizard, kSheetModel, QString()); });
    w.findChild<QPushButton*>(QStringLiteral("buttonAdd"))->click();
    const QString name = kBrand + QLatin1Char(' ') + kSheetModel;
    bool found = false;
    const PlotterConfig stored = plotters()->getPlotterConfig(name, found);
    ASSERT_TRUE(found);
    EXPECT_EQ(stored.model, kSheetModel);
    EXPECT_TRUE(stored.creationDateTime.isValid());
    // The tool tip is compared because the row text leaves out the brand.
    EXPECT_EQ(listOf(w)->currentItem()->toolTip(), name);
    EXPECT_GE(changed.count(), 1);
}

TEST_F(DeviceList, ConfigureRenamesOnlyAfterTheNewOneIsSaved)
{
    PlotterConfig old = plotterConfig(QStringLiteral("Old"));
    // A fixed past date, so that a date carried over by the rename can be told from a fresh one.
    old.creationDateTime = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5));
    ASSERT_TRUE(plotters()->savePlotterConfig(old));
    PlotDeviceWidgetImpl w;
    listOf(w)->setCurrentRow(0);
    {
        // A refused save keeps the old one.
        PlotterFiles::ReadOnlyFolder locked(PlotterFiles::configFolder());
        // Without a working lock the save would succeed and this block would show nothing about a
        // refused one.
        ASSERT_TRUE(locked.ok());
        answerWizard([](QDialog* wizard) { finishPlotterPath(wizard, kSheetModel, QStringLiteral("New")); });
        w.findChild<QPushButton*>(QStringLiteral("buttonConfigure"))->click();
    }
    bool found = false;
    // Both names are looked up: the old plotter must survive and the new one must not be stored.
    plotters()->getPlotterConfig(QStringLiteral("Old"), found);
    EXPECT_TRUE(found);
    plotters()->getPlotterConfig(QStringLiteral("New"), found);
    EXPECT_FALSE(found);

    // Chooses the plotter again, so the second attempt does not depend on the selection the first
    // one left.
    listOf(w)->setCurrentRow(0);
    answerWizard([](QDialog* wizard) { finishPlotterPath(wizard, kSheetModel, QStringLiteral("New")); });
    w.findChild<QPushButton*>(QStringLiteral("buttonConfigure"))->click();
    plotters()->getPlotterConfig(QStringLiteral("Old"), found);
    EXPECT_FALSE(found);
    const PlotterConfig renamed = plotters()->getPlotterConfig(QStringLiteral("New"), found);
    ASSERT_TRUE(found);
    // A rename stores a new configuration and drops the old one, yet the creation date has to
    // carry over.
    EXPECT_EQ(renamed.creationDateTime, old.creationDateTime);
    EXPECT_EQ(shownTexts(w), QStringList({QStringLiteral("New")}));
}

TEST_F(DeviceList, ADeviceGoneFromItsManagerIsNotRemembered)
{
    ASSERT_TRUE(plotters()->savePlotterConfig(plotterConfig(QStringLiteral("Kept"))));
    ASSERT_TRUE(plotters()->savePlotterConfig(plotterConfig(QStringLiteral("Gone"))));
    PlotDeviceWidgetImpl w;
    // Rows follow the order of saving here, not the alphabet: "Kept" is row 0 and "Gone" is row 1.
    listOf(w)->setCurrentRow(0);
    EXPECT_EQ(w.deviceInfo().name, QStringLiteral("Kept"));
    listOf(w)->setCurrentRow(1);
    // Removed through the manager, not the widget's button, so the row is still current when
    // deviceInfo() is asked.
    plotters()->removePlotterConfig(QStringLiteral("Gone"));
    EXPECT_TRUE(w.deviceInfo().name.isEmpty());
    // The earlier deviceInfo() call remembered "Kept"; neither choosing "Gone" nor asking for it
    // after its removal may replace that.
    EXPECT_EQ(app()->property("plot_current_plotter").toString(), QStringLiteral("Kept"));
}
