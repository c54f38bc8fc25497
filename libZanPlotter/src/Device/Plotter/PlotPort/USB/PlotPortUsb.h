#pragma once

#include "Device/Plotter/PlotPort/PlotPort.h"
#include "Device/PlotPortUsbInfo.h"

#include <QString>

#include <mutex>

#include <usb.h>

namespace ZanSystem {
namespace Plot {

class LibUsbAdepter;

// A device on USB, found by its vendor and product ids: configuration 1,
// interface 0, interrupt and bulk endpoints and one vendor request. Each
// port keeps a handle of its own; its transfers and close are serialised,
// since a send task and the job's thread both use the port. A failed
// transfer closes the handle and the next transfer opens the device anew.
class PlotPortUsb : public PlotPort
{
public:
    enum TransferKind { InterruptIn = 0, InterruptOut = 1, BulkIn = 2, BulkOut = 3 };

    static constexpr int kConfiguration = 1;
    static constexpr int kInterface = 0;
    static constexpr int kInterruptOutEndpoint = 0x01;
    static constexpr int kBulkOutEndpoint = 0x02;
    static constexpr int kInterruptInEndpoint = 0x81;
    static constexpr int kBulkInEndpoint = 0x82;
    static constexpr int kTransferTimeoutMs = 50;  // ms
    static constexpr int kVendorTimeoutMs = 5000;  // ms
    static constexpr int kVendorRequestType = 0x40; // vendor, host to device, to the device
    static constexpr int kVendorRequest = 0x0C;
    static constexpr int kVendorIndex = 0x0471;
    static constexpr int kVendorBytes = 6;
    static constexpr int kMaxUsbId = 0xFFFF;

    // `usb` defaults to the process-wide adapter.
    PlotPortUsb(const QString& preference, const PlotPortUsbInfo& info, LibUsbAdepter* usb = nullptr);
    ~PlotPortUsb() override;

    bool open() override;
    bool beginProgram() override;
    void endProgram() override;
    qint64 write(const char* data, qint64 offset, qint64 length) override;
    // Reads from the interrupt-in endpoint.
    qint64 read(char* buffer, qint64 maxLength) override;
    void close() override;
    QString lastError() override;

    // Bytes moved, or a negative value on failure.
    int Ex_WriteData(int kind, unsigned char* bytes, int size, int timeoutMs);
    int Ex_ReadData(int kind, unsigned char* bytes, int size, int timeoutMs);
    // 0 when the device took all six bytes, else the transfer's result.
    // `mode` does not reach the device: the request is the same for both.
    int Ex_Vender_ScanOrPrint(unsigned char mode, int length);

protected:
    const QString& preference() const { return m_preference; }
    void setLastError(const QString& text);
    LibUsbAdepter* usb() const { return m_usb; }

private:
    bool openDevice();
    void closeHandle();
    int transfer(int kind, unsigned char* bytes, int size, int timeoutMs);
    int transferOnOpenDevice(int kind, unsigned char* bytes, int size, int timeoutMs);

    QString m_lastErrorText;
    QString m_preference;
    PlotPortUsbInfo m_usbInfo;
    usb_dev_handle* m_handle = nullptr;
    int m_transferKind = InterruptOut;
    LibUsbAdepter* m_usb;
    mutable std::recursive_mutex m_mutex; // the handle, its transfers and lastError
};

} // namespace Plot
} // namespace ZanSystem
