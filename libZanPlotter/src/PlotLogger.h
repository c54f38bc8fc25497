#pragma once

#include "ZanTypes.h"

#include <QEvent>
#include <QObject>
#include <QString>
#include <QVector>

#include <mutex>

namespace ZanSystem {
namespace Plot {

// A log line on its way to the logger's thread.
class PlotLogEvent : public QEvent
{
public:
    static constexpr QEvent::Type kType = QEvent::User; // 1000

    PlotLogEvent(LogLevel level, const QString& message)
        : QEvent(kType), m_level(level), m_message(message) {}

    LogLevel level() const { return m_level; }
    const QString& message() const { return m_message; }

private:
    LogLevel m_level;
    QString m_message;
};

// The plug-in's log: callable from any thread, written in the logger's own
// (the GUI) thread, because the core's default logger must not be written
// concurrently. Lines of the logger's thread are written at once; lines of
// other threads are posted, and what is still queued when the application
// quits or the logger goes is written then, so that no line is lost.
class PlotLogger : public QObject
{
    Q_OBJECT
public:
    static PlotLogger* init();
    static PlotLogger* instance();

    static void log(const QString& message, LogLevel level);
    static void logErr(const QString& message) { log(message, LogError); }
    static void logWarn(const QString& message) { log(message, LogWarning); }

    bool event(QEvent* e) override;

private:
    struct Line
    {
        LogLevel level;
        QString message;
    };

    PlotLogger();
    ~PlotLogger() override;
    void watchQuit();
    // Writes the lines other threads posted that are not written yet.
    void writeQueued();

    std::mutex m_mutex;
    QVector<Line> m_queued;
    bool m_watchingQuit = false;
};

} // namespace Plot
} // namespace ZanSystem
