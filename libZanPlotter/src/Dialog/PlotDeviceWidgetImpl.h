#pragma once

#include "Device/PlotterConfig.h"

#include "PlotDeviceWidget.h"

class QLabel;
class QListWidgetItem;

namespace ZanSystem {
namespace Plot {

// Device kinds of the list and the wizard: a PlotDeviceType widened by the
// remote service's devices and the shared plotters.
enum PlotDeviceKind {
    DeviceKindPrinter = 0,
    DeviceKindPlotter = 1,
    DeviceKindNetwork = 2,
    DeviceKindShared = 3
};

// Item data roles of a device in the list.
enum PlotDeviceRole {
    DeviceRoleNetworkType = Qt::UserRole,
    DeviceRoleKind = Qt::UserRole + 1,
    DeviceRoleType = Qt::UserRole + 2
};

// Whether `path` may serve as a plot-file folder: no other device writes
// there. The device named `ownName` (the one being edited) does not count.
bool isValidDirectory(const QString& path, const QString& ownName = QString());
// Checking the folder of the device `ownName`: for each other device that
// writes into `folder`, asks whether to pick another one and lets the user
// pick it. False when the user declines or picks none that is free; else
// `folder` holds the one to use.
bool chooseFreeFolder(const QString& ownName, QWidget* parent, QString& folder);
class PlotDevicePlotterMgr2;
// The shared plotters' manager, or null where it cannot be had (no share
// connector): its failure must not escape a widget's slot.
PlotDevicePlotterMgr2* sharedPlotterManager();
// Higher device type first: plotters before printers.
bool compareDeviceType(const PlotDeviceInfo& a, const PlotDeviceInfo& b);

// The engine's panel of output devices: plotters, printers, remote devices
// and shared plotters, with Add/Configure through the wizard.
class PlotDeviceWidgetImpl : public PlotDeviceWidget
{
    Q_OBJECT
public:
    explicit PlotDeviceWidgetImpl(QWidget* parent = nullptr);
    ~PlotDeviceWidgetImpl() override;

    PlotDeviceInfo deviceInfo() const override;
    bool isSettingsValid() const override;
    void showDir(bool visible) const override;

    void showErrorMessage(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

public slots:
    void on_buttonAdd_clicked();
    void on_buttonRemove_clicked();
    void on_buttonConfigure_clicked();
    void on_buttonSetDefault_clicked();
    void updatePlotterList();
    void on_buttonDir_clicked();
    void on_checkDir_stateChanged(int state);
    void on_listPlotter_currentItemChanged(QListWidgetItem* current, QListWidgetItem* previous);

private:
    class PlotServerUi;

    void getAvailablePlotterList();
    void getAvailablePrinterList();
    void getAvailableNetworkDevicesList();
    void getAvailablePlotterShareList();
    // Appends a device; its icon follows `iconType` (and `iconText`, a shared
    // plotter's name), marked when it is the stored default of its kind.
    QListWidgetItem* addItem(const QString& name, const QString& brand, int kind, int type, int iconType,
                             const QString& iconText = QString());
    bool runWizard(const PlotDeviceInfo& device, PlotDeviceInfo& selected, PlotterConfig& config);
    void storeAddedDevice(const PlotDeviceInfo& selected);
    void selectItem(const QString& displayText, int kind, const QString& toolTip = QString());
    bool saveCurrentFolder(bool useFolder);

    PlotServerUi* m_ui;
};

} // namespace Plot
} // namespace ZanSystem
