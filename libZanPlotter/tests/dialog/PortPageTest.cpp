/*
 * Checks the port page of the plotter wizard: which ports it offers, which settings it shows for
 * each and what configuration comes out. A fake libusb supplies two known USB devices, so the end
 * of the port list is predictable while its serial part depends on the machine. New plotters start
 * from an empty device; for stored ones a configuration is saved first and the dialog is then
 * opened by its name. Results are read through generateUserConfig(), without finishing the dialog.
 */
#include "DialogFixture.h"

#include "Dialog/PlotterConfigurationDialog.h"
#include "support/FakeUsb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace DialogTest;

namespace {

// Keeps the order of the box, so tests can check positions as well as presence.
QStringList entries(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

class PortPage : public DialogCase
{
protected:
    void SetUp() override
    {
        DialogCase::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test works with the
        // machine's real USB devices.
        ASSERT_TRUE(m_usb.isLoaded()) << "the fake libusb must come first on LD_LIBRARY_PATH";
        m_usb.reset();
        // These ids are 1228 and 6985 in decimal, the form the tests compare with. The page lists
        // this device as "USB ZAN" and the next one as "USB 0".
        m_usb.addDevice(1, 0x04CC, 0x1B49);
        m_usb.addDevice(2, 0x1234, 0x5678);
    }
    void TearDown() override
    {
        // Turns all capability bits on again, because one test clears them on the engine and later
        // tests expect the file port.
        engine()->setCapablities(0xFFFFFFFFu);
        DialogCase::TearDown();
    }
    ZanTest::FakeUsb m_usb;
};

// Carries just the name and type, so the configuration must already be saved under that name when
// the dialog is built.
PlotDeviceInfo localPlotter(const QString& name)
{
    PlotDeviceInfo device;
    device.name = name;
    device.type = PlotDevicePlotterType;
    return device;
}

} // namespace

TEST_F(PortPage, OffersSerialPortsThenUsbDevicesThenTheFilePort)
{
    PlotterConfigurationDialog dialog(PlotDeviceInfo(), nullptr);
    dialog.show();
    dialog.findChild<QTableWidget*>(QStringLiteral("tableDeviceType"))->setCurrentCell(0, 0);
    dialog.findChild<QPushButton*>(QStringLiteral("buttonNext"))->click();
    ASSERT_EQ(dialog.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->currentIndex(),
              int(PlotterConfigurationDialog::PageSerialPort));
    auto* box = dialog.findChild<QComboBox*>(QStringLiteral("selectPort"));
    const QStringList shown = entries(box);
    // The number of serial ports differs between machines, so positions are counted from the end.
    // With two serial ports there are five entries, and "USB ZAN" has index 5 - 3 = 2.
    ASSERT_GE(shown.size(), 3);
    EXPECT_EQ(shown.mid(shown.size() - 3),
              QStringList({QStringLiteral("USB ZAN"), QStringLiteral("USB 0"), QStringLiteral("File:")}));

    box->setCurrentIndex(shown.size() - 3);
    PlotterConfig config = dialog.generateUserConfig();
    EXPECT_EQ(config.portType, int(PlotterConfig::PortUsb));
    EXPECT_EQ(config.usbinfo.idVendor, 1228);
    EXPECT_EQ(config.usbinfo.idProduct, 6985);
    // isVisibleTo() asks whether the widget would show together with the dialog, so the answer
    // depends on the page's own choices and not on the window's state.
    EXPECT_FALSE(dialog.findChild<QComboBox*>(QStringLiteral("selectBaudRate"))->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("labelDirectory"))->isVisibleTo(&dialog));

    box->setCurrentIndex(shown.size() - 1);
    EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("labelDirectory"))->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.findChild<QComboBox*>(QStringLiteral("selectBaudRate"))->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.generateUserConfig().portType, int(PlotterConfig::PortFile));
}

TEST_F(PortPage, NoFilePortWithoutTheCapability)
{
    // Must come before the dialog is built, because the port list is read straight after
    // construction.
    engine()->setCapablities(0);
    PlotterConfigurationDialog dialog(PlotDeviceInfo(), nullptr);
    const QStringList shown = entries(dialog.findChild<QComboBox*>(QStringLiteral("selectPort")));
    EXPECT_FALSE(shown.contains(QStringLiteral("File:")));
    EXPECT_EQ(shown.last(), QStringLiteral("USB 0"));
}

TEST_F(PortPage, ALostUsbDeviceIsKeptUnderTheNextNumber)
{
    PlotterConfig stored = plotterConfig(QStringLiteral("Usb Plotter"));
    stored.portType = PlotterConfig::PortUsb;
    // 4660 is 0x1234, the vendor of the second fake device, but product 1 matches neither of them.
    // A match on the vendor alone must not count as finding the device.
    stored.usbinfo.idVendor = 4660;
    stored.usbinfo.idProduct = 1;
    ASSERT_TRUE(plotters()->savePlotterConfig(stored));
    PlotterConfigurationDialog dialog(localPlotter(stored.name), nullptr);
    auto* box = dialog.findChild<QComboBox*>(QStringLiteral("selectPort"));
    EXPECT_EQ(box->currentText(), QStringLiteral("USB 3"));
    // The ids come back unchanged, so editing a plotter while it is unplugged does not tie it to
    // another device.
    const PlotterConfig config = dialog.generateUserConfig();
    EXPECT_EQ(config.usbinfo.idVendor, 4660);
    EXPECT_EQ(config.usbinfo.idProduct, 1);
}

TEST_F(PortPage, ALostSerialPortLeavesTheListBlankAndHidesTheSettings)
{
    PlotterConfig stored = plotterConfig(QStringLiteral("Serial Plotter"));
    stored.portType = PlotterConfig::PortSerial;
    stored.serial.name = QStringLiteral("ttyGone42");
    ASSERT_TRUE(plotters()->savePlotterConfig(stored));
    PlotterConfigurationDialog dialog(localPlotter(stored.name), nullptr);
    dialog.show();
    auto* box = dialog.findChild<QComboBox*>(QStringLiteral("selectPort"));
    // Unlike a lost USB device, a lost serial port gets no entry of its own. Index -1 means that
    // nothing is selected, so no other port is taken in its place.
    EXPECT_EQ(box->currentIndex(), -1);
    for (const char* name : {"selectBaudRate", "selectParity"})
        EXPECT_FALSE(dialog.findChild<QWidget*>(QLatin1String(name))->isVisibleTo(&dialog)) << name;
    EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("labelDirectory"))->isVisibleTo(&dialog));
    const PlotterConfig config = dialog.generateUserConfig();
    // The port type survives although the name is empty, so the result still says serial but names
    // no port.
    EXPECT_EQ(config.portType, int(PlotterConfig::PortSerial));
    EXPECT_TRUE(config.serial.name.isEmpty());
}

TEST_F(PortPage, FlowControlsExcludeEachOtherAndAutoSaveNeedsAUsableFolder)
{
    PlotterConfigurationDialog dialog(PlotDeviceInfo(), nullptr);
    dialog.show();
    auto* software = dialog.findChild<QCheckBox*>(QStringLiteral("selectSoftware"));
    auto* hardware = dialog.findChild<QCheckBox*>(QStringLiteral("selectHardware"));
    // The boxes are separate check boxes and not radio buttons, so the second click has to clear
    // the first box through the page's own code.
    software->click();
    hardware->click();
    EXPECT_FALSE(software->isChecked());
    EXPECT_TRUE(hardware->isChecked());

    auto* box = dialog.findChild<QComboBox*>(QStringLiteral("selectPort"));
    // The last entry is the file port, the one that auto-save belongs to.
    box->setCurrentIndex(box->count() - 1);
    auto* autoSave = dialog.findChild<QCheckBox*>(QStringLiteral("selectAutoSaved"));
    autoSave->click(); // chooser cancelled
    EXPECT_FALSE(autoSave->isChecked());
    // Cancelling is no error: the box goes back to unchecked and no message appears.
    EXPECT_TRUE(app()->asked.isEmpty());
    // The queued path is what the folder chooser returns on the next click.
    app()->folders << QStringLiteral("/nonexistent/folder");
    autoSave->click();
    EXPECT_FALSE(autoSave->isChecked());
    // One message in total, which also confirms that the cancelled attempt added none.
    EXPECT_EQ(app()->asked, QStringList({QStringLiteral("The folder '/nonexistent/folder' is not accessible.")}));
}
