#pragma once

#include <QObject>
#include <QString>

namespace ZanSystem {
namespace Plot {

// Asks the user, on the GUI thread, to feed a new sheet, and holds the
// job-queue thread that asked until the message was closed.
class ManualFeedSheetNotifier : private QObject
{
    Q_OBJECT
public:
    static ManualFeedSheetNotifier* instance();
    // Creates the notifier; called on the GUI thread before any job runs.
    static void init();

    // Shows the sheet-change message for the plotter and returns once it
    // was closed, however it was closed.
    void notifyAndWait(const QString& plotterName);

signals:
    void notify(QString plotterName);

private slots:
    void onNotify(QString plotterName);

private:
    ManualFeedSheetNotifier();
};

} // namespace Plot
} // namespace ZanSystem
