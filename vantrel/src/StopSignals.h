#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

namespace ZanSystem {
namespace Vantrel {

class PlotMainWindow;

// SIGINT and SIGTERM stop the program, with a window or without one: the
// service stops taking jobs, the program being sent gets its time to
// finish, the waiting jobs are cancelled and named in the log, the window
// closes and the event loop ends with 0. A further signal during the stop
// is logged and changes nothing; once the object is gone they are ignored
// until the process ends. One at a time in a process.
class StopSignals : public QObject
{
    Q_OBJECT
public:
    // The window is not owned.
    explicit StopSignals(PlotMainWindow* window);
    // From here on the signals are ignored; those that came unheard are logged.
    ~StopSignals() override;

    // False with `error` when the signal pipe could not be set up: the
    // signals then end the program at once, as they do by default.
    bool isReady(QString* error = nullptr) const;

private slots:
    void onSignal();

private:
    // Logs each signal that came; true when the first of them starts the stop.
    bool takeSignalsAndLog();

    PlotMainWindow* m_window;
    bool m_stopping = false;
    QSocketNotifier* m_notifier = nullptr;
    QString m_error;
};

} // namespace Vantrel
} // namespace ZanSystem
