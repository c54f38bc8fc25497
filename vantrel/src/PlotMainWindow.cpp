/*
 * Joins the plot server, the job table and the menu into the main window. Jobs reported by the
 * server become table rows, and the job buttons act on the selected row through its job. The
 * constructor only builds the form; reInitialization then adds the menu, creates the server and
 * makes the connections, so it must run before the server buttons are used. Start and Stop control
 * both listening and the folder watch, and finishJobsAtExit winds down queues, server and jobs in
 * a fixed order.
 */
#include "PlotMainWindow.h"
#include "MainWindowUi.h"

#include "AppLimits.h"
#include "ConnSettingsDialog.h"
#include "DeviceConfigsDialog.h"
#include "DeviceStatusListDialog.h"
#include "JobsAtExit.h"
#include "MessageBoxes.h"
#include "PlotJobTableRow.h"
#include "Server/PlotServer.h"
#include "StopServiceConfirmDialog.h"

#include "LanguageMenuProxy.h"

#include "DefaultLogger.h"
#include "Performance.h"
#include "Vantrel2.h"
#include "ZanCoreApplication.h"
#include "ZanLocale.h"
#include "ZanSplashScreen.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

// Outside any namespace, as the resource macro needs.
static void initVantrelResources()
{
    Q_INIT_RESOURCE(vantrel);
}

namespace ZanSystem {
namespace Vantrel {

PlotMainWindow::PlotMainWindow()
    : m_ui(nullptr)
    , m_folderWatchIntervalMs(AppLimits::kFolderWatchIntervalMs)
{
    // Before the form is built, so that the resources are registered by the time it may ask for
    // them.
    initVantrelResources();
    // Restarted after each scan, so that scans never overlap.
    m_folderWatchTimer.setSingleShot(true);
    // m_ui is still null during this call, so jobTable() would return null to anyone asking for it
    // now.
    if (ZanCoreApplication* app = ZanCoreApplication::instance())
        app->setMainWindow(this);
    m_ui = new MainWindowUi;
    m_ui->setupUi(this);
}

PlotMainWindow::~PlotMainWindow()
{
    delete m_ui;
}

PlotJobTableWidget* PlotMainWindow::jobTable() const
{
    return m_ui ? m_ui->tblJobs : nullptr;
}

// The menu comes first because the translated texts go to the actions setupMenu looks up. Unique
// connections keep a second run from attaching the same handler twice.
void PlotMainWindow::reInitialization()
{
    if (!m_ui)
        return;
    m_ui->setupMenu(this);
    // The status bar's help label and information box. The program has no
    // document windows, so no action waits on one: the table is empty.
    initWidgets(QListEx<MdiAction>());
    m_ui->retranslateUi(this);
    m_ui->translateActions();

    m_ui->pbServerStart->setEnabled(true);
    m_ui->pbServerStop->setEnabled(false);

    // The server must exist before the connection below can name its instance.
    PlotServer::init();
    connect(PlotServer::instance(), &PlotServer::plotJobAdded, this, &PlotMainWindow::on_plotServer_plotJobAdded,
            Qt::UniqueConnection);
    // Connected by name already: by signature and unique, so that it runs once.
    connect(m_ui->tblJobs, SIGNAL(rowSelectionChanged()), this, SLOT(on_tblJobs_rowSelectionChanged()),
            Qt::UniqueConnection);

    // setupMenu cuts the connections from the table to this window, so the table's connections
    // have to be made after it.
    connect(m_ui->tblJobs, &QTableWidget::itemDoubleClicked, this, &PlotMainWindow::on_pbEdit_clicked,
            Qt::UniqueConnection);

    updateUnitMenu();
    initFileSystemWatcher();
    initActionSignal();
    // Set after translateActions, so this text replaces the one given there.
    if (m_ui->actionCheckUpdates) {
        m_ui->actionCheckUpdates->setText(tr("&Check Updates..."));
        connect(m_ui->actionCheckUpdates, &QAction::triggered, this, &PlotMainWindow::onCheckUpdates,
                Qt::UniqueConnection);
    }
}

void PlotMainWindow::onCheckUpdates()
{
    // The framework's check: the updater with the build and the user's
    // language, its wait dialog over this window, "cancel" when given up.
    MainWindow::onCheckUpdates();
}

// Without a menu bar this returns before any connection is cut or renewed. findChild gives null
// for a name the bar lacks, which is why the code tests the menus and actions before using them.
void PlotMainWindow::MainWindowUi::setupMenu(PlotMainWindow* window)
{
    Performance* performance = Performance::instance();
    QMenuBar* bar = performance ? performance->getMenuBar() : nullptr;
    if (!bar)
        return;
    // setMenuBar passes ownership of the bar to the window.
    window->setMenuBar(bar);
    menuLanguage = bar->findChild<QMenu*>(QStringLiteral("menuLanguage"));
    menuOptions = bar->findChild<QMenu*>(QStringLiteral("menuOptions"));
    menuUnit = bar->findChild<QMenu*>(QStringLiteral("menuUnit"));
    menuHelp = bar->findChild<QMenu*>(QStringLiteral("menuHelp"));
    actDeviceConfigs = bar->findChild<QAction*>(QStringLiteral("actDeviceConfigs"));
    actDeviceStatus = bar->findChild<QAction*>(QStringLiteral("actDeviceStatus"));
    actAutoLang = bar->findChild<QAction*>(QStringLiteral("actAutoLang"));
    actConnSettings = bar->findChild<QAction*>(QStringLiteral("actConnSettings"));
    actAbout = bar->findChild<QAction*>(QStringLiteral("actAbout"));
    action_Quit = bar->findChild<QAction*>(QStringLiteral("action_Quit"));
    actMm = bar->findChild<QAction*>(QStringLiteral("actMm"));
    actCm = bar->findChild<QAction*>(QStringLiteral("actCm"));
    actIn = bar->findChild<QAction*>(QStringLiteral("actIn"));
    actionCheckUpdates = bar->findChild<QAction*>(QStringLiteral("actionCheckUpdates"));
    if (menuLanguage)
        LanguageMenuProxy::create(menuLanguage);
    // By name once more; the buttons and the table were connected by the
    // form already, so theirs go first and each reaches its slot once.
    for (QPushButton* button : window->findChildren<QPushButton*>())
        QObject::disconnect(button, nullptr, window, nullptr);
    // The null arguments match any signal and any slot, so connections made by hand from the table
    // to the window go as well.
    QObject::disconnect(tblJobs, nullptr, window, nullptr);
    QMetaObject::connectSlotsByName(window);
    // The menu bar's actions came after the form: by hand.
    const struct { QAction* action; void (PlotMainWindow::*handler)(); } handlers[] = {
        {actCm, &PlotMainWindow::on_actCm_triggered},
        {actIn, &PlotMainWindow::on_actIn_triggered},
        {actConnSettings, &PlotMainWindow::on_actConnSettings_triggered},
        {actDeviceStatus, &PlotMainWindow::on_actDeviceStatus_triggered},
        {actDeviceConfigs, &PlotMainWindow::on_actDeviceConfigs_triggered},
        {actAbout, &PlotMainWindow::on_actAbout_triggered}};
    for (const auto& entry : handlers) {
        if (entry.action)
            QObject::connect(entry.action, &QAction::triggered, window, entry.handler, Qt::UniqueConnection);
    }
}

void PlotMainWindow::MainWindowUi::translateActions()
{
    // The texts are looked up under the context "MainWindow", not under this class's own as tr()
    // would do. A text without a translation comes back unchanged.
    const auto text = [](const char* source) { return QCoreApplication::translate("MainWindow", source); };
    const struct { QMenu* menu; const char* title; } menus[] = {
        {menuLanguage, "Language"}, {menuOptions, "Options"}, {menuUnit, "Unit"}, {menuHelp, "Help"}};
    for (const auto& entry : menus) {
        if (entry.menu)
            entry.menu->setTitle(text(entry.title));
    }
    const struct { QAction* action; const char* text; } actions[] = {
        {actDeviceConfigs, "Device Configurations..."},
        {actDeviceStatus, "Disable/Enable Devices..."},
        {actAutoLang, "Auto"},
        {actConnSettings, "Connection Settings..."},
        {actAbout, "About Vantrel..."},
        {action_Quit, "&Quit"},
        {actMm, "Millimeter"},
        {actCm, "Centimeter"},
        {actIn, "Inch"},
        {actionCheckUpdates, "Check Updates..."}};
    for (const auto& entry : actions) {
        if (entry.action)
            entry.action->setText(text(entry.text));
    }
    if (actAutoLang)
        actAutoLang->setToolTip(text("Auto Language"));
    // The key itself goes through translation, so a language can bring its own shortcut.
    if (action_Quit)
        action_Quit->setShortcut(QKeySequence(text("Ctrl+Q")));
}

// Any stored unit other than inch is written back as centimetre, so the stored unit and the check
// marks agree. Both marks come from one flag, so they cannot be set together. setChecked does not
// emit triggered, so the unit handlers are not called again from here.
void PlotMainWindow::updateUnitMenu()
{
    ZanLocale locale;
    const bool inch = locale.lengthUnit() == LengthUnit::inch;
    if (!inch)
        locale.setLengthUnit(LengthUnit::centimeter);
    if (m_ui->actCm)
        m_ui->actCm->setChecked(!inch);
    if (m_ui->actIn)
        m_ui->actIn->setChecked(inch);
}

void PlotMainWindow::on_actCm_triggered()
{
    // Stored through a temporary ZanLocale and read back by updateUnitMenu through another, so the
    // unit has to live outside the object.
    ZanLocale().setLengthUnit(LengthUnit::centimeter);
    updateUnitMenu();
}

void PlotMainWindow::on_actIn_triggered()
{
    ZanLocale().setLengthUnit(LengthUnit::inch);
    updateUnitMenu();
}

// Works through the whole list from newPlotJobs rather than one job per signal, which is why
// finishJobsAtExit can call it directly.
void PlotMainWindow::on_plotServer_plotJobAdded()
{
    for (const AbstractPlotJobPtr& job : PlotServer::instance()->newPlotJobs()) {
        if (!job)
            continue;
        // Connected first: a job ending after the test below still reports it.
        PlotJobTableRow* row = new PlotJobTableRow(job);
        // If the job ended before the row was connected, the row missed that signal and might
        // never leave the table. It was not placed yet, so deleting it also deletes its cells.
        if (job->isDone()) {
            delete row;
            continue;
        }
        // The table owns the row from here and deletes it once the job is done.
        m_ui->tblJobs->addRow(row);
    }
}

void PlotMainWindow::on_pbServerStart_clicked()
{
    // The folder watch does not depend on the server: it starts even when the server is already
    // listening or fails to listen.
    m_folderWatchTimer.stop();
    m_folderWatchRunning = true;
    m_folderWatchTimer.start(m_folderWatchIntervalMs);
    PlotServer* server = PlotServer::instance();
    if (server->isListening())
        return;
    if (server->startListening()) {
        m_ui->pbServerStart->setEnabled(false);
        m_ui->pbServerStop->setEnabled(true);
        m_devices = server->avaliableDeviceInfos();
        return;
    }
    QString error = server->lastError(true);
    // A general text stands in when the server gives no reason, so the box is not blank.
    if (error.isEmpty())
        error = tr("Cannot start service.");
    MessageBoxes::show(QMessageBox::Critical, this, QStringLiteral("Error"), error);
}

// The flag is kept beside the timer because a single-shot timer is also inactive between firing
// and its next start, so the timer alone cannot tell whether the watch is on.
void PlotMainWindow::stopFolderWatch()
{
    m_folderWatchRunning = false;
    m_folderWatchTimer.stop();
}

void PlotMainWindow::finishJobsAtExit(int finishWaitMs)
{
    stopFolderWatch();
    // First, before the service winds down: from here on no waiting job starts.
    Vantrel2* engine = Vantrel2::instance();
    if (engine)
        engine->stopJobQueues();
    PlotServer* server = PlotServer::instance();
    // Clients can still be connected after listening has stopped, so either condition calls for
    // the shutdown.
    if (server->isListening() || server->clientCount() > 0)
        server->shutDown();
    showServiceStopped();
    // Jobs the sessions added last have no row yet.
    on_plotServer_plotJobAdded();
    // The list holds its own shared pointers, so the jobs stay alive even if their rows are
    // deleted while finish runs.
    QList<AbstractPlotJobPtr> jobs;
    for (PlotJobTableRow* row : m_ui->tblJobs->rows())
        jobs.append(row->plotJob());
    JobsAtExit::finish(jobs, finishWaitMs, AppLimits::kStopCancelWaitMs);
    if (engine) {
        // A queue that does not end within the limit is only logged; the exit goes on.
        if (!engine->waitForJobQueues(AppLimits::kStopCancelWaitMs))
            writeLogLine(LogError, QStringLiteral("at exit: a job queue of the plot engine did not end"));
    }
}

void PlotMainWindow::showServiceStopped()
{
    m_ui->pbServerStart->setEnabled(true);
    m_ui->pbServerStop->setEnabled(false);
}

// When the server is not listening, only the folder watch is left to stop, and the buttons stay as
// they are.
void PlotMainWindow::on_pbServerStop_clicked()
{
    PlotServer* server = PlotServer::instance();
    if (!server->isListening()) {
        stopFolderWatch();
        return;
    }
    // Only jobs with the status PlotJobWaiting count. With one job processing and two paused the
    // count is 0, and the service stops without a question.
    if (m_ui->tblJobs->waitingjobCount() == 0) {
        stopFolderWatch();
        server->stopListening();
    } else {
        StopServiceConfirmDialog dialog(this);
        dialog.exec();
        switch (dialog.userDecision()) {
        case StopServiceConfirmDialog::StopListening:
            stopFolderWatch();
            server->stopListening();
            break;
        case StopServiceConfirmDialog::StopListeningAndCancelJobs:
            stopFolderWatch();
            // Listening stops before the cancelling, so that no new connection adds to the waiting
            // jobs in between.
            server->stopListening();
            m_ui->tblJobs->cancelWaitingJobs();
            break;
        default:
            // Any other decision leaves the server, the folder watch and the buttons untouched.
            return;
        }
    }
    showServiceStopped();
}

// A row stays in the table for a moment after its job ends, until the remove timer fires. The
// selected row can therefore belong to a finished job, which this filters out.
PlotJobTableRow* PlotMainWindow::activeRow() const
{
    PlotJobTableRow* row = m_ui->tblJobs->selectedRow();
    return row && !row->plotJob()->isDone() ? row : nullptr;
}

void PlotMainWindow::on_tblJobs_rowSelectionChanged()
{
    PlotJobTableRow* row = m_ui->tblJobs->selectedRow();
    const bool selected = row != nullptr;
    for (QPushButton* button :
         {m_ui->pbJobUp, m_ui->pbJobDown, m_ui->pbJobCancel, m_ui->pbEdit, m_ui->pbProcessControl})
        button->setEnabled(selected);
    // Without a selection the button keeps its last label, but it is disabled then.
    if (row)
        m_ui->pbProcessControl->setText(row->isPaused() ? tr("Continue") : tr("Pause"));
}

void PlotMainWindow::on_pbProcessControl_clicked()
{
    PlotJobTableRow* row = m_ui->tblJobs->selectedRow();
    if (!row)
        return;
    // Read once, so that both tests below see the same status even if the job moves on meanwhile.
    // Any status other than paused or waiting changes nothing.
    const PlotJobStatus status = row->plotJob()->status();
    if (status == PlotJobPaused) {
        row->continuee();
        m_ui->pbProcessControl->setText(tr("Pause"));
    } else if (status == PlotJobWaiting) {
        row->pause();
        m_ui->pbProcessControl->setText(tr("Continue"));
    }
    // pause() and continuee() change only the colour and weight of this cell themselves, so its
    // "Paused" line is refreshed here without waiting for the status signal.
    if (QTableWidgetItem* device = row->item(PlotJobTableRow::DeviceColumn))
        device->setText(row->deviceDisplayName());
}

// Only the processing case explains itself with a box; a paused job is left where it is without a
// message.
void PlotMainWindow::changeSelectedPriority(int delta, const QString& caution)
{
    PlotJobTableRow* row = activeRow();
    if (!row)
        return;
    const PlotJobStatus status = row->plotJob()->status();
    if (status == PlotJobProcessing) {
        MessageBoxes::show(QMessageBox::Information, this, tr("Caution"), caution);
        return;
    }
    if (status == PlotJobPaused)
        return;
    row->plotJob()->changePriority(delta);
    // This only sets a flag. The table scrolls on its next sort tick, after it has read the places
    // and moved the rows, so the view follows the row to its new position.
    m_ui->tblJobs->scrollToSelectedRow();
}

void PlotMainWindow::on_pbJobUp_clicked()
{
    changeSelectedPriority(-1, tr("Priority of the processing jobs cannot be altered."));
}

void PlotMainWindow::on_pbJobDown_clicked()
{
    changeSelectedPriority(1, tr("Priority of the processing jobs cannot be altered"));
}

void PlotMainWindow::on_pbJobCancel_clicked()
{
    PlotJobTableRow* row = activeRow();
    if (!row)
        return;
    // A copy of the pointer, not a reference into the row, so the job outlives the row if that
    // goes first.
    const AbstractPlotJobPtr job = row->plotJob();
    // Marked first: the queue never starts a cancelled job, so continuing
    // a paused one cannot let it run before it is cancelled.
    const bool paused = job->status() == PlotJobPaused;
    // The paused state had to be read before this call, because cancelling may change the status.
    job->cancel();
    if (paused)
        row->continuee();
    job->changePriority(0);
}

void PlotMainWindow::on_actConnSettings_triggered()
{
    PlotServer* server = PlotServer::instance();
    const PlotServer::ConnSettings stored = server->connSettings();
    ConnSettingsDialog dialog(this);
    dialog.setClientPassword(stored.clientPassword);
    dialog.setListeningPort(stored.listeningPort);
    dialog.setHostAccount(stored.hostAccount);
    // The port can be edited only while the server is not listening.
    dialog.setListeningPortEnabled(!server->isListening());
    // The same dialog again, with what was typed, until the port is valid.
    while (dialog.exec() == QDialog::Accepted) {
        bool ok = false;
        // The validity comes back through ok, so the returned number is not used until ok has been
        // tested.
        const quint16 port = dialog.listeningPort(ok);
        if (!ok) {
            MessageBoxes::show(QMessageBox::Critical, this, QStringLiteral("Error"),
                               tr("Please enter a port number from 1 to 65535."));
            continue;
        }
        PlotServer::ConnSettings settings;
        settings.clientPassword = dialog.clientPassword();
        settings.listeningPort = port;
        settings.hostAccount = dialog.hostAccount();
        QString error;
        if (!server->saveConnSettings(settings, &error))
            MessageBoxes::show(QMessageBox::Warning, this, QStringLiteral("Error"), error);
        // One attempt to save ends the dialog, whether it worked or not; only an invalid port
        // brings it back.
        return;
    }
}

void PlotMainWindow::on_actDeviceStatus_triggered()
{
    PlotServer* server = PlotServer::instance();
    DeviceStatusListDialog dialog(this);
    dialog.setDeivceStatusList(server->deviceStatusList());
    // The edited list reaches the server only when the dialog is accepted, so cancelling changes
    // nothing there.
    if (dialog.exec() == QDialog::Accepted)
        server->saveDeviceStatusList(dialog.deivceStatusList());
}

void PlotMainWindow::on_actDeviceConfigs_triggered()
{
    // The dialog runs its own event loop, in which the folder watch timer could fire. Blocking its
    // signals keeps a scan from starting while the configurations are being edited.
    const bool blocked = m_folderWatchTimer.blockSignals(true);
    {
        // The inner braces destroy the dialog before the device list is read again.
        DeviceConfigsDialog dialog(this);
        dialog.exec();
    }
    m_devices = PlotServer::instance()->avaliableDeviceInfos();
    // Puts back the earlier state rather than plain false, so a block set by a caller stays in
    // force.
    m_folderWatchTimer.blockSignals(blocked);
}

void PlotMainWindow::on_actAbout_triggered()
{
    // Made on first use and kept for later calls. It has no parent widget, so m_aboutSplash is
    // what owns it.
    if (!m_aboutSplash)
        m_aboutSplash.reset(new ZanSplashScreen(nullptr));
    m_aboutSplash->show();
}

void PlotMainWindow::closeAtStop()
{
    // Set before close(), which runs closeEvent before it returns; the flag makes that skip the
    // question about unfinished jobs.
    m_closingAtStop = true;
    close();
}

void PlotMainWindow::closeEvent(QCloseEvent* event)
{
    // Written before the question, so the settings are stored even when the user decides to stay.
    writeSettings();
    // Counts rows of any status, paused jobs included. While message boxes are suppressed the
    // default answer No is taken, so with rows in the table only closeAtStop gets the window
    // closed.
    if (m_ui->tblJobs->rowCount() > 0 && !m_closingAtStop) {
        const QMessageBox::StandardButton answer = MessageBoxes::show(
            QMessageBox::Question, this, tr("Confirmation"),
            tr("There are some plot jobs not finished, are you sure to quit?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

void PlotMainWindow::changeEvent(QEvent* event)
{
    // The test of m_ui covers a language change that arrives before the form exists. The base
    // class gets the event in either case.
    if (event->type() == QEvent::LanguageChange && m_ui) {
        m_ui->retranslateUi(this);
        m_ui->translateActions();
    }
    MainWindow::changeEvent(event);
}

} // namespace Vantrel
} // namespace ZanSystem
