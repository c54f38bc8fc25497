/*
 * Loads a libusb library at run time and forwards calls to its functions by name, so the program
 * can start without the library. Most wrappers go through call(), which returns a given failure
 * value when the library or the function is missing or an exception is caught. Wrappers that take
 * a device or a handle turn away null before the library sees it. The mutex covers only usb_init()
 * and usb_close(); transfers run without it.
 */
#include "LibUsbAdepter.h"

#include "ZanCoreApplication.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QLibrary>
#include <QThread>

#include <exception>

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#endif

namespace ZanSystem {
namespace Plot {

// Call this only from inside a catch block: the bare throw picks up the exception being handled,
// and without one it ends the program.
void LibUsbAdepter::showCurrentException()
{
    QString text;
    try {
        throw;
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QCoreApplication::translate("ZanSystem::ZanApplication", "Unexpected Error");
    }
    if (ZanCoreApplication* app = ZanCoreApplication::instance())
        app->displayError(text, QString(), nullptr);
    else
        qWarning() << text;
}

LibUsbAdepter* LibUsbAdepter::instance()
{
    // Built on the first call, which C++ makes safe across threads, and shared by all callers.
    static LibUsbAdepter adapter(defaultNames());
    return &adapter;
}

QStringList LibUsbAdepter::defaultNames()
{
    return {QStringLiteral("libusb0"), QStringLiteral("libusb"), QStringLiteral("libusb-0.1.so.4")};
}

LibUsbAdepter::LibUsbAdepter(const QStringList& names)
{
    for (const QString& name : names) {
        // Each name gets its own QLibrary, and the first that loads is kept. If none loads, the
        // last object remains unloaded, which is why isLoaded() checks more than the pointer.
        delete m_library;
        m_library = new QLibrary(name);
        if (m_library->load())
            return;
    }
    qDebug() << "Can not load libusb library";
}

LibUsbAdepter::~LibUsbAdepter()
{
    // Deleting a QLibrary does not unload the library, so its code stays mapped.
    delete m_library;
}

bool LibUsbAdepter::isLoaded() const
{
    return m_library && m_library->isLoaded();
}

QString LibUsbAdepter::fileName() const
{
    if (!isLoaded())
        return QString();
#ifdef Q_OS_UNIX
    // QLibrary keeps the name it was given; the loader knows the file.
    Dl_info info;
    if (void* symbol = reinterpret_cast<void*>(m_library->resolve("usb_init"))) {
        if (dladdr(symbol, &info) && info.dli_fname)
            return QFile::decodeName(info.dli_fname);
    }
#endif
    return m_library->fileName();
}

// The function's type is formed from R and the deduced argument types, and the compiler cannot
// compare it with the library. Each wrapper must therefore pass exactly the types of the C
// function. A -1 from here looks the same as a -1 from the library.
template <typename R, typename... Args>
R LibUsbAdepter::call(const char* name, R failure, Args... args)
{
    try {
        if (!isLoaded())
            return failure;
        auto function = reinterpret_cast<R (*)(Args...)>(m_library->resolve(name));
        if (!function)
            return failure;
        return function(args...);
    } catch (...) {
        showCurrentException();
        return failure;
    }
}

void LibUsbAdepter::usb_init()
{
    // Written out instead of using call(), because there is no result to return a failure value
    // for.
    try {
        QMutexLocker lock(&m_mutex);
        if (m_initialised || !isLoaded())
            return;
        auto function = reinterpret_cast<void (*)()>(m_library->resolve("usb_init"));
        if (!function)
            return;
        // Set only after the function was found, so a failed lookup can be tried again, while the
        // library's own initialisation is called at most once per adapter.
        m_initialised = true;
        qDebug() << "usb_inti";
        function();
    } catch (...) {
        showCurrentException();
    }
}

int LibUsbAdepter::usb_find_busses()
{
    return call<int>("usb_find_busses", -1);
}

int LibUsbAdepter::usb_find_devices()
{
    return call<int>("usb_find_devices", -1);
}

struct usb_bus* LibUsbAdepter::usb_get_busses()
{
    return call<struct usb_bus*>("usb_get_busses", nullptr);
}

usb_dev_handle* LibUsbAdepter::usb_open(struct usb_device* device)
{
    if (!device)
        return nullptr;
    usb_dev_handle* handle = call<usb_dev_handle*>("usb_open", nullptr, device);
    if (handle)
        qDebug() << "usb_open:" << static_cast<void*>(handle) << "Thread:" << QThread::currentThreadId();
    return handle;
}

int LibUsbAdepter::usb_close(usb_dev_handle* handle, usb_dev_handle** variable)
{
    // The handle was passed by value, so clearing the caller's variable first does not lose it.
    // The variable is cleared even when the handle is null or closing fails, so it cannot be used
    // for a second close.
    if (variable)
        *variable = nullptr;
    // Closes run one at a time and never alongside usb_init().
    QMutexLocker lock(&m_mutex);
    if (!handle)
        return -1;
    return call<int>("usb_close", -1, handle);
}

int LibUsbAdepter::usb_set_configuration(usb_dev_handle* handle, int configuration)
{
    return handle ? call<int>("usb_set_configuration", -1, handle, configuration) : -1;
}

int LibUsbAdepter::usb_claim_interface(usb_dev_handle* handle, int interface)
{
    return handle ? call<int>("usb_claim_interface", -1, handle, interface) : -1;
}

int LibUsbAdepter::usb_clear_halt(usb_dev_handle* handle, unsigned int endpoint)
{
    return handle ? call<int>("usb_clear_halt", -1, handle, endpoint) : -1;
}

// The result is the library's own, a byte count or a negative error, and may be less than size, so
// callers have to compare it.
int LibUsbAdepter::usb_bulk_write(usb_dev_handle* handle, int endpoint, const char* bytes, int size, int timeout)
{
    return handle ? call<int>("usb_bulk_write", -1, handle, endpoint, bytes, size, timeout) : -1;
}

int LibUsbAdepter::usb_bulk_read(usb_dev_handle* handle, int endpoint, char* bytes, int size, int timeout)
{
    return handle ? call<int>("usb_bulk_read", -1, handle, endpoint, bytes, size, timeout) : -1;
}

int LibUsbAdepter::usb_interrupt_write(usb_dev_handle* handle, int endpoint, const char* bytes, int size,
                                       int timeout)
{
    return handle ? call<int>("usb_interrupt_write", -1, handle, endpoint, bytes, size, timeout) : -1;
}

int LibUsbAdepter::usb_interrupt_read(usb_dev_handle* handle, int endpoint, char* bytes, int size, int timeout)
{
    return handle ? call<int>("usb_interrupt_read", -1, handle, endpoint, bytes, size, timeout) : -1;
}

int LibUsbAdepter::usb_control_msg(usb_dev_handle* handle, int requesttype, int request, int value, int index,
                                   char* bytes, int size, int timeout)
{
    return handle ? call<int>("usb_control_msg", -1, handle, requesttype, request, value, index, bytes, size,
                              timeout)
                  : -1;
}

const char* LibUsbAdepter::usb_strerror()
{
    return call<const char*>("usb_strerror", nullptr);
}

struct usb_device* LibUsbAdepter::usb_device(usb_dev_handle* handle)
{
    return handle ? call<struct usb_device*>("usb_device", nullptr, handle) : nullptr;
}

QString LibUsbAdepter::errorText()
{
    const char* text = usb_strerror();
    // libusb hands out a plain C string, read here in the local encoding; null becomes an empty
    // text.
    return text ? QString::fromLocal8Bit(text) : QString();
}

} // namespace Plot
} // namespace ZanSystem
