#pragma once

#include "Device/Plotter/Generator/AbstractPlotterPrefWidget.h"
#include "Device/PlotterModel.h"
#include "PlotterSpeedProgGenPref.h"

class Ui_PlotterPrefSpeed;

namespace ZanSystem {
namespace Plot {

// The speed cutter's page: contour and maximum speed and acceleration,
// and the halved frame advance; written as `preferenceSpeed`.
class PlotterSpeedPrefWidgetImpl : public AbstractPlotterPrefWidget
{
    Q_OBJECT
public:
    explicit PlotterSpeedPrefWidgetImpl(const PlotterModel& model, QWidget* parent = nullptr);
    ~PlotterSpeedPrefWidgetImpl() override;

    QString toXml() override;
    void setPlotterpreferences(const QString& xml) override;

private slots:
    void on_buttonReset_clicked();

private:
    void updateContent(const PlotterSpeedProgGenPref& pref);

    Ui_PlotterPrefSpeed* m_ui;
};

} // namespace Plot
} // namespace ZanSystem
