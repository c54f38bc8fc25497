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
// closes and the event loop ends with 0. One at a time in a process.
class StopSignals : public QObject
{
    Q_OBJECT
public:
    // The window is not owned.
    explicit StopSignals(PlotMainWindow* window);
    // The signals' default handling is back.
    ~StopSignals() override;

    // False with `error` when the signal pipe could not be set up: the
    // signals then end the program at once, as they do by default.
    bool isReady(QString* error = nullptr) const;

private slots:
    void onSignal();

private:
    PlotMainWindow* m_window;
    bool m_stopping = false;
    QSocketNotifier* m_notifier = nullptr;
    QString m_error;
};

} // namespace Vantrel
} // namespace ZanSystem
