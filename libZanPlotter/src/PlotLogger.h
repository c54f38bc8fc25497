#pragma once

#include "ZanTypes.h"

#include <QEvent>
#include <QObject>
#include <QString>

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

// The plug-in's log: callable from any thread, written in the GUI thread,
// because the core's default logger must not be written concurrently.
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
    PlotLogger() = default;
};

} // namespace Plot
} // namespace ZanSystem
