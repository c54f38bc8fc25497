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

    // The chosen device; a default record when none is chosen.
    virtual PlotDeviceInfo deviceInfo() const = 0;
    // Whether a device is chosen.
    virtual bool isSettingsValid() const = 0;
    // Shows or hides the plot-file folder part.
    virtual void showDir(bool visible) const = 0;

signals:
    void settingsChanged();
};

} // namespace ZanSystem
