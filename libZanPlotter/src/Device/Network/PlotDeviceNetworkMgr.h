#pragma once

#include "Device/Network/PlotNetworkConnSettings.h"
#include "PlotClientInfo.h"
#include "PlotDeviceInfo.h"
#include "PlotJobImpl.h"
#include "PlotJobInfo.h"

#include <QList>
#include <QString>
#include <QThread>

#include <atomic>
#include <mutex>

class QWidget;

namespace ZanSystem {
namespace Plot {

class PlotJobQueue;

// The devices of the plot-job service the user connects to: its settings,
// the device list the service offers (asked for on this manager's own
// thread), the user's kept devices, and jobs sent there. Every network job
// gets a device of its own; all share one queue, so they go one at a time.
class PlotDeviceNetworkMgr : public QThread
{
    Q_OBJECT
public:
    static PlotDeviceNetworkMgr* instance();
    // Only for test programs that run several first uses in one process:
    // ends the manager (its query and jobs waited for), so that the next
    // instance() builds it again from the settings.
    static void resetForTests();

    PlotNetworkConnSettings connSettings() const;
    // Stores the settings; the password goes to the credential store.
    void saveConnSettings(const PlotNetworkConnSettings& settings);
    // Starts a query unless one runs; the outcome comes by deviceInfosQueried.
    void queryDeviceInfos();
    QList<PlotDeviceInfo> deviceInfos() const;
    PlotDeviceInfo getDeviceInfo(const QString& name, PlotDeviceType type, bool& found, bool savedOnly) const;
    bool saveNetworkConfig(const QString& name);
    bool removeNetworkConfig(const QString& name);
    PlotJobImplPtr addPlotJob(const PlotJobInfo& info, const QString& rawJobInfo, const PlotClientInfo& client,
                              QString& error);
    // The preview lays the job out for the service device's kind; the
    // raw XML is what a plot from it sends.
    bool previewPlotJob(const PlotJobInfo& info, const QString& rawJobInfo, QWidget* parent, QString& error);
    void completeDeviceInfo(PlotDeviceInfo& info, PlotDeviceType type) const;

    // The fragment a job header carries to name a service device.
    static QString deviceFragment(const PlotDeviceInfo& info, PlotDeviceType type);

signals:
    void deviceInfosQueried(QString errorMessage);

protected:
    void run() override;

private slots:
    void onPreviewPlotRequested(void* dlg);

private:
    PlotDeviceNetworkMgr();
    ~PlotDeviceNetworkMgr() override;

    // Ends a running query within one poll and waits for it; no query starts after.
    void stopQuery();
    QString hostName() const;
    void loadConnSettings();

    // Guards the settings and the device list; standard rather than Qt's,
    // so that thread checkers see it.
    mutable std::recursive_mutex m_mutex;
    PlotNetworkConnSettings m_settings;
    boost::shared_ptr<PlotJobQueue> m_queue;
    QList<PlotDeviceInfo> m_devices;
    std::atomic<bool> m_stop{false};
};

} // namespace Plot
} // namespace ZanSystem
