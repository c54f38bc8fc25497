#pragma once

#include <QObject>
#include <QStringList>

namespace ZanSystem {
namespace Vantrel {

class PlotMainWindow;

// The service without anyone at the window ("--serve"): message boxes go
// to the log and Start is pressed once the event loop runs. SIGINT and
// SIGTERM stop it as they stop the window (StopSignals).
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

private slots:
    void start();

private:
    PlotMainWindow* m_window;
};

} // namespace Vantrel
} // namespace ZanSystem
