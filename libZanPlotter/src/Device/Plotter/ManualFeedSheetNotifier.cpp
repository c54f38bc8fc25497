#include "ManualFeedSheetNotifier.h"

#include "PlotLogger.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace ZanSystem {
namespace Plot {

ManualFeedSheetNotifier* ManualFeedSheetNotifier::instance()
{
    static ManualFeedSheetNotifier notifier;
    return &notifier;
}

void ManualFeedSheetNotifier::init()
{
    instance();
}

ManualFeedSheetNotifier::ManualFeedSheetNotifier()
    : QObject(nullptr)
{
    // Message boxes may only live on the GUI thread, whichever thread
    // happened to ask first.
    if (QCoreApplication::instance() && thread() != QCoreApplication::instance()->thread())
        moveToThread(QCoreApplication::instance()->thread());
    // The base is private, which the function-pointer form cannot see.
    connect(this, SIGNAL(notify(QString)), this, SLOT(onNotify(QString)), Qt::BlockingQueuedConnection);
}

void ManualFeedSheetNotifier::notifyAndWait(const QString& plotterName)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        PlotLogger::logWarn(QStringLiteral("no GUI to ask for a new sheet for plotter ") + plotterName);
        return;
    }
    // A blocking queued call into its own thread would wait for itself.
    if (QThread::currentThread() == thread()) {
        onNotify(plotterName);
        return;
    }
    emit notify(plotterName);
}

void ManualFeedSheetNotifier::onNotify(QString plotterName)
{
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok);
    box.setText(tr("Please change paper for plotter %1, press OK to continue.").arg(plotterName));
    box.exec();
}

} // namespace Plot
} // namespace ZanSystem
