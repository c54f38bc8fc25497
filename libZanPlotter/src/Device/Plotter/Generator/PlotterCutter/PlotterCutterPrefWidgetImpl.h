#pragma once

#include "Device/Plotter/Generator/AbstractPlotterPrefWidget.h"
#include "PlotterCutterProgGenPref.h"
#include "Device/PlotterModel.h"

class Ui_PlotterPref;

namespace ZanSystem {
namespace Plot {

// The pressure cutter's page: plot order, the dash and gap lengths of
// knife lines (in the user's length unit, stored in cm) and the two knife
// pressures.
class PlotterCutterPrefWidgetImpl : public AbstractPlotterPrefWidget
{
    Q_OBJECT
public:
    explicit PlotterCutterPrefWidgetImpl(const PlotterModel& model, QWidget* parent = nullptr);
    ~PlotterCutterPrefWidgetImpl() override;

    QString toXml() override;
    void setPlotterpreferences(const QString& xml) override;

private slots:
    void on_buttonReset_clicked();
    // A solid pressure of zero forces a zero gap pressure.
    void solidPressureEdited();

private:
    void updateContent(const PlotterCutterProgGenPref& pref);

    Ui_PlotterPref* m_ui;
};

} // namespace Plot
} // namespace ZanSystem
