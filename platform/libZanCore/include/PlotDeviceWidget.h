#pragma once

#include "PlotDeviceInfo.h"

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
    // The device chosen in the list; a default record when none is.
    virtual PlotDeviceInfo deviceInfo() const { return PlotDeviceInfo(); }
};

} // namespace ZanSystem
