#include "DefaultLogger.h"

#include "Logger.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>
#include <map>
#include <memory>

namespace ZanSystem {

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

class LevelLogger : public Logger
{
public:
    explicit LevelLogger(LogLevel level) : Logger(level) {}

    void printLine(const std::string& line) override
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
};

} // namespace

TextLineComposer<char>* DefaultLogger(LogLevel level)
{
    // The loggers' state first, so that it outlives them and whoever got a
    // logger before writing at its own destruction.
    state();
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
    *logger << line;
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
