#pragma once

#include <QObject>
#include <QStringList>

class QSocketNotifier;

namespace ZanSystem {
namespace Vantrel {

class PlotMainWindow;

// The service without anyone at the window ("--serve"): message boxes go
// to the log, Start is pressed once the event loop runs, and SIGINT or
// SIGTERM stop the service, let the program being sent finish, and end
// the program with 0.
class HeadlessService : public QObject
{
    Q_OBJECT
public:
    // Takes every "--serve" out of the arguments; true when there was one.
    static bool takeServeOption(QStringList& arguments);
    // Before the application is made: with "--serve" among the arguments
    // and no display, Qt's offscreen platform, unless QT_QPA_PLATFORM names
    // one. True when it chose it.
    static bool choosePlatform(int argc, char** argv);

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
    bool m_stopping = false;
    QSocketNotifier* m_notifier = nullptr;
    QString m_error;
};

} // namespace Vantrel
} // namespace ZanSystem
