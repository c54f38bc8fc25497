/*
 * Moves bytes between the port and one USB device through LibUsbAdepter. The Ex_ calls take the
 * mutex, turn exceptions into -1 and open the device when there is no handle, so no explicit open
 * is needed before a transfer. Reads and writes go through transferOnOpenDevice, which adds the
 * retry, and transfer, which picks the library call for the kind. A failed transfer leaves
 * m_lastErrorText alone; opening and setLastError are what write it.
 */
#include "PlotPortUsb.h"

#include "LibUsbAdepter.h"
#include "ZanErrors.h"

#include <QDebug>

#include <exception>

namespace ZanSystem {
namespace Plot {

namespace {

struct Endpoint
{
    int address = 0;
    bool bulk = false;
    bool in = false;
};

// Fills `endpoint` for every known kind, even when the direction does not match: BulkIn with `in`
// false gives address 0x82 and the answer false. An unknown kind leaves `endpoint` as it was.
bool endpointOf(int kind, bool in, Endpoint& endpoint)
{
    switch (kind) {
    case PlotPortUsb::InterruptIn:
        endpoint = {PlotPortUsb::kInterruptInEndpoint, false, true};
        break;
    case PlotPortUsb::InterruptOut:
        endpoint = {PlotPortUsb::kInterruptOutEndpoint, false, false};
        break;
    case PlotPortUsb::BulkIn:
        endpoint = {PlotPortUsb::kBulkInEndpoint, true, true};
        break;
    case PlotPortUsb::BulkOut:
        endpoint = {PlotPortUsb::kBulkOutEndpoint, true, false};
        break;
    default:
        return false;
    }
    return endpoint.in == in;
}

} // namespace

// Does not touch the device. The adapter is not owned and must outlive the port, whose destructor
// may still close a handle through it.
PlotPortUsb::PlotPortUsb(const QString& preference, const PlotPortUsbInfo& info, LibUsbAdepter* usb)
    : m_preference(preference), m_usbInfo(info), m_usb(usb ? usb : LibUsbAdepter::instance())
{
}

PlotPortUsb::~PlotPortUsb()
{
    PlotPortUsb::close();
}

// The mutex is recursive because the Ex_ calls already hold it when they come here.
bool PlotPortUsb::open()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    try {
        return openDevice();
    } catch (...) {
        LibUsbAdepter::showCurrentException();
        return false;
    }
}

bool PlotPortUsb::openDevice()
{
    if (m_handle)
        return true;
    // The descriptor's ids are 16 bits: a wider one would match another device.
    for (int id : {m_usbInfo.idVendor, m_usbInfo.idProduct}) {
        // The quint16 casts below would turn 0x11234 into 0x1234, and -1 into 0xFFFF.
        if (id < 0 || id > kMaxUsbId) {
            m_lastErrorText = QStringLiteral("error opening device: \n%1\n")
                                  .arg(QStringLiteral("USB id %1 is not a 16-bit value").arg(id));
            return false;
        }
    }
    // This order matters: libusb-0.1 builds the list that usb_get_busses returns in the two find
    // calls. The first device with matching ids is taken, so a second identical one is not
    // reached.
    m_usb->usb_init();
    m_usb->usb_find_busses();
    m_usb->usb_find_devices();

    usb_dev_handle* handle = nullptr;
    try {
        struct usb_device* found = nullptr;
        for (struct usb_bus* bus = m_usb->usb_get_busses(); bus && !found; bus = bus->next) {
            for (struct usb_device* device = bus->devices; device; device = device->next) {
                if (device->descriptor.idVendor == quint16(m_usbInfo.idVendor)
                    && device->descriptor.idProduct == quint16(m_usbInfo.idProduct)) {
                    found = device;
                    break;
                }
            }
        }
        if (found)
            handle = m_usb->usb_open(found);
    } catch (...) {
        // The handle is still null after an exception, so this case goes on into the same failure
        // return as a device that was not found.
        qDebug() << "Open usb device error!";
        LibUsbAdepter::showCurrentException();
    }
    if (!handle) {
        m_lastErrorText = QStringLiteral("error opening device: \n%1\n").arg(m_usb->errorText());
        return false;
    }
    // Stored before the set-up calls so that closeHandle can release it when one of them fails.
    // The error text is fetched before closing, since a further library call may replace it.
    m_handle = handle;
    if (m_usb->usb_set_configuration(m_handle, kConfiguration) < 0) {
        m_lastErrorText = QString::asprintf("error setting config #%d: %s\n", kConfiguration,
                                            m_usb->errorText().toLocal8Bit().constData());
        closeHandle();
        return false;
    }
    if (m_usb->usb_claim_interface(m_handle, kInterface) < 0) {
        m_lastErrorText = QString::asprintf("error claiming interface #%d:\n%s\n", kInterface,
                                            m_usb->errorText().toLocal8Bit().constData());
        closeHandle();
        return false;
    }
    return true;
}

// The adapter nulls m_handle through the second argument; that makes a repeated close do nothing
// and the next transfer open the device again. Callers hold the mutex.
void PlotPortUsb::closeHandle()
{
    if (m_handle)
        m_usb->usb_close(m_handle, &m_handle);
}

bool PlotPortUsb::beginProgram()
{
    return true;
}

void PlotPortUsb::endProgram()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    closeHandle();
}

qint64 PlotPortUsb::write(const char* data, qint64 offset, qint64 length)
{
    return Ex_WriteData(m_transferKind, reinterpret_cast<unsigned char*>(const_cast<char*>(data + offset)),
                        int(length), kTransferTimeoutMs);
}

qint64 PlotPortUsb::read(char* buffer, qint64 maxLength)
{
    return Ex_ReadData(InterruptIn, reinterpret_cast<unsigned char*>(buffer), int(maxLength), kTransferTimeoutMs);
}

void PlotPortUsb::close()
{
    endProgram();
}

QString PlotPortUsb::lastError()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_lastErrorText;
}

void PlotPortUsb::setLastError(const QString& text)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_lastErrorText = text;
}

// Needs an open handle and a known kind. The direction is derived from the kind itself, so
// endpointOf's answer needs no check.
int PlotPortUsb::transfer(int kind, unsigned char* bytes, int size, int timeoutMs)
{
    Endpoint endpoint;
    endpointOf(kind, kind == InterruptIn || kind == BulkIn, endpoint);
    char* raw = reinterpret_cast<char*>(bytes);
    if (endpoint.in)
        return endpoint.bulk ? m_usb->usb_bulk_read(m_handle, endpoint.address, raw, size, timeoutMs)
                             : m_usb->usb_interrupt_read(m_handle, endpoint.address, raw, size, timeoutMs);
    return endpoint.bulk ? m_usb->usb_bulk_write(m_handle, endpoint.address, raw, size, timeoutMs)
                         : m_usb->usb_interrupt_write(m_handle, endpoint.address, raw, size, timeoutMs);
}

// Opens the device when needed; one more try after a stall, with the same
// kind of transfer; a transfer that still fails closes the handle.
int PlotPortUsb::transferOnOpenDevice(int kind, unsigned char* bytes, int size, int timeoutMs)
{
    if (!m_handle && (!open() || !m_handle))
        return -1;
    int result = transfer(kind, bytes, size, timeoutMs);
    // Zero bytes count as success and are not retried.
    if (result >= 0)
        return result;
    Endpoint endpoint;
    endpointOf(kind, kind == InterruptIn || kind == BulkIn, endpoint);
    // A timeout is a negative result too and also gets the second try, so a failing call can take
    // about twice timeoutMs, with the mutex held throughout.
    if (m_usb->usb_clear_halt(m_handle, unsigned(endpoint.address)) == 0) {
        result = transfer(kind, bytes, size, timeoutMs);
        if (result >= 0)
            return result;
    }
    closeHandle();
    return -1;
}

int PlotPortUsb::Ex_WriteData(int kind, unsigned char* bytes, int size, int timeoutMs)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    try {
        Endpoint endpoint;
        ZAN_ASSERT(endpointOf(kind, false, endpoint));
        return transferOnOpenDevice(kind, bytes, size, timeoutMs);
    } catch (...) {
        LibUsbAdepter::showCurrentException();
        return -1;
    }
}

int PlotPortUsb::Ex_ReadData(int kind, unsigned char* bytes, int size, int timeoutMs)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    Endpoint endpoint;
    // A kind that is not an IN endpoint is refused before the handle is touched, so an open device
    // stays open.
    if (!endpointOf(kind, true, endpoint))
        return -1;
    try {
        return transferOnOpenDevice(kind, bytes, size, timeoutMs);
    } catch (...) {
        LibUsbAdepter::showCurrentException();
        return -1;
    }
}

int PlotPortUsb::Ex_Vender_ScanOrPrint(unsigned char mode, int length)
{
    Q_UNUSED(mode);
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    try {
        if (!m_handle && (!open() || !m_handle))
            return -1;
        // The length travels low byte first in bytes 3 and 4: 8184 is 0x1FF8 and goes out as F8
        // 1F.
        char bytes[kVendorBytes] = {0, 0, 0, char(length & 0xFF), char((length >> 8) & 0xFF), 0};
        const int result = m_usb->usb_control_msg(m_handle, kVendorRequestType, kVendorRequest, 0, kVendorIndex, bytes,
                                                  kVendorBytes, kVendorTimeoutMs);
        // There is no second try here, unlike in the other transfers: the handle is closed at once
        // and the next call opens the device anew.
        if (result <= 0) {
            closeHandle();
            return result;
        }
        return result == kVendorBytes ? 0 : result;
    } catch (...) {
        LibUsbAdepter::showCurrentException();
        return -1;
    }
}

} // namespace Plot
} // namespace ZanSystem
