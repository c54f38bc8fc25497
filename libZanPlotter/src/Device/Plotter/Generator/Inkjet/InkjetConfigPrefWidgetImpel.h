#pragma once

#include "InkjetPrefPageCore.h"
#include "Device/Plotter/Generator/AbstractPlotterPrefWidget.h"

class Ui_InkjetConfigPref;
class QLineEdit;

namespace ZanSystem {
namespace Plot {

// The machine-parameter page of an inkjet printer that only prints: it
// edits the print set, reads it from the machine and prints a test page.
class InkjetConfigPrefWidgetImpel : public AbstractPlotterPrefWidget
{
    Q_OBJECT
public:
    InkjetConfigPrefWidgetImpel(const PlotterModel& model, const PlotterConfig& config, QWidget* parent = nullptr);
    ~InkjetConfigPrefWidgetImpel() override;

    QString toXml() override;
    void setPlotterpreferences(const QString& xml) override;
    void printTestPage() override;

    void updateContent(const InkjetProgGenPref& pref);
    // The field to correct, null when the right margin fits the platen.
    QLineEdit* doValidateInputs(QString& error, double paperWidth);
    void OnSelchangePrintvel();
    int GetPenNum();

    // The test job for the page's configuration; empty without a template.
    QString testPageXml() const;

private slots:
    void on_carriage_speed_combox_activated(const QString&);
    void on_line_quality_combox_activated(const QString&);
    void on_cartridge_1_combox_toggled(bool);
    void on_cartridge_2_combox_toggled(bool);
    void on_cartridge_3_combox_toggled(bool);
    void on_cartridge_4_combox_toggled(bool);
    void on_buttonLoadParameter_clicked();
    void on_buttonPrintTest_clicked();

private:
    Ui_InkjetConfigPref* m_ui;
    InkjetPrefPageCommon* m_page;
};

} // namespace Plot
} // namespace ZanSystem
