// One main for every test executable: a real application object on the
// offscreen platform, with settings, data and home folders of its own.
#include "TestSupport.h"
#include "Sanitizers.h"

#include "ZanCoreApplication.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {
QString s_sandbox;
}

#if defined(ZAN_ADDRESS_SANITIZER)
// Qt's offscreen platform keeps its screen until exit.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:QOffscreenScreen\n"
           "leak:QPlatformScreen\n"
           "leak:libQt5Gui\n"
           "leak:libqoffscreen\n";
}
#endif

#if defined(ZAN_THREAD_SANITIZER)
// The checker cannot see Qt's own synchronisation (its mutexes are futex
// based, in a library built without the checker): a thread's end as
// QThread::wait() sees it, and events posted to another thread. Reports
// whose only link is one of those are not ours. Here, so that every test
// program has the one list.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:QWaitCondition::~QWaitCondition\n"
           "race:QCoreApplication::removePostedEvents\n"
           "race:QObjectPrivate::Connection::~Connection\n"
           "race:QObjectPrivate::ConnectionData::deleteOrphaned\n";
}
#endif

namespace ZanTest {

QString sandboxDir()
{
    return s_sandbox;
}

bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

__attribute__((weak)) QApplication* createTestApplication(int& argc, char** argv)
{
    return new ZanSystem::ZanCoreApplication(argc, argv);
}

__attribute__((weak)) QString printServer()
{
    return QString();
}

} // namespace ZanTest

namespace {

// The machine's print system stays out, whatever it holds: libcups takes
// the server CUPS_SERVER names over any client.conf and the system's
// socket, so one nobody listens on shows no printer. The folder of the
// system's client.conf and lpoptions, the default printer's variables and
// the system bus (over which libcups also browses the network's printers)
// are cut too. Set before anything asks libcups; children inherit it.
void isolatePrintSystem()
{
    const QString server = ZanTest::printServer();
    qputenv("CUPS_SERVER", (server.isEmpty() ? s_sandbox + QStringLiteral("/no-print-server") : server).toLocal8Bit());
    const QString root = s_sandbox + QStringLiteral("/cups");
    QDir().mkpath(root);
    qputenv("CUPS_SERVERROOT", root.toLocal8Bit());
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + s_sandbox + QStringLiteral("/no-system-bus")).toLocal8Bit());
}

// The programs a test starts (the built program, the scripts' children)
// meet the same Qt and would end in the checker's reports and exit code:
// they get the lists above through the checkers' options. Children inherit
// them; this program reads its options at its start and keeps its hooks.
void passListToChildren(const char* optionsVar, const QString& fileName, const char* list)
{
    const QString path = s_sandbox + QLatin1Char('/') + fileName;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(list) < 0)
        return;
    file.close();
    QByteArray options = qgetenv(optionsVar);
    if (!options.isEmpty())
        options += ':';
    qputenv(optionsVar, options + "suppressions=" + path.toLocal8Bit());
}

void passSanitizerListsToChildren()
{
#if defined(ZAN_ADDRESS_SANITIZER)
    passListToChildren("LSAN_OPTIONS", QStringLiteral("lsan.supp"), __lsan_default_suppressions());
#endif
#if defined(ZAN_THREAD_SANITIZER)
    passListToChildren("TSAN_OPTIONS", QStringLiteral("tsan.supp"), __tsan_default_suppressions());
#endif
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QTemporaryDir sandbox(QDir::tempPath() + QStringLiteral("/zan-test-XXXXXX"));
    s_sandbox = sandbox.path();
    for (const char* var : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString dir = s_sandbox + QLatin1Char('/') + QLatin1String(var);
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(var, dir.toLocal8Bit());
    }
    qputenv("HOME", s_sandbox.toLocal8Bit());
    isolatePrintSystem();
    passSanitizerListsToChildren();

    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("ZanTest"));
    QCoreApplication::setApplicationName(QStringLiteral("ZanTest"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, s_sandbox + QStringLiteral("/settings"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, s_sandbox + QStringLiteral("/settings"));
    ZanSystem::ZanCoreApplication::setMessageBoxesSuppressed(true);

    std::unique_ptr<QApplication> app(ZanTest::createTestApplication(argc, argv));
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
