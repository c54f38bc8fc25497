// The default logger as every thread of the program writes it: lines from
// many threads at once, and outside text that holds control characters.
#include "LogCapture.h"

#include "DefaultLogger.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace ZanSystem;

namespace {

// Standard error goes to a file of the test's while this lives.
class StandardErrorCapture
{
public:
    // Pending output is flushed to the old target before the switch, and the old descriptor is
    // duplicated first because dup2 closes the one it replaces.
    StandardErrorCapture()
    {
        // The temporary file has a valid handle only after it has been opened.
        m_file.open();
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(m_file.handle(), STDERR_FILENO);
    }
    // Gives standard error back even when a failed assertion leaves the test early.
    ~StandardErrorCapture() { restore(); }

    // Everything written so far; standard error is the test's own again.
    QByteArray take()
    {
        // Restoring comes before reading because it flushes what is still buffered into the file.
        restore();
        // A second file object starts reading at the beginning, whereas the descriptor used for
        // writing shares its position with standard error and stands at the end.
        QFile file(m_file.fileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    void restore()
    {
        // Both take() and the destructor come here; the -1 set below turns the second call into a
        // no-op instead of closing a descriptor twice.
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    // Holds the duplicate of the original standard error while the redirection is active, and -1
    // otherwise.
    int m_saved = -1;
};

} // namespace

TEST(DefaultLogger, LinesOfManyThreadsAtOnceStayWhole)
{
    constexpr int kThreads = 16;
    constexpr int kLines = 10000;
    const QString padding(40, QLatin1Char('x'));
    // Must exist before the first thread starts and may be read only after the last has been
    // joined, or lines would be missing.
    StandardErrorCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is copied because the loop goes on changing it; the padding can be a
        // reference since all threads are joined before it goes out of scope.
        threads.emplace_back([t, &padding] {
            for (int n = 0; n < kLines; ++n) {
                // Even threads hand over finished lines and odd ones stream pieces, eight of each,
                // so both ways of writing compete. The composer's single blanks make the two forms
                // identical.
                if (t % 2 == 0) {
                    writeLogLine(LogInfo, QStringLiteral("thread %1 line %2 %3 end").arg(t).arg(n).arg(padding));
                    continue;
                }
                // Streamed piece by piece, as the composer's users write.
                TextLineComposer<char>& logger = *DefaultLogger(LogInfo);
                logger << "thread" << QString::number(t) << "line" << QString::number(n) << padding << "end";
                logger.flush();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    const QList<QByteArray> lines = capture.take().split('\n');
    // The text ends with a newline, so splitting yields one empty element more than the 16 * 10000
    // = 160000 lines.
    ASSERT_EQ(lines.size(), kThreads * kLines + 1);
    EXPECT_TRUE(lines.last().isEmpty());
    // Anchored at both ends, so a line with a lost prefix or with another thread's text attached
    // does not match.
    const QRegularExpression whole(QStringLiteral("^info: thread (\\d+) line (\\d+) x{40} end$"));
    QSet<QString> seen;
    int broken = 0;
    for (int i = 0; i + 1 < lines.size(); ++i) {
        const QRegularExpressionMatch match = whole.match(QString::fromUtf8(lines.at(i)));
        if (!match.hasMatch()) {
            // Only the first three broken lines are printed; the rest are just counted, which
            // keeps a bad run readable.
            if (++broken <= 3)
                ADD_FAILURE() << "not a whole line: " << lines.at(i).toStdString();
            continue;
        }
        // Thread and line number form a key such as "3/17". With the total already fixed, a set of
        // full size means that none was lost or written twice.
        seen.insert(match.captured(1) + QLatin1Char('/') + match.captured(2));
    }
    EXPECT_EQ(broken, 0);
    EXPECT_EQ(seen.size(), kThreads * kLines) << "every line once";
}

TEST(DefaultLogger, ControlCharactersOfATextAreEscapedSoThatItStaysOneLine)
{
    struct Case
    {
        QString text;
        // The expected form without the level prefix and the closing newline.
        QString written;
    };
    const Case cases[] = {
        {QStringLiteral("job \"Shirt\r\nat exit: forged line\""), QStringLiteral("job \"Shirt\\r\\nat exit: forged line\"")},
        {QStringLiteral("tab\there"), QStringLiteral("tab\\there")},
        {QStringLiteral("nul") + QChar(0) + QStringLiteral("byte"), QStringLiteral("nul\\x00byte")},
        {QStringLiteral("\x1b[2Jcleared\x7f"), QStringLiteral("\\x1b[2Jcleared\\x7f")},
        {QStringLiteral("next") + QChar(0x85) + QStringLiteral("line") + QChar(0x2028) + QStringLiteral("sep"),
         QStringLiteral("next\\x85line\\u2028sep")},
        // Format characters that would reorder or hide what stands beside them.
        {QStringLiteral("job ") + QChar(0x202E) + QStringLiteral("fdp.exe") + QChar(0x202C) + QStringLiteral(" end"),
         QStringLiteral("job \\u202efdp.exe\\u202c end")},
        {QChar(0xFEFF) + QStringLiteral("zero") + QChar(0x200B) + QStringLiteral("width") + QChar(0x200D)
             + QChar(0x200E) + QChar(0x200F),
         QStringLiteral("\\ufeffzero\\u200bwidth\\u200d\\u200e\\u200f")},
        {QStringLiteral("isolate") + QChar(0x2066) + QChar(0x2067) + QChar(0x2068) + QChar(0x2069) + QChar(0x202A)
             + QChar(0x202B) + QChar(0x202D),
         QStringLiteral("isolate\\u2066\\u2067\\u2068\\u2069\\u202a\\u202b\\u202d")},
        // The rest of the category, the soft hyphen and a tag character past 16 bits among them.
        {QStringLiteral("soft") + QChar(0xAD) + QStringLiteral("hyphen") + QChar(0x061C) + QChar(0x2060)
             + QString::fromUcs4(U"\U000E0041") + QStringLiteral("tag"),
         QStringLiteral("soft\\xadhyphen\\u061c\\u2060\\U000e0041tag")},
        // Nothing else changes: letters of any script, backslashes, quotes, a symbol past 16 bits.
        {QStringLiteral("Größe \\ \"Ärmel\" 袖"), QStringLiteral("Größe \\ \"Ärmel\" 袖")},
        {QString::fromUcs4(U"\U0001D11E clef"), QString::fromUcs4(U"\U0001D11E clef")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written.toStdString());
        ZanTest::LogCapture lines;
        // Two captures run at once: this one sees the bytes on standard error, the other the line
        // as the logger passes it on.
        StandardErrorCapture written;
        writeLogLine(LogWarning, c.text);
        EXPECT_EQ(written.take().toStdString(), ("warning: " + c.written + QLatin1Char('\n')).toStdString());
        // The captured line has no level prefix but is already escaped, so escaping happens before
        // the line is handed out.
        EXPECT_EQ(lines.writtenLines().join(QLatin1Char('|')).toStdString(), c.written.toStdString());
    }
}
