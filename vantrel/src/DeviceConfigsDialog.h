#pragma once

#include <QDialog>

class Ui_DeviceConfigsDialog;

namespace ZanSystem {

class PlotDeviceWidget;

namespace Vantrel {

// Hosts the plot engine's device list, which adds, configures and removes
// devices by itself; the dialog stores nothing.
class DeviceConfigsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DeviceConfigsDialog(QWidget* parent = nullptr);
    ~DeviceConfigsDialog() override;

    // Null without the plot engine or before the engine offers its list.
    PlotDeviceWidget* deviceWidget() const { return m_deviceWidget; }

public slots:
    void accept() override;

private:
    Ui_DeviceConfigsDialog* m_ui;
    PlotDeviceWidget* m_deviceWidget = nullptr;
};

} // namespace Vantrel
} // namespace ZanSystem
