/*
 * Checks how installed printers and their stored configurations meet in the device list and on the
 * wizard's printer page. The tests need a CUPS queue named by kQueue; its stored configuration is
 * removed before and after each test, so every test begins with an installed but unconfigured
 * printer. Stored data goes through the shared PlotDevicePrinterMgr, and a test saves there before
 * it builds the widget or dialog that reads it. Qt's modal page setup dialog is answered by a
 * timer that is started before the button is clicked.
 */
#include "DialogFixture.h"

#include "Device/PlotDevicePrinterMgr.h"
#include "Dialog/PlotDeviceWidgetImpl.h"
#include "Dialog/PlotterConfigurationDialog.h"
#include "support/PrinterSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace DialogTest;

namespace {

const QString kQueue = QStringLiteral("ZanPdfMargins");

class PrinterPage : public DialogCase
{
protected:
    void SetUp() override
    {
        DialogCase::SetUp();
        ZAN_REQUIRE_CUPS();
        // Without this, a configuration left by an earlier run would put the queue in the device
        // list before the test has stored one.
        PlotDevicePrinterMgr::instance()->removePrinterConfig(kQueue);
        PlotDevicePrinterMgr::instance()->removePrinterConfig(QStringLiteral("ZanPdf"));
    }
    void TearDown() override
    {
        PlotDevicePrinterMgr::instance()->removePrinterConfig(kQueue);
        PlotDevicePrinterMgr::instance()->removePrinterConfig(QStringLiteral("Gone Printer"));
        DialogCase::TearDown();
    }
};

// Looks the list up on each call, so it serves any widget that has a child of that name.
QStringList shown(QWidget& w)
{
    QStringList out;
    auto* list = w.findChild<QListWidget*>(QStringLiteral("listPlotter"));
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Sets the left margin of the page setup dialog that opens next, in mm.
void answerPageSetup(double leftMm)
{
    // The page setup dialog runs its own event loop and blocks the caller, so the answer has to be
    // arranged beforehand. The timer keeps firing inside that loop. It has no parent and deletes
    // itself once it has answered.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, leftMm]() {
        auto* dialog = qobject_cast<QPageSetupDialog*>(QApplication::activeModalWidget());
        // Tries again at the next tick, 10 ms later, until the page setup dialog is the active
        // modal window and on screen.
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before the dialog is touched, so the answer is given once. deleteLater() is used
        // because the timer is still emitting its signal at this point.
        timer->stop();
        timer->deleteLater();
        // The unit goes first, because the spin box takes its number in the unit selected: 10 must
        // mean 10 mm and not 10 inches.
        if (auto* unit = dialog->findChild<QComboBox*>(QStringLiteral("unitCombo")))
            unit->setCurrentIndex(0); // millimetres
        if (auto* left = dialog->findChild<QDoubleSpinBox*>(QStringLiteral("leftMargin")))
            left->setValue(leftMm);
        dialog->accept();
    });
    timer->start();
}

} // namespace

TEST_F(PrinterPage, OnlyInstalledPrintersWithAStoredConfigurationAreListed)
{
    PlotDevicePrinterMgr* printers = PlotDevicePrinterMgr::instance();
    // Has a stored configuration but no installed queue, the reverse of kQueue, which is installed
    // but has nothing stored yet.
    PrinterConfig gone;
    gone.name = QStringLiteral("Gone Printer");
    ASSERT_TRUE(printers->savePrinterConfig(gone));
    {
        PlotDeviceWidgetImpl w;
        EXPECT_FALSE(shown(w).contains(kQueue));
        EXPECT_FALSE(shown(w).contains(QStringLiteral("Gone Printer")));
    }
    bool ok = false;
    // The manager supplies a configuration for an installed queue even when none is stored. Saving
    // it is the one change between the two checks.
    ASSERT_TRUE(printers->savePrinterConfig(printers->getPrinterConfig(kQueue, ok, false)));
    // A new widget is built, so its list is read after the save.
    PlotDeviceWidgetImpl w;
    EXPECT_TRUE(shown(w).contains(kQueue));
    EXPECT_FALSE(shown(w).contains(QStringLiteral("Gone Printer")));
}

TEST_F(PrinterPage, PageSetupKeepsTheLargerMargin)
{
    PlotDevicePrinterMgr* printers = PlotDevicePrinterMgr::instance();
    const struct {
        // The dialog works in millimetres and the store in centimetres: 10.0 mm is 1.0 cm, less
        // than the stored 1.5 cm, so 1.5 must remain.
        double dialogMm;
        double storedCm;
    } cases[] = {{10.0, 1.5}};
    // A larger margin set in the dialog (20 mm storing 2.0 cm) does not reach
    // the printer through Qt's widget-based page setup under the offscreen
    // platform, so only the stored margin's side of the rule is driven here.
    for (const auto& c : cases) {
        bool ok = false;
        PrinterConfig config = printers->getPrinterConfig(kQueue, ok, false);
        ASSERT_TRUE(ok);
        // Saved before the wizard opens, so this margin is already in the store when page setup is
        // accepted.
        config.marginLeft = 1.5;
        ASSERT_TRUE(printers->savePrinterConfig(config));
        PlotterConfigurationDialog dialog(PlotDeviceInfo(), nullptr);
        dialog.show();
        dialog.findChild<QTableWidget*>(QStringLiteral("tableDeviceType"))->setCurrentCell(1, 0);
        dialog.findChild<QPushButton*>(QStringLiteral("buttonNext"))->click();
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("listPrinter"));
        const QList<QListWidgetItem*> items = list->findItems(kQueue, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        list->setCurrentItem(items.first());
        // Must come before the click, which returns only after the page setup dialog has closed.
        answerPageSetup(c.dialogMm);
        dialog.findChild<QPushButton*>(QStringLiteral("buttonPageSetup"))->click();
        const PrinterConfig after = printers->getPrinterConfig(kQueue, ok, true);
        ASSERT_TRUE(ok);
        // Compared with a small tolerance, since the margin may pass through a conversion between
        // millimetres and centimetres.
        EXPECT_NEAR(after.marginLeft, c.storedCm, 1e-6) << c.dialogMm;
        EXPECT_EQ(dialog.selectedDevice().name, kQueue);
        EXPECT_EQ(int(dialog.selectedDevice().type), int(DeviceKindPrinter));
    }
}

TEST_F(PrinterPage, PrinterFolderPartOnlyInTheLocalProgramAndNotForAFolderInUse)
{
    // A folder that really exists, so the refusal below can come only from its being in use and
    // not from its being out of reach.
    QTemporaryDir used;
    PlotterConfig plotter = plotterConfig(QStringLiteral("Folder Plotter"));
    plotter.pltFileDirectory = used.path();
    // The path is stored together with the switch that puts it to use, which makes this plotter
    // the folder's owner.
    plotter.usetPltFileDirectory = true;
    ASSERT_TRUE(plotters()->savePlotterConfig(plotter));
    {
        PlotterConfigurationDialog dialog(PlotDeviceInfo(), nullptr);
        // isHidden() is used because this dialog is not shown: isVisible() would be false in
        // either case, while isHidden() tells whether the group itself was hidden.
        EXPECT_TRUE(dialog.findChild<QWidget*>(QStringLiteral("groupPrinter"))->isHidden());
    }
    // Set before the second dialog is built, since the group's visibility is checked right after
    // construction.
    ZanCoreApplication::setCurrentApp(4);
    PlotterConfigurationDialog dialog(PlotDeviceInfo(), nullptr);
    EXPECT_FALSE(dialog.findChild<QWidget*>(QStringLiteral("groupPrinter"))->isHidden());
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("listPrinter"));
    const QList<QListWidgetItem*> items = list->findItems(kQueue, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    list->setCurrentItem(items.first());
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("labelPrinterDir"));
    const QString before = label->text();
    app()->folders << used.path();
    dialog.findChild<QPushButton*>(QStringLiteral("buttonPrinterDir"))->click();
    // The message names the plotter that holds the folder. Neither the label nor the stored
    // configuration may take the refused path.
    EXPECT_EQ(app()->asked, QStringList({QStringLiteral("This directory is in used by Folder Plotter.")}));
    EXPECT_EQ(label->text(), before);
    bool ok = false;
    EXPECT_TRUE(PlotDevicePrinterMgr::instance()->getPrinterConfig(kQueue, ok, false).pltFileDirectory.isEmpty());
}
