#pragma once

#include "Device/Plotter/Generator/AbstractPlotterPrefWidget.h"
#include "Device/PlotterModel.h"

class Ui_PlotterPref;

namespace ZanSystem {
namespace Plot {

// The plot-order page of the default generator. Its form also carries the
// line-cutting controls that the pressure cutter's page shows; here they
// stay hidden.
class PlotterDefaultPrefWidgetImpl : public AbstractPlotterPrefWidget
{
    Q_OBJECT
public:
    explicit PlotterDefaultPrefWidgetImpl(const PlotterModel& model, QWidget* parent = nullptr);
    ~PlotterDefaultPrefWidgetImpl() override;

    QString toXml() override;
    void setPlotterpreferences(const QString& xml) override;

private:
    Ui_PlotterPref* m_ui;
};

} // namespace Plot
} // namespace ZanSystem
