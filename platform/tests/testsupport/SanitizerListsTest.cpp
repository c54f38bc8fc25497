/*
 * Checks that the suppression lists linked into this program contain an expected Qt entry, and
 * that a program started from here is pointed to the same text. A child shell prints its options
 * variable, the file named there is read, and its bytes are compared with the list in this
 * process. Without one of the two checkers in the build, no test is compiled.
 */
#include "Sanitizers.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#if defined(ZAN_THREAD_SANITIZER) || defined(ZAN_ADDRESS_SANITIZER)
// The checkers' runtimes have empty defaults; the test main's lists must win.
#if defined(ZAN_THREAD_SANITIZER)
extern "C" const char* __tsan_default_suppressions();
#endif
#if defined(ZAN_ADDRESS_SANITIZER)
extern "C" const char* __lsan_default_suppressions();
#endif

namespace {

struct CheckerList
{
    QString optionsVar;
    const char* list;
    const char* entry; // one that must be in it
};

std::vector<CheckerList> checkerLists()
{
    std::vector<CheckerList> lists;
#if defined(ZAN_THREAD_SANITIZER)
    lists.push_back({QStringLiteral("TSAN_OPTIONS"), __tsan_default_suppressions(),
                     "race:QCoreApplication::removePostedEvents"});
#endif
#if defined(ZAN_ADDRESS_SANITIZER)
    lists.push_back({QStringLiteral("LSAN_OPTIONS"), __lsan_default_suppressions(), "leak:QOffscreenScreen"});
#endif
    return lists;
}

// The suppressions file a program this one starts is told of.
QByteArray childsList(const QString& optionsVar)
{
    QProcess child;
    // For TSAN_OPTIONS the shell runs printf %s "$TSAN_OPTIONS", which prints the bare value
    // without a newline.
    child.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("printf %s \"$%1\"").arg(optionsVar)});
    if (!child.waitForFinished(10000))
        return QByteArray();
    const QString options = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QString key = QStringLiteral("suppressions=");
    // The last entry is taken because the harness appends its own after options already set:
    // "suppressions=/x:suppressions=/y" yields /y.
    const int at = options.lastIndexOf(key);
    if (at < 0)
        return QByteArray();
    QFile file(options.mid(at + key.size()).section(QLatin1Char(':'), 0, 0));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(SanitizerLists, QtsOwnReportsAreSuppressedHereAndInTheProgramsATestStarts)
{
    for (const CheckerList& c : checkerLists()) {
        ASSERT_NE(c.list, nullptr) << c.optionsVar.toStdString();
        EXPECT_NE(std::strstr(c.list, c.entry), nullptr) << c.list;
        // A missing variable or unreadable file comes back as an empty array, which fails here
        // against a list that has entries.
        EXPECT_EQ(childsList(c.optionsVar), QByteArray(c.list)) << c.optionsVar.toStdString();
    }
}
#endif
