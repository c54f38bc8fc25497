#pragma once

#include "MainWindow.h"

#include "PlotDeviceInfo.h"

#include <QList>
#include <QTimer>

#include <memory>

class QAction;
class QMenu;

namespace ZanSystem {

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

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void on_plotServer_plotJobAdded();
    void on_actCm_triggered();
    void on_actIn_triggered();
    void on_pbServerStart_clicked();
    void on_pbProcessControl_clicked();
    void on_pbServerStop_clicked();
    void on_actConnSettings_triggered();
    void on_actDeviceStatus_triggered();
    void on_actDeviceConfigs_triggered();
    void on_actAbout_triggered();
    void on_tblJobs_rowSelectionChanged();
    void on_pbJobUp_clicked();
    void on_pbJobDown_clicked();
    void on_pbJobCancel_clicked();
    void onCheckUpdates() override;

private:
    // The selected row whose job is not done, else null.
    PlotJobTableRow* activeRow() const;
    void changeSelectedPriority(int delta, const QString& caution);
    void showServiceStopped();

    MainWindowUi* m_ui;
    QTimer m_folderWatchTimer;
    QList<PlotDeviceInfo> m_devices;
    std::unique_ptr<ZanSplashScreen> m_aboutSplash;
};

} // namespace Vantrel
} // namespace ZanSystem
