/*
 * Runs the settings page of an inkjet machine that prints and cuts. The print controls are handled
 * by the shared InkjetPrefPageCommon object, while the cut controls are described by tables that
 * tie an XML attribute to its widget and to its field in the print-and-cut set. updateContent and
 * toXml walk the same tables, so a length or flag added there is both shown and written. The
 * stored state is m_pref in the shared object, and toXml falls back to it for a field it cannot
 * read.
 */
#include "InkjetCutConfigPrefWidgetImpel.h"

#include "ui_InkjetCutConfigPref.h"
#include "ZanLocale.h"

#include <QDomDocument>
#include <QSignalBlocker>

namespace ZanSystem {
namespace Plot {

using namespace InkjetPrefText;

InkjetCutConfigPrefWidgetImpel::InkjetCutConfigPrefWidgetImpel(const PlotterModel& model,
                                                               const PlotterConfig& config, QWidget* parent)
    : AbstractPlotterPrefWidget(parent)
    , m_ui(new Ui_InkjetCutConfigPref)
    , m_page(nullptr)
{
    m_ui->setupUi(this);
    // Needs the widgets made by setupUi, and must exist before updateContent is called.
    m_page = new InkjetPrefPageCommon(model, config, InkjetPrefPageCommon::controlsOf(m_ui));
    m_page->setUpControls();
    // The positioning buttons need a live machine, which the page does not drive.
    for (QWidget* w : {m_ui->buttonCutStart, m_ui->buttonCutStartCurrent, m_ui->buttonCutEnd,
                       m_ui->buttonCutEndCurrent, m_ui->buttonSartX, m_ui->buttonStartXCurrent, m_ui->buttonEndX,
                       m_ui->buttonEndXCurrent})
        w->hide();
    // Keeps the toggled slots quiet during the first fill, so that the cartridge rules do not
    // alter the stored flags. The blockers end with the constructor.
    QSignalBlocker b1(m_ui->cartridge_1_combox), b2(m_ui->cartridge_2_combox), b3(m_ui->cartridge_3_combox),
        b4(m_ui->cartridge_4_combox);
    updateContent(m_page->m_pref);
}

InkjetCutConfigPrefWidgetImpel::~InkjetCutConfigPrefWidgetImpel()
{
    delete m_page;
    delete m_ui;
}

void InkjetCutConfigPrefWidgetImpel::setPlotterpreferences(const QString& xml)
{
    m_page->readPreference(xml);
    updateContent(m_page->m_pref);
}

namespace {

// One length in mm. The pointers to members name the widget and the field without an object; they
// are applied to m_ui and to the current set when a row is used.
struct CutLength
{
    const char* attribute;
    QLineEdit* Ui_InkjetCutConfigPref::*edit;
    double InkjetProgGenPref::PrintCutSet::*field;
};

// The same for an on/off setting, with a check box and a bool field.
struct CutFlag
{
    const char* attribute;
    QCheckBox* Ui_InkjetCutConfigPref::*box;
    bool InkjetProgGenPref::PrintCutSet::*field;
};

using Set = InkjetProgGenPref::PrintCutSet;
using Ui = Ui_InkjetCutConfigPref;

// In the order they are written; SegmentLength, a whole number, sits between.
const CutLength kLengthsBefore[] = {
    {"CutStart", &Ui::editCutStart, &Set::CutStart},
    {"CutEnd", &Ui::editCutEnd, &Set::CutEnd},
    {"WorkStartX", &Ui::editStartX, &Set::WorkStartX},
    {"WorkEndX", &Ui::editEndX, &Set::WorkEndX},
};

// A flag and the two lengths that go with it. The lengths are shown and written whether or not the
// flag is set.
struct CutGroup
{
    CutFlag flag;
    CutLength first;
    CutLength second;
};

// Each row is flag, first length, second length, which is also the order toXml writes them in.
const CutGroup kGroups[] = {
    {{"DotOut", &Ui::checkDotLine, &Set::DotOut},
     {"CutLineLength", &Ui::editCutLength, &Set::CutLineLength},
     {"DotLineLength", &Ui::editConnection, &Set::DotLineLength}},
    {{"IfCutPaper", &Ui::checkSemi, &Set::IfCutPaper},
     {"CutPaperLen", &Ui::editSemiLength, &Set::CutPaperLen},
     {"CutPaperDotLen", &Ui::editSemiConnection, &Set::CutPaperDotLen}},
    {{"AngleComp", &Ui::checkAngular, &Set::AngleComp},
     {"InLength", &Ui::editCutIn, &Set::InLength},
     {"OutLength", &Ui::editCutOut, &Set::OutLength}},
};

const CutLength kLengthsAfter[] = {
    {"NozzelOffsetX", &Ui::editOffsetX, &Set::NozzelOffsetX},
    {"NozzelOffsetY", &Ui::editOffsetY, &Set::NozzelOffsetY},
    {"BackBlashX", &Ui::editBacklashX, &Set::BackBlashX},
    {"BackBlashY", &Ui::editBacklashY, &Set::BackBlashY},
    {"FileDis", &Ui::editFileSpacing, &Set::FileDis},
};

// Visits the table lengths in written order, before, groups, after, and passes over the flags.
// SegmentLength is an int and cannot be a CutLength row, so callers handle it themselves.
template <class F>
void forEachLength(F f)
{
    for (const CutLength& l : kLengthsBefore)
        f(l);
    for (const CutGroup& g : kGroups) {
        f(g.first);
        f(g.second);
    }
    for (const CutLength& l : kLengthsAfter)
        f(l);
}

} // namespace

// Copies the set, lets the shared object fill the print controls and then fills the cut controls
// from the copy. A new length needs only a table row, but a new whole number needs a line both
// here and in toXml.
void InkjetCutConfigPrefWidgetImpel::updateContent(const InkjetProgGenPref& pref)
{
    m_page->m_pref = pref;
    ZanLocale locale;
    m_page->fillCommon(locale);
    const UnitInlined inlined(locale);
    const Set& c = m_page->m_pref.printCutSet;
    // The cut fields take any text: no validator.
    forEachLength([&](const CutLength& l) {
        (m_ui->*l.edit)->setText(lengthText(locale, c.*l.field, kTrimmedOptions));
    });
    m_ui->editSegmentLength->setText(lengthText(locale, c.SegmentLength, kTrimmedOptions));
    for (const CutGroup& g : kGroups)
        (m_ui->*g.flag.box)->setChecked(c.*g.flag.field);
}

// Writes the shared print settings, the calibration and then the cut settings, each from its
// control. Values without a control come from m_pref.
QString InkjetCutConfigPrefWidgetImpel::toXml()
{
    ZanLocale locale;
    const UnitInlined inlined(locale);
    const Set& c = m_page->m_pref.printCutSet;
    QDomDocument doc;
    QDomElement e = doc.createElement(QStringLiteral("preference"));
    // Marks the preference as one of a machine that also cuts; the print-only page writes no such
    // attribute.
    e.setAttribute(QStringLiteral("is_print_cut"), 1);
    m_page->writeCommon(e, locale);
    m_page->writeCalibration(e, locale);
    auto length = [&](const CutLength& l) {
        setNumberAttr(e, QLatin1String(l.attribute), locale, m_ui->*l.edit, c.*l.field);
    };
    for (const CutLength& l : kLengthsBefore)
        length(l);
    // Kept apart from the tables because it is rounded to a whole number: 99.6 is written as 100.
    setIntAttr(e, QStringLiteral("SegmentLength"), locale, m_ui->editSegmentLength, c.SegmentLength);
    for (const CutGroup& g : kGroups) {
        e.setAttribute(QLatin1String(g.flag.attribute), boolText((m_ui->*g.flag.box)->isChecked()));
        length(g.first);
        length(g.second);
    }
    for (const CutLength& l : kLengthsAfter)
        length(l);
    doc.appendChild(e);
    return doc.toString(1);
}

QLineEdit* InkjetCutConfigPrefWidgetImpel::doValidateInputs(QString& error, double paperWidth)
{
    // The result is null in both cases, so a caller has to look at the error text to learn of a
    // misfit. toXml writes neither paper width, platen width nor right margin here, so the check
    // uses what the parser supplies for them.
    if (!InkjetPrefPageCommon::marginFits(toXml(), paperWidth))
        error = tr("Invalid Right Margin");
    return nullptr;
}

void InkjetCutConfigPrefWidgetImpel::OnSelchangePrintvel()
{
    m_page->speedChosen();
}

int InkjetCutConfigPrefWidgetImpel::GetPenNum()
{
    return m_page->GetPenNum();
}

// Runs for a choice by the user only; setCurrentIndex does not emit activated.
void InkjetCutConfigPrefWidgetImpel::on_carriage_speed_combox_activated(const QString&)
{
    OnSelchangePrintvel();
}

void InkjetCutConfigPrefWidgetImpel::on_line_quality_combox_activated(const QString&)
{
    m_page->qualityChosen();
}

// The four toggled slots pass the box number, counted from 1. They also run when code changes a
// box, so one change can lead to a nested call.
void InkjetCutConfigPrefWidgetImpel::on_cartridge_1_combox_toggled(bool)
{
    m_page->cartridgeToggled(1);
}

void InkjetCutConfigPrefWidgetImpel::on_cartridge_2_combox_toggled(bool)
{
    m_page->cartridgeToggled(2);
}

void InkjetCutConfigPrefWidgetImpel::on_cartridge_3_combox_toggled(bool)
{
    m_page->cartridgeToggled(3);
}

void InkjetCutConfigPrefWidgetImpel::on_cartridge_4_combox_toggled(bool)
{
    m_page->cartridgeToggled(4);
}

void InkjetCutConfigPrefWidgetImpel::on_buttonLoadParameter_clicked()
{
    // The machine's values go into the print set of m_pref; the controls follow only through this
    // updateContent.
    if (m_page->loadParameter(this, staticMetaObject.className()))
        updateContent(m_page->m_pref);
}

} // namespace Plot
} // namespace ZanSystem
