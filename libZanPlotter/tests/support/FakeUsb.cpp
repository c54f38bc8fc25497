/*
 * Drives the fake libusb through control functions looked up in the same library file that the
 * engine's adapter uses. The constructor resolves them, the test then scripts devices and faults,
 * and attach() routes transfers through two callbacks to the emulator. If the library is not the
 * fake, the pointers stay null: setters then do nothing, counters and addDevice() return -1, and
 * records() is empty. Tests should therefore check isLoaded() first.
 */
#include "FakeUsb.h"

#include "Device/Plotter/PlotPort/USB/LibUsbAdepter.h"
#include "HalvernEmulator.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ZanTest {

namespace {

constexpr int kFrameEndpoint = 0x01;
constexpr int kPacketEndpoint = 0x02;
constexpr int kStatusEndpoint = 0x81;

// Handles transfers from host to device. A command frame is answered at once, but its reply waits
// in the emulator's queue until the host reads through giveIn(). The result is the byte count
// taken or a negative errno value.
int takeOut(void* context, int endpoint, int bulk, const unsigned char* bytes, int size)
{
    auto* emulator = static_cast<HalvernEmulator*>(context);
    const QByteArray data(reinterpret_cast<const char*>(bytes), size);
    if (!bulk && endpoint == kFrameEndpoint) {
        const QByteArray reply = emulator->handleFrame(data);
        // An empty reply must not be queued: giveIn() would take it from the queue and report a
        // timeout ahead of the real frames behind it.
        if (!reply.isEmpty())
            emulator->queueInterruptIn(reply);
        return size;
    }
    if (bulk && endpoint == kPacketEndpoint) {
        emulator->handlePacket(data, true);
        return size;
    }
    return -EINVAL;
}

// Handles transfers from device to host. Having nothing to say is reported as a timeout, which is
// how a silent controller looks to the host.
int giveIn(void* context, int endpoint, int bulk, unsigned char* bytes, int size)
{
    auto* emulator = static_cast<HalvernEmulator*>(context);
    if (bulk || endpoint != kStatusEndpoint)
        return -ETIMEDOUT;
    const QByteArray frame = emulator->nextInterruptIn();
    if (frame.isEmpty())
        return -ETIMEDOUT;
    // A short buffer cuts the frame: with size 8, a 16-byte frame yields 8 bytes and the rest is
    // lost, as the frame has already left the queue.
    const int n = std::min(size, int(frame.size()));
    std::memcpy(bytes, frame.constData(), size_t(n));
    return n;
}

template <typename F>
F resolve(QLibrary& library, const char* name)
{
    return reinterpret_cast<F>(library.resolve(name));
}

} // namespace

FakeUsb::FakeUsb() : m_library(ZanSystem::Plot::LibUsbAdepter::instance()->fileName())
{
    if (m_library.fileName().isEmpty() || !m_library.load())
        return;
    // This marker tells the fake from a real libusb. Returning here leaves m_reset null, which is
    // what isLoaded() tests.
    if (!resolve<decltype(&fakeusb_is_fake)>(m_library, "fakeusb_is_fake"))
        return;
    m_addDevice = resolve<decltype(m_addDevice)>(m_library, "fakeusb_add_device");
    m_setCallbacks = resolve<decltype(m_setCallbacks)>(m_library, "fakeusb_set_callbacks");
    m_injectHalts = resolve<decltype(m_injectHalts)>(m_library, "fakeusb_inject_halts");
    m_injectShortWrites = resolve<decltype(m_injectShortWrites)>(m_library, "fakeusb_inject_short_writes");
    m_setConfigurationFails = resolve<decltype(m_setConfigurationFails)>(m_library, "fakeusb_set_configuration_fails");
    m_setInterfaceBusy = resolve<decltype(m_setInterfaceBusy)>(m_library, "fakeusb_set_interface_busy");
    m_initCount = resolve<decltype(m_initCount)>(m_library, "fakeusb_init_count");
    m_recordCount = resolve<decltype(m_recordCount)>(m_library, "fakeusb_record_count");
    m_getRecord = resolve<decltype(m_getRecord)>(m_library, "fakeusb_get_record");
    m_openHandles = resolve<decltype(m_openHandles)>(m_library, "fakeusb_open_handles");
    m_reset = resolve<decltype(m_reset)>(m_library, "fakeusb_reset");
    // The library stays loaded between FakeUsb objects, so each one begins with a reset.
    reset();
}

FakeUsb::~FakeUsb()
{
    if (isLoaded())
        reset(); // no callback may outlive the emulator it points at
}

QString FakeUsb::libraryPath() const
{
    return m_library.fileName();
}

void FakeUsb::reset()
{
    if (m_reset)
        m_reset();
}

int FakeUsb::addDevice(int bus, quint16 vendor, quint16 product)
{
    return m_addDevice ? m_addDevice(bus, vendor, product) : -1;
}

void FakeUsb::injectHalts(int endpoint, int count)
{
    if (m_injectHalts)
        m_injectHalts(endpoint, count);
}

void FakeUsb::injectShortWrites(int count)
{
    if (m_injectShortWrites)
        m_injectShortWrites(count);
}

void FakeUsb::setConfigurationFails(bool fails)
{
    if (m_setConfigurationFails)
        m_setConfigurationFails(fails ? 1 : 0);
}

void FakeUsb::setInterfaceBusy(bool busy)
{
    if (m_setInterfaceBusy)
        m_setInterfaceBusy(busy ? 1 : 0);
}

int FakeUsb::initCount() const
{
    return m_initCount ? m_initCount() : -1;
}

int FakeUsb::openHandles() const
{
    return m_openHandles ? m_openHandles() : -1;
}

QList<FakeUsb::Record> FakeUsb::records() const
{
    QList<Record> out;
    if (!m_recordCount)
        return out;
    const int n = m_recordCount();
    for (int i = 0; i < n; ++i) {
        fakeusb_record raw;
        // A record that cannot be fetched ends the list; those copied so far are still returned.
        if (!m_getRecord(i, &raw))
            break;
        Record r;
        r.call = raw.call;
        r.device = raw.device;
        r.handle = raw.handle;
        r.endpoint = raw.endpoint;
        r.size = raw.size;
        r.result = raw.result;
        // The bytes are copied, so a Record does not depend on the library's memory. With no bytes
        // the array stays empty although size keeps its value.
        if (raw.bytes)
            r.bytes = QByteArray(reinterpret_cast<const char*>(raw.bytes), raw.size);
        r.requestType = raw.request_type;
        r.request = raw.request;
        r.value = raw.value;
        r.index = raw.index;
        out << r;
    }
    return out;
}

QList<FakeUsb::Record> FakeUsb::records(int call) const
{
    QList<Record> out;
    for (const Record& r : records()) {
        if (r.call == call)
            out << r;
    }
    return out;
}

void FakeUsb::attach(HalvernEmulator* emulator)
{
    // The emulator travels as a bare context pointer and must live until the next reset; declare
    // it before the FakeUsb.
    if (m_setCallbacks)
        m_setCallbacks(takeOut, giveIn, emulator);
}

} // namespace ZanTest
