/*
 * Presses Load Parameter on the inkjet settings pages while an emulated controller answers over a
 * pseudo-terminal or a fake USB library, then checks the message box, the log and the XML the page
 * writes. The controller's data block travels through the port into the form; on failure the form
 * has to stay as it was. The last test runs the opposite way, from the form through the serial
 * port into the controller's block. The serial emulator runs on a thread of its own, so the rig
 * has to outlive the port traffic.
 */
#include "InkjetPagesSupport.h"

#include "Device/Plotter/Generator/Inkjet/InkjetConfigPrefWidgetImpel.h"
#include "Device/Plotter/Generator/Inkjet/InkjetCutConfigPrefWidgetImpel.h"
#include "Device/Plotter/Generator/Inkjet/InkjetProgGen.h"
#include "Device/Plotter/PlotPort/PlotPortHalvernSerial.h"
#include "Device/Plotter/PlotPort/USB/PlotPortHalvernUSB.h"
#include "Device/Plotter/PlotPort/USB/LibUsbAdepter.h"
#include "LogCapture.h"
#include "PtyLine.h"
#include "support/FakeUsb.h"
#include "support/HalvernEmulator.h"
#include "support/ModalAnswer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSerialPort>
#include <QTest>

#include <atomic>
#include <cstring>
#include <memory>

using namespace ZanSystem::Plot;
using namespace InkjetPagesTest;
using ZanTest::FakeUsb;
using ZanTest::HalvernEmulator;
using ZanTest::LogCapture;
using ZanTest::ModalAnswer;
using ZanTest::PlotterThread;
using ZanTest::PtyLine;

namespace {

// The fake device and the port configuration must carry the same two ids, or the page would look
// for a device that is not there.
constexpr quint16 kVendor = 0x0471;
constexpr quint16 kProduct = 0x1234;
constexpr float kMachineMargin = 55.0f;

// The controller on the master side of a pseudo-terminal.
struct SerialRig
{
    // The order of the members matters. The thread is declared last, so the line, the emulator and
    // the flag exist before it starts and are destroyed after it.
    PtyLine line;
    HalvernEmulator emulator;
    std::atomic<bool> stop{false};
    PlotterThread controller{[this] { emulator.serve(line, stop); }};

    // The destructor body runs before the members are destroyed, so the serving loop is told to
    // stop before the thread object goes away.
    ~SerialRig() { stop = true; }

    PlotterConfig config() const
    {
        PlotterConfig c;
        c.name = QStringLiteral("Inkjet on a line");
        c.portType = PlotterConfig::PortSerial;
        c.serial.name = line.slavePath();
        c.serial.flowCtrl = QSerialPort::NoFlowControl; // the frames are binary
        return c;
    }
};

// A machine whose block holds a margin of 55 mm and a first factor of 9.
QByteArray machineBlock()
{
    QByteArray block(HalvernEmulator::kBlockSize, '\0');
    // The margin takes bytes 0 to 3 as a float in the machine's byte order and the factor follows
    // in byte 4. The checksum is worked out last because it has to cover both.
    std::memcpy(block.data(), &kMachineMargin, sizeof kMachineMargin);
    block[4] = 9;
    return HalvernEmulator::blockWithChecksum(block);
}

// Clicks Load Parameter and answers the box; its text, empty when none showed.
QString clickLoad(QWidget* page)
{
    QString boxText;
    // Has to be in place before the click: a modal box keeps mouseClick from returning until
    // somebody answers it.
    ModalAnswer answer([&](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            boxText = box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    QTest::mouseClick(child<QPushButton>(page, "buttonLoadParameter"), Qt::LeftButton);
    return boxText;
}

bool warned(const LogCapture& log)
{
    // Lines still waiting for delivery would be missed without the flush, and a warning would look
    // like silence.
    log.flushEvents();
    for (const QString& line : log.lines())
        if (line.contains(QStringLiteral("Failed to load parameter.")))
            return true;
    return false;
}

} // namespace

TEST(InkjetLoadParameter, SerialMachineFillsThePageAndSaysSo)
{
    // With 0 spoiled the first read after opening is good; with 2 the load has to survive two bad
    // blocks and still end in the same result.
    for (int spoiled : {0, 2}) {
        SCOPED_TRACE(spoiled);
        SerialRig rig;
        ASSERT_TRUE(rig.line.isValid());
        rig.emulator.setUserBlock(machineBlock());
        // Past the read that opens the link, only the third comes back whole.
        rig.emulator.spoilBlockReads(1, spoiled);
        InkjetConfigPrefWidgetImpel page(model(QStringLiteral("Inkjet Print 160")), rig.config());
        LogCapture log;
        EXPECT_EQ(clickLoad(&page), QStringLiteral("Load parameter successfully."));
        EXPECT_FALSE(warned(log));
        EXPECT_EQ(shown(child<QLineEdit>(&page, "right_margin_edit")), 55);
        EXPECT_EQ(attr(page.toXml(), "rightMargin"), QStringLiteral("55"));
        // The factor is checked through the page's XML, which shows that the load took over more
        // of the block than the margin.
        EXPECT_EQ(InkjetProgGen::getMachineParamter(page.toXml()).printSet.motionFactor1, 9);
    }
}

TEST(InkjetLoadParameter, FailuresWarnAndLeaveTheForm)
{
    struct Case
    {
        int portType;
        bool spoilAll;
    };
    // The serial line and a good block are there in each case. The first two fail by port type
    // alone, the third because all three reads come back spoiled.
    const Case cases[] = {{PlotterConfig::PortTcpIp, false}, {PlotterConfig::PortFile, false},
                          {PlotterConfig::PortSerial, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.portType);
        SerialRig rig;
        rig.emulator.setUserBlock(machineBlock());
        rig.emulator.spoilBlockReads(1, c.spoilAll ? 3 : 0);
        PlotterConfig config = rig.config();
        config.portType = c.portType;
        InkjetCutConfigPrefWidgetImpel page(model(QStringLiteral("Inkjet Print and cut 160")), config);
        // The whole XML is kept, so a load that fails halfway and changes even one value is
        // noticed.
        const QString before = page.toXml();
        LogCapture log;
        EXPECT_TRUE(clickLoad(&page).isEmpty());
        EXPECT_TRUE(warned(log));
        EXPECT_EQ(page.toXml(), before);
        if (!c.spoilAll) {
            EXPECT_TRUE(rig.emulator.frames().isEmpty()); // no port is tried
        }
    }
}

TEST(InkjetLoadParameter, UsbMachineFillsThePageAndSilenceFailsInBoundedTime)
{
    for (bool silent : {false, true}) {
        SCOPED_TRACE(silent);
        FakeUsb fake;
        // Going on with the real library would reach for actual devices, so the test stops here
        // unless the fake is loaded.
        ASSERT_TRUE(fake.isLoaded()) << "the system's libusb loaded instead of the fake: "
                                     << LibUsbAdepter::instance()->fileName().toStdString();
        fake.reset();
        HalvernEmulator emulator;
        emulator.setUserBlock(machineBlock());
        emulator.setSilent(silent);
        fake.addDevice(1, kVendor, kProduct);
        fake.attach(&emulator);
        PlotterConfig config;
        config.portType = PlotterConfig::PortUsb;
        config.usbinfo.idVendor = kVendor;
        config.usbinfo.idProduct = kProduct;
        InkjetConfigPrefWidgetImpel page(model(QStringLiteral("Inkjet Print 160")), config);
        LogCapture log;
        const QString box = clickLoad(&page);
        // The emulator is declared after the fake and is destroyed first, so it is detached before
        // the scope ends.
        fake.attach(nullptr);
        EXPECT_EQ(warned(log), silent);
        if (silent) {
            EXPECT_TRUE(box.isEmpty());
            // 60 is what the page shows without a load; the machine's block would have made it 55.
            EXPECT_EQ(attr(page.toXml(), "rightMargin"), QStringLiteral("60"));
            // Every try of waking the link, and nothing after it.
            const QList<quint8> commands = emulator.commands();
            // The tries multiply: each activation is itself sent up to kCommandTries times. The
            // total below equals this count, so no other command was sent and the number of tries
            // bounds the wait.
            EXPECT_EQ(commands.count(PlotPortHalvern::CmdActivate),
                      PlotPortHalvern::kActivateTries * PlotPortHalvernUSB::kCommandTries);
            EXPECT_EQ(commands.size(), PlotPortHalvern::kActivateTries * PlotPortHalvernUSB::kCommandTries)
                << commands.size();
        } else {
            EXPECT_EQ(box, QStringLiteral("Load parameter successfully."));
            EXPECT_EQ(attr(page.toXml(), "rightMargin"), QStringLiteral("55"));
        }
    }
}

TEST(InkjetLoadParameter, ControllerGetsWhatThePrintCutPageWrote)
{
    InkjetCutConfigPrefWidgetImpel page(model(QStringLiteral("Inkjet Print and cut 160")), PlotterConfig());
    child<QLineEdit>(&page, "cartridge_2_edit")->setText(QStringLiteral("333")); // Cartridge6 at Normal
    child<QComboBox>(&page, "x_speed_combox")->setCurrentIndex(2);
    // Taken after both edits, since the port gets this text and not the page itself.
    const QString preference = page.toXml();

    SerialRig rig;
    PlotPortHalvernSerial port(rig.config().serial, false, QStringLiteral("Inkjet"), preference);
    ASSERT_TRUE(port.open()) << port.lastError().toStdString();
    ASSERT_TRUE(port.beginProgram()) << port.lastError().toStdString();
    port.close();
    // The rig's block was not filled by the test, so the values checked here arrived through the
    // port.
    const QByteArray block = rig.emulator.userBlock();
    qint16 cartridge6 = 0;
    // The offsets are 16-bit numbers from byte 36 on, so the sixth one starts at 36 + 2 * 5 = 46.
    // It is copied out because a block of bytes need not be aligned for a qint16.
    std::memcpy(&cartridge6, block.constData() + 36 + 2 * 5, sizeof cartridge6);
    EXPECT_EQ(cartridge6, 333);
    // The index chosen in the combo box arrives unchanged as a single byte.
    EXPECT_EQ(quint8(block[98]), 2); // X speed
}
