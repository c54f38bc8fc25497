#include "DefaultLogger.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>
#include <map>
#include <memory>

namespace ZanSystem {

namespace Private {

void printQString(std::ostream& stream, const QString& text, bool continued)
{
    if (continued)
        stream << ' ';
    const QByteArray utf8 = text.toUtf8();
    stream.write(utf8.constData(), utf8.size());
}

} // namespace Private

namespace {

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

struct LoggerState
{
    QMutex mutex;
    QString logFile;
    LogLineObserver observer;
};

LoggerState& state()
{
    static LoggerState s;
    return s;
}

class LevelLogger : public TextLineComposer<char>
{
public:
    explicit LevelLogger(LogLevel level) : m_level(level) {}

    void writeLine(const std::string& line) override
    {
        const QString text = QString::fromUtf8(line.data(), int(line.size()));
        LoggerState& s = state();
        LogLineObserver observer;
        QMutexLocker lock(&s.mutex);
        const QByteArray out = QByteArray(levelName(m_level)) + ": " + text.toUtf8() + '\n';
        std::fwrite(out.constData(), 1, size_t(out.size()), stderr);
        if (!s.logFile.isEmpty()) {
            QFile f(s.logFile);
            if (f.open(QIODevice::WriteOnly | QIODevice::Append)) {
                f.write(QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + ' ' + out);
            }
        }
        observer = s.observer;
        lock.unlock();
        if (observer)
            observer(m_level, text);
    }

private:
    LogLevel m_level;
};

} // namespace

TextLineComposer<char>* DefaultLogger(LogLevel level)
{
    static LevelLogger loggers[] = {LevelLogger(LogFatal), LevelLogger(LogError), LevelLogger(LogWarning),
                                    LevelLogger(LogInfo), LevelLogger(LogDebug)};
    if (level < LogFatal || level > LogDebug)
        return nullptr;
    return &loggers[level - LogFatal];
}

void writeLogLine(LogLevel level, const QString& line)
{
    TextLineComposer<char>* logger = DefaultLogger(level);
    if (!logger)
        return;
    if (logger->isOutputOn()) {
        Private::printQString(logger->stream(), line, !logger->isAtLineStart());
        logger->setAtLineStart(false);
    }
    logger->flush();
}

void setDefaultLogFile(const QString& path)
{
    QMutexLocker lock(&state().mutex);
    state().logFile = path;
}

void setLogLineObserver(LogLineObserver observer)
{
    QMutexLocker lock(&state().mutex);
    state().observer = std::move(observer);
}

} // namespace ZanSystem
