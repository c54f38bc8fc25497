#pragma once

#include <QWidget>

namespace ZanSystem {

// Device list widget interface handed out by the plot engine.
class PlotDeviceWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PlotDeviceWidget(QWidget* parent = nullptr) : QWidget(parent) {}
    ~PlotDeviceWidget() override = default;

    // Shows or hides the devices' output folders.
    virtual void showDir(bool show) { Q_UNUSED(show); }
};

} // namespace ZanSystem
