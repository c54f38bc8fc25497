#pragma once

#include <QObject>
#include <QStringList>

class QSocketNotifier;

namespace ZanSystem {
namespace Vantrel {

class PlotMainWindow;

// The service without anyone at the window ("--serve"): message boxes go
// to the log, Start is pressed once the event loop runs, and SIGINT or
// SIGTERM stop the service and end the program with 0.
class HeadlessService : public QObject
{
    Q_OBJECT
public:
    // Takes every "--serve" out of the arguments; true when there was one.
    static bool takeServeOption(QStringList& arguments);

    // From now on boxes are answered unattended; the window is not owned.
    explicit HeadlessService(PlotMainWindow* window);
    ~HeadlessService() override;

    // False with `error` when the signal pipe could not be set up.
    bool isReady(QString* error = nullptr) const;

private slots:
    void start();
    void onSignal();

private:
    PlotMainWindow* m_window;
    QSocketNotifier* m_notifier = nullptr;
    QString m_error;
};

} // namespace Vantrel
} // namespace ZanSystem
