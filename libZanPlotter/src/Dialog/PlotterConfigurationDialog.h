#pragma once

#include "Device/PlotterConfig.h"
#include "Device/PrinterConfig.h"

#include "ZanDialog.h"

#include "PlotDeviceInfo.h"
#include "PlotPaperInfo.h"

class QPrinter;

namespace ZanSystem {
namespace Plot {

// The wizard that adds or changes a device: a local plotter, a system
// printer, a device of a remote plot-job service or a shared plotter.
class PlotterConfigurationDialog : public ZanDialog
{
    Q_OBJECT
public:
    // Pages of the stack, by index.
    enum Page {
        PageType = 0,
        PagePrinter = 1,
        PageNetwork = 2,
        PageOnline = 3,
        PageSerialPort = 4,
        PageSelectPlotter = 5,
        PagePreference = 6
    };

    PlotterConfigurationDialog(const PlotDeviceInfo& device, QWidget* parent);
    ~PlotterConfigurationDialog() override;

    // The chosen device: its name and, in the type field, its kind.
    PlotDeviceInfo selectedDevice() const;
    // The local plotter as the pages show it.
    PlotterConfig generateUserConfig() const;
    QLineEdit* doValidateInputs(QString& message) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void on_listPlotterVender_currentCellChanged(int currentRow, int currentColumn, int previousRow,
                                                 int previousColumn);
    void on_listPlotterName_currentCellChanged(int currentRow, int currentColumn, int previousRow,
                                               int previousColumn);
    void on_buttonNext_clicked();
    void on_buttonBack_clicked();
    void on_selectSoftware_clicked(bool checked);
    void on_selectHardware_clicked(bool checked);
    void on_stackedWidget_currentChanged(int index);
    void on_selectPort_selChanged(QString text);
    void on_buttonChangeDir_clicked();
    void on_checkUnlimitted_toggled(bool checked);
    void on_groupCustom_toggled(bool on);
    void on_listPlotArea_currentRowChanged(int row);
    void on_selectAutoSaved_clicked(bool checked);
    void on_buttonPageSetup_clicked();
    void on_buttonPrinterDir_clicked();
    void on_checkDir_stateChanged(int state);
    void on_buttonSearch_clicked();
    void onNetworkDeviceInfosQueried(QString message);
    void onPrintTest();
    void on_buttonPrinterPreference_clicked();

private:
    class UiPlotterConfig;

    void getAvailablePlotterList();
    void getAvailablePrinterList();
    void getAvailableNetworkList();
    void getAvailablePlotterShareList();
    void buildPortList();
    void loadPort(const PlotterConfig& config);
    void loadPlotter(const PlotterConfig& config);
    void updateLocalPort();
    void updateButtonState();
    bool refreshPreferencePage();
    void removePreferenceWidget();
    void savePrinterPreference(QPrinter* printer, const PrinterConfig& config);
    bool readPort(quint16& port) const;
    void goToPage(int index);

    UiPlotterConfig* m_ui;
    int m_usbCount = 1; // the running number of the USB entries
};

} // namespace Plot
} // namespace ZanSystem
