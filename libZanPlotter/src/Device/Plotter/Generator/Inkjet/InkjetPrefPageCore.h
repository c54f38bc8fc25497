#pragma once

#include "InkjetProgGenPref.h"
#include "Device/PlotterConfig.h"
#include "Device/PlotterModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDomElement>
#include <QLineEdit>
#include <QString>
#include <QWidget>

namespace ZanSystem {

class ZanLocale;

namespace Plot {

// Number texts of the inkjet pages: millimetre values shown as lengths,
// entries read back in millimetres (a bare number is taken as mm).
namespace InkjetPrefText {

constexpr int kPlainOptions = 0;
constexpr int kTrimmedOptions = 2;

// While it lives, lengths are shown with their unit.
class UnitInlined
{
public:
    explicit UnitInlined(ZanLocale& locale);
    ~UnitInlined();
    UnitInlined(const UnitInlined&) = delete;
    UnitInlined& operator=(const UnitInlined&) = delete;

private:
    ZanLocale& m_locale;
    bool m_was;
};

QString lengthText(const ZanLocale& locale, double mm, int options);
// Fills the edit and gives it the length validator once.
void setLength(QLineEdit* edit, const ZanLocale& locale, double mm, int options);
// The edit's value in mm; false when it does not read.
bool editValue(const ZanLocale& locale, const QLineEdit* edit, double& mm);
// Attributes from an edit: doubles in 'g' with six digits, integers rounded;
// an entry that does not read writes `fallback`.
void setNumberAttr(QDomElement& e, const QString& name, const ZanLocale& locale, const QLineEdit* edit,
                   double fallback);
void setIntAttr(QDomElement& e, const QString& name, const ZanLocale& locale, const QLineEdit* edit, int fallback);
QString boolText(bool value);
QString numbered(const char* stem, int n);

} // namespace InkjetPrefText

// What the print and the print-and-cut pages share: their forms name the
// common controls alike, and both keep the print parameters in the print
// set, which is what the controller takes and preprocessing reads.
class InkjetPrefPageCommon
{
public:
    // The common controls of a form.
    struct Controls
    {
        QComboBox* carriageSpeed = nullptr;
        QLineEdit* motionFactor = nullptr;
        QComboBox* xSpeed = nullptr;
        QLineEdit* xStep = nullptr;
        QComboBox* lineWidth = nullptr;
        QLineEdit* printStep = nullptr;
        QLineEdit* scanningBu = nullptr;
        QComboBox* lineQuality = nullptr;
        QCheckBox* saveInk = nullptr;
        QCheckBox* cleanNozzle = nullptr;
        QLineEdit* cartridges[4] = {};
        QCheckBox* enabled[4] = {};
        QLineEdit* intendedX = nullptr;
        QLineEdit* actualX = nullptr;
        QLineEdit* intendedY = nullptr;
        QLineEdit* actualY = nullptr;
        QWidget* hidden[10] = {};
        QWidget* disabled[3] = {};
    };

    template <class Ui>
    static Controls controlsOf(Ui* ui)
    {
        Controls c;
        c.carriageSpeed = ui->carriage_speed_combox;
        c.motionFactor = ui->motion_factor_edit;
        c.xSpeed = ui->x_speed_combox;
        c.xStep = ui->x_step_edit;
        c.lineWidth = ui->line_width_combox;
        c.printStep = ui->print_step_edit;
        c.scanningBu = ui->scanning_bu_edit;
        c.lineQuality = ui->line_quality_combox;
        c.saveInk = ui->save_ink_chk;
        c.cleanNozzle = ui->clean_nozzle_chk;
        QLineEdit* const cartridges[4] = {ui->cartridge_1_edit, ui->cartridge_2_edit, ui->cartridge_3_edit,
                                          ui->cartridge_4_edit};
        QCheckBox* const enabled[4] = {ui->cartridge_1_combox, ui->cartridge_2_combox, ui->cartridge_3_combox,
                                       ui->cartridge_4_combox};
        for (int i = 0; i < 4; ++i) {
            c.cartridges[i] = cartridges[i];
            c.enabled[i] = enabled[i];
        }
        c.intendedX = ui->intended_value_x;
        c.actualX = ui->actual_value_x;
        c.intendedY = ui->intended_value_y;
        c.actualY = ui->actual_value_y;
        QWidget* const hidden[10] = {ui->scanning_bu_edit, ui->scanning_bu, ui->print_step_edit, ui->print_step,
                                     ui->cartridge_3,      ui->cartridge_3_edit, ui->cartridge_4,
                                     ui->cartridge_4_edit, ui->groupBox_2,       ui->save_ink_chk};
        for (int i = 0; i < 10; ++i)
            c.hidden[i] = hidden[i];
        c.disabled[0] = ui->scanning_bu_edit;
        c.disabled[1] = ui->print_step_edit;
        c.disabled[2] = ui->save_ink_chk;
        return c;
    }

    InkjetPrefPageCommon(const PlotterModel& model, const PlotterConfig& config, const Controls& controls);

    // A model of the VORK series offers no ultra-high speed and no best quality.
    static bool isVork(const PlotterModel& model);

    // Drops the VORK items, disables and hides what the pages keep off screen.
    void setUpControls();
    // The common rows of the form from the record's print set.
    void fillCommon(ZanLocale& locale);
    // Attributes "carruageSpeed" to "Enabled4", then the calibration.
    void writeCommon(QDomElement& e, const ZanLocale& locale) const;
    void writeCalibration(QDomElement& e, const ZanLocale& locale) const;
    // The carriage speed or the line quality was chosen.
    void speedChosen();
    void qualityChosen();
    // Box 1 to 4 was switched.
    void cartridgeToggled(int box);
    int GetPenNum();
    // Replaces the record with a stored preference's; a reader's complaint is logged.
    void readPreference(const QString& xml);
    // Whether the paper (cm) and the right margin that `xml` stores fit the platen.
    static bool marginFits(const QString& xml, double paperWidth);
    // Reads the print set from the machine and tells the user how it went,
    // in the page's translation context; true when the form must be refilled.
    bool loadParameter(QWidget* page, const char* context);

    InkjetProgGenPref m_pref;
    PlotterConfig m_config;
    PlotterModel m_model;
    int m_penNum = 0;

private:
    // The factor shown for the stored speed and quality.
    int& shownMotionFactor();
    void showMotionFactor();
    void showCartridges(const ZanLocale& locale, int options);
    void refuse(int box);
    void keep(int box);
    bool* enabledFlag(int box);
    int storedCarriageSpeed() const;

    Controls m_c;
    bool m_vork;
};

} // namespace Plot
} // namespace ZanSystem
