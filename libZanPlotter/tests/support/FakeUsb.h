#pragma once

#include "support/fakeusb/FakeUsbControl.h"

#include <QByteArray>
#include <QList>
#include <QLibrary>
#include <QString>

namespace ZanTest {

class HalvernEmulator;

// The test's hold on the fake libusb that the engine's adapter loaded:
// scripts its buses and devices and faults, reads back its record of
// calls, and hands its transfers to an emulated controller.
class FakeUsb
{
public:
    struct Record
    {
        int call = 0;
        int device = -1;
        int handle = 0;
        int endpoint = 0;
        int size = 0;
        int result = 0;
        QByteArray bytes;
        int requestType = 0, request = 0, value = 0, index = 0;
    };

    // Resolves the control calls from the library the adapter loaded.
    FakeUsb();
    ~FakeUsb();

    // The adapter loaded this fake, not the system's library.
    bool isLoaded() const { return m_reset != nullptr; }
    QString libraryPath() const;

    void reset();
    int addDevice(int bus, quint16 vendor, quint16 product);
    void injectHalts(int endpoint, int count);
    void injectShortWrites(int count);
    void setConfigurationFails(bool fails);
    void setInterfaceBusy(bool busy);
    int initCount() const;
    int openHandles() const;
    QList<Record> records() const;
    QList<Record> records(int call) const;

    // Frames on interrupt OUT go to the emulator, its replies and status
    // come back on interrupt IN, bulk OUT packets are its program data.
    void attach(HalvernEmulator* emulator);

private:
    QLibrary m_library;
    decltype(&fakeusb_reset) m_reset = nullptr;
    decltype(&fakeusb_add_device) m_addDevice = nullptr;
    decltype(&fakeusb_set_callbacks) m_setCallbacks = nullptr;
    decltype(&fakeusb_inject_halts) m_injectHalts = nullptr;
    decltype(&fakeusb_inject_short_writes) m_injectShortWrites = nullptr;
    decltype(&fakeusb_set_configuration_fails) m_setConfigurationFails = nullptr;
    decltype(&fakeusb_set_interface_busy) m_setInterfaceBusy = nullptr;
    decltype(&fakeusb_init_count) m_initCount = nullptr;
    decltype(&fakeusb_record_count) m_recordCount = nullptr;
    decltype(&fakeusb_get_record) m_getRecord = nullptr;
    decltype(&fakeusb_open_handles) m_openHandles = nullptr;
};

} // namespace ZanTest
