#pragma once

#include <QLocale>
#include <QString>

#include <cctype>
#include <functional>
#include <string>

class QApplication;

namespace ZanTest {

// Folder of the test fixtures of the running test executable; inline, so
// that it sees the folder each test executable is built with.
inline QString dataDir()
{
#ifdef ZAN_TEST_DATA_DIR
    return QStringLiteral(ZAN_TEST_DATA_DIR);
#else
    return QString();
#endif
}

// Path of one fixture.
inline QString dataFile(const QString& name)
{
    return dataDir() + QLatin1Char('/') + name;
}
// The private temporary folder this test process runs in (settings, data, home).
QString sandboxDir();
// Runs the event loop until `done` holds or the time-out (ms) has passed.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000);

// The default locale (what QLocale() and a default ZanLocale follow) is the
// named one while this lives; no system locale is needed.
class DefaultLocale
{
public:
    explicit DefaultLocale(const char* name) : DefaultLocale(QLocale(QLatin1String(name))) {}
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(m_saved); }
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

private:
    QLocale m_saved;
};

// A short number text of C form (no group separator) as the default locale
// shows it: its decimal point in place of '.'.
inline QString localDecimals(const char* cForm)
{
    return QString::fromLatin1(cForm).replace(QLatin1Char('.'), QLocale().decimalPoint());
}

// Names the cases of a parameterised test after their `name` field, each
// run of other characters than letters and digits made one '_': the same
// name in every build, one that a filter can type.
struct CaseName
{
    template <typename Info>
    std::string operator()(const Info& info) const
    {
        const std::string label = info.param.name;
        std::string name;
        bool gap = false;
        for (const char c : label) {
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                gap = !name.empty();
                continue;
            }
            if (gap)
                name += '_';
            gap = false;
            name += c;
        }
        return name;
    }
};

// Makes the test program's application object. The harness makes a bare
// core application; a test folder that needs another one links a source
// defining this function (added in its extra.cmake), which takes the place
// of the harness's weak default.
QApplication* createTestApplication(int& argc, char** argv);

// The print server (CUPS_SERVER) the test program sees. The harness's weak
// default, empty, stands for none: the program sees no printer, whatever
// the machine has. A program that tests printers defines this function to
// name its private server.
QString printServer();

} // namespace ZanTest
