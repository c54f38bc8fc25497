#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>

#include <usb.h>

class QLibrary;

namespace ZanSystem {
namespace Plot {

// The USB library libusb-0.1, loaded at run time so that the plug-in runs
// where it is missing: every wrapper then answers the library's failure
// value. Wrappers resolve their function on each call, never throw, and
// show what went wrong inside them through the application's error display.
class LibUsbAdepter
{
public:
    // The process-wide adapter over defaultNames().
    static LibUsbAdepter* instance();
    // "libusb0", "libusb", then the soname Debian ships ("libusb.so" there
    // is a linker script that cannot be loaded).
    static QStringList defaultNames();

    // Loads the first of `names` that loads.
    explicit LibUsbAdepter(const QStringList& names);
    ~LibUsbAdepter();
    LibUsbAdepter(const LibUsbAdepter&) = delete;
    LibUsbAdepter& operator=(const LibUsbAdepter&) = delete;

    bool isLoaded() const;
    // The file the library was loaded from; empty when none loaded.
    QString fileName() const;

    // Runs the library's usb_init once per adapter.
    void usb_init();
    int usb_find_busses();
    int usb_find_devices();
    struct usb_bus* usb_get_busses();
    usb_dev_handle* usb_open(struct usb_device* device);
    // Sets `variable` (the caller's handle) to null in every case.
    int usb_close(usb_dev_handle* handle, usb_dev_handle** variable);
    int usb_set_configuration(usb_dev_handle* handle, int configuration);
    int usb_claim_interface(usb_dev_handle* handle, int interface);
    int usb_clear_halt(usb_dev_handle* handle, unsigned int endpoint);
    int usb_bulk_write(usb_dev_handle* handle, int endpoint, const char* bytes, int size, int timeout);
    int usb_bulk_read(usb_dev_handle* handle, int endpoint, char* bytes, int size, int timeout);
    int usb_interrupt_write(usb_dev_handle* handle, int endpoint, const char* bytes, int size, int timeout);
    int usb_interrupt_read(usb_dev_handle* handle, int endpoint, char* bytes, int size, int timeout);
    int usb_control_msg(usb_dev_handle* handle, int requesttype, int request, int value, int index, char* bytes,
                        int size, int timeout);
    const char* usb_strerror();
    struct usb_device* usb_device(usb_dev_handle* handle);

    // The library's last error text, empty when it has none.
    QString errorText();

    // Inside a catch block: shows what was caught through the application's
    // error display (the log where no box can be shown).
    static void showCurrentException();

private:
    template <typename R, typename... Args>
    R call(const char* name, R failure, Args... args);

    QLibrary* m_library = nullptr;
    QMutex m_mutex; // around usb_close and the once-only init
    bool m_initialised = false;
};

} // namespace Plot
} // namespace ZanSystem
