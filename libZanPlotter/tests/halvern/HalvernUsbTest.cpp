/*
 * Checks the USB side in layers: the libusb wrapper, the plain PlotPortUsb and the
 * PlotPortHalvernUSB protocol on top of it. A fake libusb takes the place of the real one and
 * records the calls it receives. A typical test adds devices, injects failures or attaches an
 * emulated controller, runs a port, and then reads the fake's records and the emulator's view of
 * the job. The fake keeps a pointer to the attached emulator, so ports are closed while that
 * emulator is still alive.
 */
#include "DeviceDriver.h"
#include "Device/Plotter/PlotPort/USB/LibUsbAdepter.h"
#include "Device/Plotter/PlotPort/USB/PlotPortHalvernUSB.h"
#include "Device/Plotter/PlotPort/USB/PlotPortUsb.h"
#include "support/FakeUsb.h"
#include "support/HalvernEmulator.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <memory>

using namespace HalvernTest;
using ZanSystem::Plot::LibUsbAdepter;
using ZanSystem::Plot::PlotPortHalvernUSB;
using ZanSystem::Plot::PlotPortUsb;
using ZanSystem::Plot::PlotPortUsbInfo;
using ZanTest::FakeUsb;
using ZanTest::HalvernEmulator;

namespace {

constexpr quint16 kVendor = 0x0471;
constexpr quint16 kProduct = 0x1234;

PlotPortUsbInfo ids()
{
    PlotPortUsbInfo info;
    info.idVendor = kVendor;
    info.idProduct = kProduct;
    return info;
}

// Each test starts from a fresh fake, checked to be the one that loaded.
class HalvernUsb : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes googletest skip the test body, so no test goes on to talk to
    // real devices through the system's library.
    void SetUp() override
    {
        fake = std::make_unique<FakeUsb>();
        ASSERT_TRUE(fake->isLoaded()) << "the system's libusb loaded instead of the fake: "
                                      << LibUsbAdepter::instance()->fileName().toStdString();
        ASSERT_TRUE(fake->libraryPath().startsWith(QStringLiteral(ZAN_FAKE_USB_DIR)));
    }

    std::unique_ptr<FakeUsb> fake;
};

// Leaves out the three calls that belong to opening a device and keeps the rest in order, so tests
// can index transfers without counting the set-up.
QList<FakeUsb::Record> transfers(const FakeUsb& fake)
{
    QList<FakeUsb::Record> out;
    for (const FakeUsb::Record& r : fake.records()) {
        if (r.call != FAKEUSB_OPEN && r.call != FAKEUSB_SET_CONFIGURATION && r.call != FAKEUSB_CLAIM)
            out << r;
    }
    return out;
}

} // namespace

TEST(LibUsbAdepterMissing, EveryWrapperFailsAndThePortCannotOpen)
{
    // Neither candidate can be loaded, which leaves an adapter without a library. Its wrappers
    // must then report failure themselves instead of calling through missing functions.
    LibUsbAdepter none({QStringLiteral("/nonexistent/libusb-none"), QStringLiteral("libusb-none-at-all")});
    EXPECT_FALSE(none.isLoaded());
    EXPECT_TRUE(none.fileName().isEmpty());
    none.usb_init();
    EXPECT_EQ(none.usb_find_busses(), -1);
    EXPECT_EQ(none.usb_find_devices(), -1);
    EXPECT_EQ(none.usb_get_busses(), nullptr);
    EXPECT_EQ(none.usb_strerror(), nullptr);
    // Any non-null value serves as the handle here. What matters is that usb_close clears the
    // caller's variable through its second argument even though it returns -1.
    usb_dev_handle* handle = reinterpret_cast<usb_dev_handle*>(&none);
    EXPECT_EQ(none.usb_close(handle, &handle), -1);
    EXPECT_EQ(handle, nullptr);

    PlotPortUsb port(QString(), ids(), &none);
    EXPECT_FALSE(port.open());
    // Without a library there is no error text, so nothing stands between the two line breaks.
    EXPECT_EQ(port.lastError(), QStringLiteral("error opening device: \n\n"));
    unsigned char bytes[4] = {};
    EXPECT_EQ(port.Ex_WriteData(PlotPortUsb::InterruptOut, bytes, 4, 50), -1);
    EXPECT_EQ(port.Ex_Vender_ScanOrPrint(0, 8), -1);
    // Closing must be harmless on a port that never opened, and again when repeated.
    port.close();
    port.close();
}

TEST_F(HalvernUsb, OpensTheFirstMatchingDeviceBusByBus)
{
    // The matching device on bus 2 is surrounded by near misses: the right vendor with another
    // product before it, another vendor with the right product after it. A second full match on
    // bus 3 shows that the search stops at the first.
    fake->addDevice(1, kVendor, 0x9999);
    const int first = fake->addDevice(2, kVendor, kProduct);
    fake->addDevice(2, 0x0472, kProduct);
    fake->addDevice(3, kVendor, kProduct);
    PlotPortUsb port(QString(), ids());
    ASSERT_TRUE(port.open()) << port.lastError().toStdString();
    const auto opened = fake->records(FAKEUSB_OPEN);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].device, first);
    const auto config = fake->records(FAKEUSB_SET_CONFIGURATION);
    const auto claim = fake->records(FAKEUSB_CLAIM);
    ASSERT_EQ(config.size(), 1);
    ASSERT_EQ(claim.size(), 1);
    // The record has no fields of its own for these numbers; the fake puts the configuration and
    // the interface into endpoint.
    EXPECT_EQ(config[0].endpoint, 1) << "configuration 1";
    EXPECT_EQ(claim[0].endpoint, 0) << "interface 0";
    port.close();
    EXPECT_EQ(fake->openHandles(), 0);
}

TEST_F(HalvernUsb, OpeningFailuresCloseTheHandleAndSayWhy)
{
    {
        // No device has been added yet, so the search itself comes up empty.
        PlotPortUsb port(QString(), ids());
        EXPECT_FALSE(port.open());
        EXPECT_TRUE(port.lastError().startsWith(QStringLiteral("error opening device: \n")));
    }
    fake->addDevice(1, kVendor, kProduct);
    {
        PlotPortUsbInfo wide = ids();
        // 0x10471 keeps 0x0471 in its low 16 bits, so a comparison on cut-down values would
        // wrongly open the device. The message must show the full number, 66673 in decimal.
        wide.idVendor = 0x10000 + kVendor; // would match kVendor if cut to 16 bits
        PlotPortUsb port(QString(), wide);
        EXPECT_FALSE(port.open());
        EXPECT_TRUE(port.lastError().contains(QString::number(wide.idVendor))) << port.lastError().toStdString();
        EXPECT_TRUE(fake->records(FAKEUSB_OPEN).isEmpty());
    }
    fake->setConfigurationFails(true);
    {
        PlotPortUsb port(QString(), ids());
        EXPECT_FALSE(port.open());
        EXPECT_EQ(port.lastError(), QStringLiteral("error setting config #1: could not set config\n"));
        // The device was already open when the configuration failed, so this shows that the error
        // path gave the handle back.
        EXPECT_EQ(fake->openHandles(), 0);
    }
    // The configuration has to succeed again, or opening would stop there and never reach the
    // claim.
    fake->setConfigurationFails(false);
    fake->setInterfaceBusy(true);
    {
        PlotPortUsb port(QString(), ids());
        EXPECT_FALSE(port.open());
        EXPECT_EQ(port.lastError(), QStringLiteral("error claiming interface #0:\nDevice or resource busy\n"));
        EXPECT_EQ(fake->openHandles(), 0);
    }
}

TEST_F(HalvernUsb, TwoPortsHoldTwoHandlesAndASecondClaimIsRefused)
{
    fake->addDevice(1, kVendor, kProduct);
    fake->addDevice(1, kVendor, 0x5678);
    PlotPortUsbInfo other = ids();
    other.idProduct = 0x5678;
    PlotPortUsb a(QString(), ids());
    PlotPortUsb b(QString(), other);
    ASSERT_TRUE(a.open());
    ASSERT_TRUE(b.open());
    EXPECT_EQ(fake->openHandles(), 2);
    const auto opened = fake->records(FAKEUSB_OPEN);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_NE(opened[0].handle, opened[1].handle);

    // Same device as a: opening it works, but the interface is already claimed. The count staying
    // at 2 shows that the third handle was closed again.
    PlotPortUsb same(QString(), ids());
    EXPECT_FALSE(same.open());
    EXPECT_TRUE(same.lastError().startsWith(QStringLiteral("error claiming interface #0:")));
    EXPECT_EQ(fake->openHandles(), 2);
    a.close();
    // The same object is used once more, so a failed open must leave the port able to try again.
    EXPECT_TRUE(same.open()) << "free again once the first port let go";
    same.close();
    b.close();
    EXPECT_EQ(fake->openHandles(), 0);
}

TEST_F(HalvernUsb, UsbInitRunsOncePerAdapter)
{
    // A separate adapter on the fake's path, since the shared instance may have run its
    // initialisation already. For the same reason the count is compared with its value beforehand,
    // not with a fixed number.
    LibUsbAdepter adapter({fake->libraryPath()});
    ASSERT_TRUE(adapter.isLoaded());
    const int before = fake->initCount();
    adapter.usb_init();
    adapter.usb_init();
    EXPECT_EQ(fake->initCount(), before + 1);
}

TEST_F(HalvernUsb, TransfersUseTheirEndpointsAndAHaltIsRetriedInKind)
{
    fake->addDevice(1, kVendor, kProduct);
    PlotPortUsb port(QString(), ids());
    const QByteArray bytes("0123456789");
    // The port was not opened first, so the write has to open it. Offset 2 and length 4 select
    // "2345".
    EXPECT_EQ(port.write(bytes.constData(), 2, 4), 4);
    // A single halt on endpoint 0x02: the first bulk write fails, the halt is cleared and the
    // second write goes through. With the interrupt write before them that makes four transfers.
    fake->injectHalts(0x02, 1);
    unsigned char packet[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(port.Ex_WriteData(PlotPortUsb::BulkOut, packet, 8, 5000), 8);

    const auto t = transfers(*fake);
    ASSERT_EQ(t.size(), 4);
    EXPECT_EQ(t[0].call, FAKEUSB_INTERRUPT_WRITE);
    EXPECT_EQ(t[0].endpoint, 0x01);
    EXPECT_EQ(t[0].bytes, QByteArray("2345"));
    EXPECT_EQ(t[1].call, FAKEUSB_BULK_WRITE);
    EXPECT_LT(t[1].result, 0);
    EXPECT_EQ(t[2].call, FAKEUSB_CLEAR_HALT);
    EXPECT_EQ(t[2].endpoint, 0x02);
    EXPECT_EQ(t[3].call, FAKEUSB_BULK_WRITE) << "the retry stays a bulk transfer";
    EXPECT_EQ(t[3].endpoint, 0x02);
    port.close();
}

TEST_F(HalvernUsb, AFailedTransferClosesAndTheNextReopens)
{
    fake->addDevice(1, kVendor, kProduct);
    PlotPortUsb port(QString(), ids());
    // Two halts use up both the first try and the retry after clearing, so the call fails and the
    // port closes its handle. The next call finds no halts left and succeeds on a newly opened
    // handle, which accounts for the two opens.
    fake->injectHalts(0x01, 2);
    unsigned char frame[16] = {};
    EXPECT_EQ(port.Ex_WriteData(PlotPortUsb::InterruptOut, frame, 16, 50), -1);
    EXPECT_EQ(fake->openHandles(), 0);
    EXPECT_EQ(port.Ex_WriteData(PlotPortUsb::InterruptOut, frame, 16, 50), 16);
    EXPECT_EQ(fake->records(FAKEUSB_OPEN).size(), 2);
    // A kind the port does not know, or one that goes the wrong way, is refused with -1.
    EXPECT_EQ(port.Ex_WriteData(7, frame, 16, 50), -1) << "no such kind";
    EXPECT_EQ(port.Ex_ReadData(PlotPortUsb::BulkOut, frame, 16, 50), -1) << "not a read kind";
    port.close();
}

TEST_F(HalvernUsb, VendorRequestCarriesTheLength)
{
    fake->addDevice(1, kVendor, kProduct);
    PlotPortUsb port(QString(), ids());
    EXPECT_EQ(port.Ex_Vender_ScanOrPrint(0, 0x1FF8), 0);
    const auto control = fake->records(FAKEUSB_CONTROL);
    ASSERT_EQ(control.size(), 1);
    // The length sits in bytes 3 and 4, low byte first: 0x1FF8 (8184) becomes F8 1F. The explicit
    // size is needed because the text contains zero bytes, at which QByteArray would otherwise
    // stop.
    EXPECT_EQ(control[0].bytes, QByteArray("\x00\x00\x00\xF8\x1F\x00", 6));
    // By the USB standard, 0x40 marks a vendor request to the device with data going out from the
    // host.
    EXPECT_EQ(control[0].requestType, 0x40);
    EXPECT_EQ(control[0].request, 0x0C);
    EXPECT_EQ(control[0].value, 0);
    EXPECT_EQ(control[0].index, 0x0471);
    port.close();
}

TEST_F(HalvernUsb, ASmallProgramIsOnePaddedPacketAfterTheControllerIsReady)
{
    fake->addDevice(1, kVendor, kProduct);
    HalvernEmulator emulator;
    fake->attach(&emulator);
    PlotPortHalvernUSB port(QString(), ids());
    ASSERT_TRUE(port.open());
    // The length is given because the program starts with a zero byte; measured as a C string it
    // would be empty.
    const QByteArray program("\x00PS1;\x00\x23IN;", 10);
    const Sent sent = sendLikeDevice(port, program);
    EXPECT_TRUE(sent.finished) << sent.error.toStdString();
    port.close();

    const auto records = fake->records();
    const auto bulk = fake->records(FAKEUSB_BULK_WRITE);
    ASSERT_EQ(bulk.size(), 1);
    const QByteArray packet = bulk[0].bytes;
    // A packet has a fixed size of 8184 bytes: 8183 for data and a check byte at index 8183. Ten
    // program bytes therefore leave 8173 zeros of padding.
    ASSERT_EQ(packet.size(), 8184);
    EXPECT_EQ(packet.left(10), program);
    EXPECT_EQ(packet.mid(10, 8173), QByteArray(8173, '\0'));
    EXPECT_EQ(quint8(packet[8183]), PlotPortHalvernUSB::checkByte(reinterpret_cast<const quint8*>(packet.constData()), 8183));
    // The emulator keeps the padding as part of the program, so only the first ten bytes can be
    // compared.
    EXPECT_EQ(emulator.programs().value(0).left(10), program);

    // Announced by the vendor request, after a status that showed the
    // controller ready with nothing handled yet.
    int bulkAt = -1;
    // Finds the bulk write's place among all the calls, so that the checks below can look at what
    // came before it.
    for (int i = 0; i < records.size(); ++i) {
        if (records[i].call == FAKEUSB_BULK_WRITE)
            bulkAt = i;
    }
    ASSERT_GT(bulkAt, 0);
    EXPECT_EQ(records[bulkAt - 1].call, FAKEUSB_CONTROL);
    EXPECT_EQ(records[bulkAt - 1].bytes, QByteArray("\x00\x00\x00\xF8\x1F\x00", 6));
    bool sawReady = false;
    for (int i = 0; i < bulkAt; ++i) {
        const auto& r = records[i];
        // Considers only 16-byte replies that start with 0x40. One of them with bit 0x02 set in
        // byte 3 and a zero byte 6, seen before the bulk write, is enough.
        if (r.call == FAKEUSB_INTERRUPT_READ && r.bytes.size() == 16 && quint8(r.bytes[0]) == 0x40)
            sawReady = sawReady || ((r.bytes[3] & 0x02) && r.bytes[6] == 0);
    }
    EXPECT_TRUE(sawReady);
}

TEST_F(HalvernUsb, AProgramOfManyPacketsArrivesWholeWithTheParameters)
{
    fake->addDevice(1, kVendor, kProduct);
    HalvernEmulator emulator;
    fake->attach(&emulator);
    PlotPortHalvernUSB port(QStringLiteral("<preference rightMargin=\"33\" paperWidth=\"1500\"/>"), ids());
    ASSERT_TRUE(port.open());
    // Three full packets and 100 bytes more, so a fourth packet is needed with 8083 zeros behind
    // the data. The emulator drops the check bytes, which leaves 4 * 8183 bytes received.
    const QByteArray program = patternBytes(3 * 8183 + 100);
    const Sent sent = sendLikeDevice(port, program);
    EXPECT_TRUE(sent.finished) << sent.error.toStdString();
    port.close();
    ASSERT_EQ(emulator.programs().size(), 1);
    const QByteArray received = emulator.programs().first();
    ASSERT_EQ(received.size(), 4 * 8183);
    EXPECT_EQ(received.left(program.size()), program);
    EXPECT_EQ(received.mid(program.size()), QByteArray(received.size() - program.size(), '\0'));
    float margin = 0;
    std::memcpy(&margin, emulator.userBlock().constData(), 4);
    EXPECT_EQ(margin, 33.0f);
    EXPECT_EQ(fake->openHandles(), 0);
}

TEST_F(HalvernUsb, ARefusedPacketIsSentAgainAndFaultsEndTheJob)
{
    fake->addDevice(1, kVendor, kProduct);
    {
        HalvernEmulator emulator;
        emulator.refuseNextPackets(1);
        fake->attach(&emulator);
        PlotPortHalvernUSB port(QString(), ids());
        // Exactly two full packets without padding, so the received program can be compared whole.
        // The one refused packet brings the bulk writes to three.
        const QByteArray program = patternBytes(2 * 8183);
        const Sent sent = sendLikeDevice(port, program);
        EXPECT_TRUE(sent.finished) << sent.error.toStdString();
        port.close();
        EXPECT_EQ(fake->records(FAKEUSB_BULK_WRITE).size(), 3);
        EXPECT_EQ(emulator.programs().value(0), program);
    }
    {
        HalvernEmulator emulator;
        emulator.raiseAlarmAfterPackets(1, true);
        fake->attach(&emulator);
        PlotPortHalvernUSB port(QString(), ids());
        const Sent sent = sendLikeDevice(port, patternBytes(5 * 8183));
        EXPECT_FALSE(sent.written && sent.finished);
        EXPECT_TRUE(sent.error.contains(QLatin1String("alarm A"))) << sent.error.toStdString();
        port.close();
    }
    // The emulators above ended with their blocks; detaching keeps the fake from holding on to a
    // dead address.
    fake->attach(nullptr);
}

TEST_F(HalvernUsb, SilenceMidJobEndsInError)
{
    fake->addDevice(1, kVendor, kProduct);
    HalvernEmulator emulator;
    emulator.silenceAfterPackets(1);
    fake->attach(&emulator);
    PlotPortHalvernUSB port(QString(), ids());
    // Four packets with silence after the first, so the port must give up with data still waiting,
    // and the handle must not be left open.
    const Sent sent = sendLikeDevice(port, patternBytes(4 * 8183));
    EXPECT_FALSE(sent.written && sent.finished);
    EXPECT_FALSE(sent.error.isEmpty());
    port.close();
    EXPECT_EQ(fake->openHandles(), 0);
}

TEST_F(HalvernUsb, BulkFailuresAreBoundedAndStopEndsTheJob)
{
    fake->addDevice(1, kVendor, kProduct);
    {
        HalvernEmulator emulator;
        fake->attach(&emulator);
        PlotPortHalvernUSB port(QString(), ids());
        // No open() comes first here: beginProgram has to open the port on its own.
        ASSERT_TRUE(port.beginProgram());
        fake->injectHalts(0x02, 1000000); // every bulk write stalls
        const QByteArray program = patternBytes(3 * 8183);
        int offset = 0;
        port.calcBlockSize(program.constData(), offset, program.size(), kDeviceBlock);
        // The write accepts the block although no bulk transfer can succeed. The failure comes out
        // in finishProgram, which must return and not retry for as long as the halts last.
        ASSERT_EQ(port.write(program.constData(), 0, kDeviceBlock), kDeviceBlock);
        EXPECT_FALSE(port.finishProgram());
        EXPECT_FALSE(port.lastError().isEmpty());
        // Clears the remaining halts so that they do not affect the close or the second half of
        // the test.
        fake->injectHalts(0, 0);
        port.close();
    }
    {
        HalvernEmulator emulator;
        emulator.holdAfterPackets(1, 1000000);
        fake->attach(&emulator);
        PlotPortHalvernUSB port(QString(), ids());
        ASSERT_TRUE(port.beginProgram());
        const QByteArray program = patternBytes(5 * 8183);
        int offset = 0;
        port.calcBlockSize(program.constData(), offset, program.size(), kDeviceBlock);
        ASSERT_EQ(port.write(program.constData(), 0, kDeviceBlock), kDeviceBlock);
        // The abort should meet a controller that already holds data, so the test waits until a
        // packet has been taken.
        ASSERT_TRUE(ZanTest::waitFor([&] { return emulator.packetsTaken() >= 1; }, 10000));
        port.abortProgram();
        const QList<quint8> commands = emulator.commands();
        // As on the serial line, a stop sends the work reset (35) and the end of work (16) once
        // each.
        EXPECT_EQ(std::count(commands.begin(), commands.end(), quint8(35)), 1);
        EXPECT_EQ(std::count(commands.begin(), commands.end(), quint8(16)), 1);
        port.close();
    }
    fake->attach(nullptr);
}

TEST_F(HalvernUsb, WorkStartsOnceTheControllerHoldsEnoughDataOrAtTheEnd)
{
    fake->addDevice(1, kVendor, kProduct);
    struct Case
    {
        int packets;
        int takenAtStart;
    };
    // 1923 packets of 8183 bytes are just short of 0xF00001 bytes.
    const Case cases[] = {{3, 3}, {1925, 1924}};
    for (const Case& c : cases) {
        // Each case begins with an empty fake, so the device has to be added again after the
        // reset.
        fake->reset();
        fake->addDevice(1, kVendor, kProduct);
        HalvernEmulator emulator;
        fake->attach(&emulator);
        PlotPortHalvernUSB port(QString(), ids());
        const QByteArray program = patternBytes(c.packets * 8183);
        const Sent sent = sendLikeDevice(port, program);
        EXPECT_TRUE(sent.finished) << sent.error.toStdString();
        port.close();
        EXPECT_EQ(emulator.takenAtWorkStart(), c.takenAtStart) << c.packets << " packets";
        // A plain truth check instead of EXPECT_EQ, which on failure would print both arrays, over
        // 15 million bytes each in the long case.
        EXPECT_TRUE(emulator.programs().value(0) == program) << c.packets << " packets";
        // The emulator ends with this pass of the loop, so it is detached while it still exists.
        fake->attach(nullptr);
    }
}
