#include "DefaultLogger.h"

#include "Logger.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QTextCodec>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace ZanSystem {

namespace {

constexpr int kLevels = LogDebug - LogFatal + 1;
constexpr int kHexDigitsByte = 2; // \xHH
constexpr int kHexDigitsUnit = 4; // \uHHHH
constexpr int kHexDigitsCodePoint = 8; // \UHHHHHHHH, past the 16-bit range
constexpr int kUtf8Mib = 106;          // the text codec number of UTF-8

const char* levelName(LogLevel level)
{
    switch (level) {
    case LogFatal: return "fatal";
    case LogError: return "error";
    case LogWarning: return "warning";
    case LogInfo: return "info";
    case LogDebug: return "debug";
    }
    return "log";
}

// Characters that would break a line, or hide or rewrite what the reader
// sees of it: the C0 and C1 controls, DEL, the Unicode line and paragraph
// separators, and the format characters (bidirectional controls, zero-width
// characters, the byte-order mark), which reorder or hide their neighbours.
bool mustEscape(uint code)
{
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029
        || QChar::category(code) == QChar::Other_Format;
}

// The code point at `i` (a surrogate pair taken whole); `length` its units.
uint codePointAt(const QString& text, int i, int& length)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        length = 2;
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    }
    length = 1;
    return c.unicode();
}

// Outside text (job names, peers' words) is part of many lines: escaped
// here, so that whatever it holds, one message stays one line and reads as
// it is stored.
QString escapeControls(const QString& text)
{
    QString out;
    bool escaped = false;
    int copied = 0; // units of `text` already in `out`
    for (int i = 0, length = 1; i < text.size(); i += length) {
        const uint code = codePointAt(text, i, length);
        if (!mustEscape(code))
            continue;
        if (!escaped)
            out.reserve(text.size() + 8);
        escaped = true;
        out += text.midRef(copied, i - copied);
        copied = i + length;
        if (code == '\n') {
            out += QLatin1String("\\n");
        } else if (code == '\r') {
            out += QLatin1String("\\r");
        } else if (code == '\t') {
            out += QLatin1String("\\t");
        } else if (code <= 0xFF) {
            out += QStringLiteral("\\x%1").arg(code, kHexDigitsByte, 16, QLatin1Char('0'));
        } else if (code <= 0xFFFF) {
            out += QStringLiteral("\\u%1").arg(code, kHexDigitsUnit, 16, QLatin1Char('0'));
        } else {
            out += QStringLiteral("\\U%1").arg(code, kHexDigitsCodePoint, 16, QLatin1Char('0'));
        }
    }
    if (!escaped)
        return text;
    out += text.midRef(copied);
    return out;
}

class LevelLogger : public Logger
{
public:
    explicit LevelLogger(LogLevel level) : Logger(level) {}

    void printLine(const std::string& line) override;
};

struct LevelLoggers
{
    LevelLogger loggers[kLevels] = {LevelLogger(LogFatal), LevelLogger(LogError), LevelLogger(LogWarning),
                                    LevelLogger(LogInfo), LevelLogger(LogDebug)};
};

struct LoggerState
{
    // Not a QMutex: the thread checker sees this one.
    std::mutex mutex;
    QString logFile;
    LogLineObserver observer;
    // For a thread whose own loggers went already: the main thread's go
    // before the program's statics, whose destructors may still log.
    LevelLoggers late;
};

LoggerState& state()
{
    static LoggerState s;
    return s;
}

void LevelLogger::printLine(const std::string& line)
{
    // A byte-order mark at the start is part of the text, not a header to drop.
    QTextCodec::ConverterState keepMark(QTextCodec::IgnoreHeader);
    const QString text =
        escapeControls(QTextCodec::codecForMib(kUtf8Mib)->toUnicode(line.data(), int(line.size()), &keepMark));
    const QByteArray out = QByteArray(levelName(m_level)) + ": " + text.toUtf8() + '\n';
    LoggerState& s = state();
    LogLineObserver observer;
    std::unique_lock<std::mutex> lock(s.mutex);
    std::fwrite(out.constData(), 1, size_t(out.size()), stderr);
    if (!s.logFile.isEmpty()) {
        QFile f(s.logFile);
        if (f.open(QIODevice::WriteOnly | QIODevice::Append))
            f.write(QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + ' ' + out);
    }
    observer = s.observer;
    lock.unlock();
    if (observer)
        observer(m_level, text);
}

// Whether this thread's loggers are still to be made, live, or went with
// the thread's end. Trivially destructible, so it is readable to the last.
enum class ThreadLoggersState { Unmade, Live, Gone };
thread_local ThreadLoggersState t_loggersState = ThreadLoggersState::Unmade;

struct ThreadLoggers : LevelLoggers
{
    ThreadLoggers() { t_loggersState = ThreadLoggersState::Live; }
    ~ThreadLoggers() { t_loggersState = ThreadLoggersState::Gone; }
};

} // namespace

// Each thread composes its lines in loggers of its own, so that lines of
// several threads never mix; only the writing of a whole line is locked.
TextLineComposer<char>* DefaultLogger(LogLevel level)
{
    // The loggers' state first, so that it outlives them and whoever got a
    // logger before writing at its own destruction.
    LoggerState& s = state();
    if (level < LogFatal || level > LogDebug)
        return nullptr;
    if (t_loggersState == ThreadLoggersState::Gone)
        return &s.late.loggers[level - LogFatal];
    thread_local ThreadLoggers loggers;
    return &loggers.loggers[level - LogFatal];
}

void writeLogLine(LogLevel level, const QString& line)
{
    if (t_loggersState == ThreadLoggersState::Gone) {
        // The late loggers are shared: this line is composed on its own.
        if (level < LogFatal || level > LogDebug)
            return;
        LevelLogger logger(level);
        logger << line;
        logger.flush();
        return;
    }
    TextLineComposer<char>* logger = DefaultLogger(level);
    if (!logger)
        return;
    *logger << line;
    logger->flush();
}

void setDefaultLogFile(const QString& path)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().logFile = path;
}

void setLogLineObserver(LogLineObserver observer)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().observer = std::move(observer);
}

} // namespace ZanSystem
