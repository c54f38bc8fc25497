#pragma once

#include "InkjetPrefPageCore.h"
#include "Device/Plotter/Generator/AbstractPlotterPrefWidget.h"

class Ui_InkjetCutConfigPref;
class QLineEdit;

namespace ZanSystem {
namespace Plot {

// The machine-parameter page of an inkjet machine that prints and cuts:
// the print parameters in the print set, the cut parameters in the
// print-and-cut set; it prints no test page.
class InkjetCutConfigPrefWidgetImpel : public AbstractPlotterPrefWidget
{
    Q_OBJECT
public:
    InkjetCutConfigPrefWidgetImpel(const PlotterModel& model, const PlotterConfig& config, QWidget* parent = nullptr);
    ~InkjetCutConfigPrefWidgetImpel() override;

    QString toXml() override;
    void setPlotterpreferences(const QString& xml) override;

    void updateContent(const InkjetProgGenPref& pref);
    // The right-margin check on what the page writes; the page has no margin
    // field, so a misfit sets the error and names no field.
    QLineEdit* doValidateInputs(QString& error, double paperWidth);
    void OnSelchangePrintvel();
    int GetPenNum();

private slots:
    void on_carriage_speed_combox_activated(const QString&);
    void on_line_quality_combox_activated(const QString&);
    void on_cartridge_1_combox_toggled(bool);
    void on_cartridge_2_combox_toggled(bool);
    void on_cartridge_3_combox_toggled(bool);
    void on_cartridge_4_combox_toggled(bool);
    void on_buttonLoadParameter_clicked();

private:
    Ui_InkjetCutConfigPref* m_ui;
    InkjetPrefPageCommon* m_page;
};

} // namespace Plot
} // namespace ZanSystem
