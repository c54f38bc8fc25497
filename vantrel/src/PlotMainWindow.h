#pragma once

#include "MainWindow.h"

#include "AbstractPlotJob.h"
#include "Document.h"
#include "PlotDeviceInfo.h"

#include <QDateTime>
#include <QDomDocument>
#include <QHash>
#include <QList>
#include <QMap>
#include <QTimer>

#include <boost/shared_ptr.hpp>

#include <memory>

class QAction;
class QMenu;

namespace ZanSystem {

class Vantrel2;
class ZanDialog;
class ZanSplashScreen;

namespace Vantrel {

class PlotJobTableRow;
class PlotJobTableWidget;

// The program's only window: every device's job queue, the job and service
// buttons and the menus. It uses none of the framework's document machinery.
class PlotMainWindow : public MainWindow
{
    Q_OBJECT
public:
    // The form with the menus and actions found by name in the core's menu
    // bar (MainWindowUi.h).
    class MainWindowUi;

    PlotMainWindow();
    ~PlotMainWindow() override;

    Console* console() const override { return nullptr; }
    ToolManager* toolManager() const override { return nullptr; }
    KeypadManager* keypadManager() const override { return nullptr; }
    // The set-up hook: menus, texts, the service, the unit menu.
    void reInitialization() override;
    MdiChild* createMdiChild(DocumentPtr) override { return nullptr; }

    MainWindowUi* ui() const { return m_ui; }
    PlotJobTableWidget* jobTable() const;
    const QList<PlotDeviceInfo>& devices() const { return m_devices; }
    const QTimer& folderWatchTimer() const { return m_folderWatchTimer; }

    void updateUnitMenu();
    void initFileSystemWatcher();
    void initActionSignal() {}

    // The device's paper and device elements go under the job's header; the
    // job goes to the engine and, when it makes one, to the service's list
    // of new jobs. A refusal other than "cancelled" is shown as a warning.
    AbstractPlotJobPtr startPlot(Vantrel2* engine, QDomDocument& job, const PlotDeviceInfo& device, double scaleX,
                                 double scaleY);
    AbstractPlotJobPtr startPlot(Vantrel2* engine, QDomDocument& job, const PlotDeviceInfo& device);
    static void setNewPlotJobName(QDomDocument& job, const QString& name);
    // The paper element (scales, then the current paper's size and margins)
    // and the device's own element, appended to `header`.
    static void addPaperAndDevice(QDomDocument& job, QDomElement& header, const PlotDeviceInfo& device,
                                  double scaleX, double scaleY);

    void openPatternFile(const QString& path);
    void openMarkerFile(const QString& path);
    // Re-submits a job made from a document; `place` is the number of table
    // rows below it, by which the new job moves up its queue.
    void editPlotJob(const AbstractPlotJobPtr& job, int place);
    // Whether a document and its reopening dialog are kept for the job.
    bool hasJobDocument(const AbstractPlotJobPtr& job) const { return m_jobDocuments.contains(job); }

    // The program stops: the engine's queues start no more jobs, the service
    // takes no more, the unfinished ones end as JobsAtExit::finish says (the one being sent gets
    // `finishWaitMs`), and the engine's queue threads are joined, so that
    // nothing runs on a job once the window and its rows go. Again a second
    // time finds nothing left.
    void finishJobsAtExit(int finishWaitMs);
    // After finishJobsAtExit on a stop signal: the jobs were ended and
    // named, so the window closes without asking.
    void closeAtStop();

    // Tests shorten the wait between two looks at the devices' folders.
    void setFolderWatchInterval(int ms) { m_folderWatchIntervalMs = ms; }

public slots:
    // False when the file gave no job to the engine: the file then stays.
    bool addPltJob(const QString& path, PlotDeviceType type, const PlotDeviceInfo& device);
    // One look at every device's folder.
    void watcherPlotterFileChanged();
    void folderWatcherTimeout();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void on_pbAdd_clicked();
    void on_pbEdit_clicked();
    void on_pbServerStart_clicked();
    void on_pbProcessControl_clicked();
    void on_pbServerStop_clicked();
    void on_tblJobs_rowSelectionChanged();
    void on_pbJobUp_clicked();
    void on_pbJobDown_clicked();
    void on_pbJobCancel_clicked();
    void onCheckUpdates() override;

private:
    // Handlers of the service and of the menu actions, which the form does
    // not hold: connected by hand once they exist (setupMenu,
    // reInitialization), so that the form's connection by name finds none
    // of them missing.
    void on_plotServer_plotJobAdded();
    void on_actCm_triggered();
    void on_actIn_triggered();
    void on_actConnSettings_triggered();
    void on_actDeviceStatus_triggered();
    void on_actDeviceConfigs_triggered();
    void on_actAbout_triggered();

    // The selected row whose job is not done, else null.
    PlotJobTableRow* activeRow() const;
    void changeSelectedPriority(int delta, const QString& caution);
    void showServiceStopped();
    void stopFolderWatch();
    // The job text to the engine; a job joins the service's new jobs.
    AbstractPlotJobPtr submitPlot(Vantrel2* engine, const QString& xml);
    // Records the document and dialog a job was made from, for Edit.
    void keepJobDocument(const AbstractPlotJobPtr& job, const DocumentPtr& document,
                         const boost::shared_ptr<ZanDialog>& dialog);
    void forgetJobDocument(const AbstractPlotJobPtr& job);
    bool editPatternJob(const AbstractPlotJobPtr& job, int place);
    bool editMarkerJob(const AbstractPlotJobPtr& job, int place);

    // What one scan saw of a watched file.
    struct WatchedFile
    {
        qint64 size = -1;
        QDateTime modified;
        bool submitted = false; // taken, but the rename to ".fin" failed
    };

    MainWindowUi* m_ui;
    QTimer m_folderWatchTimer;
    int m_folderWatchIntervalMs;
    bool m_folderWatchRunning = false;
    bool m_closingAtStop = false;
    bool m_scanning = false;
    QHash<QString, WatchedFile> m_watchedFiles;
    QList<PlotDeviceInfo> m_devices;
    QMap<AbstractPlotJobPtr, DocumentPtr> m_jobDocuments;
    QMap<AbstractPlotJobPtr, boost::shared_ptr<ZanDialog>> m_jobDialogs;
    std::unique_ptr<ZanSplashScreen> m_aboutSplash;
};

} // namespace Vantrel
} // namespace ZanSystem
