#pragma once

#include "PlotClientInfo.h"
#include "PlotDeviceInfo.h"
#include "PlotDevicePrinter.h"
#include "PlotJobImpl.h"
#include "PlotJobInfo.h"
#include "PrinterConfig.h"

#include <QList>
#include <QObject>
#include <QPrinterInfo>
#include <QString>

#include <mutex>

class QPrinter;
class QWidget;

namespace ZanSystem {
namespace Plot {

// The settings subgroup of a printer's configuration: the name itself.
QString printerNameToSettingsGroupName(const QString& name);

// The system's printers as plot devices: their list (read once), their
// stored configurations, their device records and the devices that have jobs.
class PlotDevicePrinterMgr : public QObject
{
    Q_OBJECT
public:
    static PlotDevicePrinterMgr* instance();

    const QList<QPrinterInfo>& printerInfos() const;
    void updatePrinterInfos();
    QPrinterInfo getPrinterInfo(const QString& name, bool& found) const;

    // Configurations go to the settings every time; they are never cached.
    PrinterConfig getPrinterConfig(const QString& name, bool& found, bool storedOnly) const;
    bool savePrinterConfig(const PrinterConfig& config);
    bool removePrinterConfig(const QString& name);

    PlotDeviceInfo createDeviceInfo(const QPrinterInfo& printer) const;
    QList<PlotDeviceInfo> deviceInfos(bool storedOnly) const;
    PlotDeviceInfo getDeviceInfo(const QString& name, bool& found) const;
    // The caller holds the lock.
    PlotDevicePrinterPtr getWorkingDevice(const QString& name) const;

    virtual PlotJobImplPtr addPlotJob(const PlotJobInfo& job, const PlotClientInfo& client, QString& error);
    bool previewPlotJob(const PlotJobInfo& job, QWidget* parent, QString& error);

private slots:
    void onDeviceAllJobDone();
    // The previewed job is submitted; the window stays.
    void onPreviewPlotRequested(void* dlg);
    // A print dialog of a preview window prints that window's pages.
    void printAccepted(QPrinter* printer);

private:
    PlotDevicePrinterMgr();
    ~PlotDevicePrinterMgr() override;

    // Made on the manager's own thread, and read from the cache on the
    // others (the service's sessions).
    void refreshDeviceRecords() const;
    void buildDeviceRecords() const;

    QList<PlotDevicePrinterPtr> m_workingDevices;
    QList<QPrinterInfo> m_printers;
    // The listed printers' device records and which of them have a stored
    // configuration. The print system's libraries are not safe to call from
    // several threads at once (libcups resolves host names through one
    // shared buffer), so other threads get these instead.
    mutable QList<PlotDeviceInfo> m_deviceRecords;
    mutable QStringList m_storedNames;
    // Standard rather than Qt's, so that thread checkers see it; it also
    // keeps a refill of the printer list from racing a queue's lookup.
    mutable std::recursive_mutex m_mutex;
};

} // namespace Plot
} // namespace ZanSystem
