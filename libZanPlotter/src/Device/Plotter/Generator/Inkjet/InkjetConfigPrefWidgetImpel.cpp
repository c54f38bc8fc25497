/*
 * Runs the settings page of a print-only inkjet machine and builds its test page job. The controls
 * common to the inkjet pages are left to the InkjetPrefPageCommon object, whose m_pref is the
 * stored state; this class adds the paper, platen and margin fields. Data comes in as XML or from
 * the machine, lands in m_pref and is shown by updateContent; toXml goes the other way and reads
 * the controls, with m_pref as the fallback. The test page is a text template whose fixed phrases
 * are replaced by the current settings.
 */
#include "InkjetConfigPrefWidgetImpel.h"

#include "PlotLogger.h"
#include "ui_InkjetConfigPref.h"
#include "Vantrel2.h"
#include "ZanCoreApplication.h"
#include "ZanLocale.h"

#include <QDateTime>
#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QSignalBlocker>

#include <cmath>

namespace ZanSystem {
namespace Plot {

using namespace InkjetPrefText;

namespace {

// target / measured; an uncalibrated axis prints at its own size.
QString calibrationText(double intended, double actual, const char* axis, const QString& plotter)
{
    // Dividing before the test is harmless with floating point: a zero divisor gives infinity or
    // NaN, and both are turned away below. An intended 1000 with a measured 800 gives "1.25".
    const double ratio = intended / actual;
    if (!(actual != 0.0) || !std::isfinite(ratio)) {
        PlotLogger::logWarn(QStringLiteral("inkjet test page of %1: calibration along %2 is missing or zero "
                                           "(%3 / %4); printed without calibration")
                                .arg(plotter, QLatin1String(axis))
                                .arg(intended)
                                .arg(actual));
        return QString::number(1.0, 'g');
    }
    return QString::number(ratio, 'g');
}

} // namespace

InkjetConfigPrefWidgetImpel::InkjetConfigPrefWidgetImpel(const PlotterModel& model, const PlotterConfig& config,
                                                         QWidget* parent)
    : AbstractPlotterPrefWidget(parent)
    , m_ui(new Ui_InkjetConfigPref)
    , m_page(nullptr)
{
    m_ui->setupUi(this);
    // The shared page works on the widgets that setupUi creates, so it can only be built after
    // that call.
    m_page = new InkjetPrefPageCommon(model, config, InkjetPrefPageCommon::controlsOf(m_ui));
    m_page->setUpControls();
    for (QWidget* w : {static_cast<QWidget*>(m_ui->x_start_edit), static_cast<QWidget*>(m_ui->automatic_segment),
                       static_cast<QWidget*>(m_ui->automatic_segment_usr), static_cast<QWidget*>(m_ui->print_pitch_edit)})
        w->setEnabled(false);
    // Hidden and not editable, yet toXml still writes their attributes, so updateContent has to
    // give them values.
    for (QWidget* w : {static_cast<QWidget*>(m_ui->x_start_edit), static_cast<QWidget*>(m_ui->x_start),
                       static_cast<QWidget*>(m_ui->print_pitch), static_cast<QWidget*>(m_ui->print_pitch_edit),
                       static_cast<QWidget*>(m_ui->automatic_segment),
                       static_cast<QWidget*>(m_ui->automatic_segment_usr)})
        w->hide();
    // Checking a box would run its toggled slot and the cartridge rules with it. The blockers last
    // to the end of the constructor, so the first fill shows the stored flags as they are; later
    // fills run with signals on.
    QSignalBlocker b1(m_ui->cartridge_1_combox), b2(m_ui->cartridge_2_combox), b3(m_ui->cartridge_3_combox),
        b4(m_ui->cartridge_4_combox);
    updateContent(m_page->m_pref);
}

InkjetConfigPrefWidgetImpel::~InkjetConfigPrefWidgetImpel()
{
    // Both objects are plain allocations without a Qt parent. The widgets themselves belong to
    // this page and go with its base class.
    delete m_page;
    delete m_ui;
}

void InkjetConfigPrefWidgetImpel::setPlotterpreferences(const QString& xml)
{
    m_page->readPreference(xml);
    updateContent(m_page->m_pref);
}

// Stores the set first and then fills the controls from the stored copy. Callers in this class
// pass m_pref itself, which makes the assignment a self-assignment.
void InkjetConfigPrefWidgetImpel::updateContent(const InkjetProgGenPref& pref)
{
    m_page->m_pref = pref;
    ZanLocale locale;
    m_page->fillCommon(locale);
    // fillCommon sets the same option for itself and restores it on return, so the fields below
    // need their own guard.
    const UnitInlined inlined(locale);
    const CPrintParaZAN& s = m_page->m_pref.printSet;
    setLength(m_ui->paper_width_edit, locale, s.paperWidth, kTrimmedOptions);
    setLength(m_ui->platen_width_edit, locale, s.platenWidth, kTrimmedOptions);
    setLength(m_ui->x_start_edit, locale, 0, kPlainOptions);
    setLength(m_ui->right_margin_edit, locale, s.rightMargin, kTrimmedOptions);
    setLength(m_ui->print_pitch_edit, locale, 0, kPlainOptions);
    m_ui->automatic_segment->setChecked(true);
    m_ui->automatic_segment_usr->setChecked(false);
}

// Reads the controls rather than m_pref, so edits that were not stored yet are included. A field
// whose text does not parse is written with its stored value.
QString InkjetConfigPrefWidgetImpel::toXml()
{
    ZanLocale locale;
    const UnitInlined inlined(locale);
    const CPrintParaZAN& s = m_page->m_pref.printSet;
    QDomDocument doc;
    QDomElement e = doc.createElement(QStringLiteral("preference"));
    m_page->writeCommon(e, locale);
    setNumberAttr(e, QStringLiteral("paperWidth"), locale, m_ui->paper_width_edit, s.paperWidth);
    setNumberAttr(e, QStringLiteral("platenWidth"), locale, m_ui->platen_width_edit, s.platenWidth);
    setNumberAttr(e, QStringLiteral("XStart"), locale, m_ui->x_start_edit, 0);
    setIntAttr(e, QStringLiteral("rightMargin"), locale, m_ui->right_margin_edit, s.rightMargin);
    setNumberAttr(e, QStringLiteral("printPitch"), locale, m_ui->print_pitch_edit, 0);
    m_page->writeCalibration(e, locale);
    e.setAttribute(QStringLiteral("autoSegment"), boolText(m_ui->automatic_segment->isChecked()));
    e.setAttribute(QStringLiteral("autoSegmentUser"), boolText(m_ui->automatic_segment_usr->isChecked()));
    doc.appendChild(e);
    return doc.toString(1);
}

QLineEdit* InkjetConfigPrefWidgetImpel::doValidateInputs(QString& error, double paperWidth)
{
    // The check runs on the XML that would be saved, so an unreadable margin is judged by the
    // stored value that replaces it. The error text is left alone when the margin fits.
    if (InkjetPrefPageCommon::marginFits(toXml(), paperWidth))
        return nullptr;
    error = tr("Invalid Right Margin");
    return m_ui->right_margin_edit;
}

void InkjetConfigPrefWidgetImpel::OnSelchangePrintvel()
{
    m_page->speedChosen();
}

int InkjetConfigPrefWidgetImpel::GetPenNum()
{
    return m_page->GetPenNum();
}

// Qt emits activated for a choice by the user and not for setCurrentIndex, so filling the page
// does not run the speed and quality rules.
void InkjetConfigPrefWidgetImpel::on_carriage_speed_combox_activated(const QString&)
{
    OnSelchangePrintvel();
}

void InkjetConfigPrefWidgetImpel::on_line_quality_combox_activated(const QString&)
{
    m_page->qualityChosen();
}

// Unlike activated, toggled also fires when code changes the box, so the rules can re-enter this
// slot while they switch boxes off.
void InkjetConfigPrefWidgetImpel::on_cartridge_1_combox_toggled(bool)
{
    m_page->cartridgeToggled(1);
}

void InkjetConfigPrefWidgetImpel::on_cartridge_2_combox_toggled(bool)
{
    m_page->cartridgeToggled(2);
}

void InkjetConfigPrefWidgetImpel::on_cartridge_3_combox_toggled(bool)
{
    m_page->cartridgeToggled(3);
}

void InkjetConfigPrefWidgetImpel::on_cartridge_4_combox_toggled(bool)
{
    m_page->cartridgeToggled(4);
}

void InkjetConfigPrefWidgetImpel::on_buttonLoadParameter_clicked()
{
    // The class name is the translation context, which lets the shared code find the texts under
    // this page's own class. If loading reports false, the controls keep what they show.
    if (m_page->loadParameter(this, staticMetaObject.className()))
        updateContent(m_page->m_pref);
}

void InkjetConfigPrefWidgetImpel::on_buttonPrintTest_clicked()
{
    // Emits the signal and nothing more; the job itself is submitted by printTestPage.
    emit printTest();
}

QString InkjetConfigPrefWidgetImpel::testPageXml() const
{
    const PlotterModel& model = m_page->m_model;
    // The template is a resource named after the model's porter and is read as text in spite of
    // its ending. If it cannot be opened, the result is an empty string.
    QFile file(QStringLiteral(":/images/%1.png").arg(model.porter));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = file.readAll();
    const int nul = bytes.indexOf('\0');
    // Text ends at the first zero byte; what follows it must not get into the job.
    if (nul >= 0)
        bytes.truncate(nul);
    QString text = QString::fromUtf8(bytes);

    const QStringList lines = {
        tr("ZAN Plotter Testing Page"),
        tr("Congratulation!"),
        tr("If you can read this page, it means that the installation of ZAN Plotter is correct."),
        tr("Below information has shown the configuration of ZAN Plotter."),
        tr("Submitted Time: ") + QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat),
        tr("Plotter Name:") + model.name,
        tr("Carriage Speed:") + m_ui->carriage_speed_combox->currentText(),
        tr("X Speed:") + m_ui->x_speed_combox->currentText(),
        tr("Motion Factor:") + m_ui->motion_factor_edit->text(),
        tr("Line Width:") + m_ui->line_width_combox->currentText(),
        tr("Line Quality:") + m_ui->line_quality_combox->currentText(),
        tr("Paper Width:") + m_ui->paper_width_edit->text(),
        tr("Line and Image Testing:"),
    };
    // These replacements look for exact phrases, so a template with other wording passes through
    // unchanged. The lines are escaped because names and translations may hold characters that XML
    // reserves.
    text.replace(QStringLiteral("ZAN Plotter Testing Page"), lines.join(QLatin1Char('\n')).toHtmlEscaped());
    text.replace(QStringLiteral("This is ending of testing page."),
                 tr("This is ending of testing page.").toHtmlEscaped());

    const PlotterConfig& config = m_page->m_config;
    const CPrintParaZAN& s = m_page->m_pref.printSet;
    text.replace(QStringLiteral("calibration_x=\"1.0\""),
                 QStringLiteral("calibration_x=\"%1\"")
                     .arg(calibrationText(s.XIntendValue, s.XActualValue, "x", config.name)));
    text.replace(QStringLiteral("calibration_y=\"1.0\""),
                 QStringLiteral("calibration_y=\"%1\"")
                     .arg(calibrationText(s.YIntendValue, s.YActualValue, "y", config.name)));

    // The page prints on the configuration being edited, whatever it is called.
    static const QRegularExpression kPlotter(QStringLiteral("<device>\\s*<plotter\\b[^>]*/>\\s*</device>"));
    // The three values are filled in by one arg call, so a "%2" inside a brand is not taken for a
    // place marker.
    text.replace(kPlotter, QStringLiteral("<device><plotter brand=\"%1\" model=\"%2\" name=\"%3\"/></device>")
                               .arg(config.brand.toHtmlEscaped(), config.model.toHtmlEscaped(),
                                    config.name.toHtmlEscaped()));
    return text;
}

void InkjetConfigPrefWidgetImpel::printTestPage()
{
    Vantrel2* const engine = Vantrel2::instance();
    // Without an engine there is nothing to submit to, and the call ends without a message.
    if (!engine)
        return;
    QString error;
    const PlotClientInfo client; // local: no address, no account
    const AbstractPlotJobPtr job = engine->addPlotJob(testPageXml(), client, error);
    // A null job means it was refused, and the reason is in error.
    if (!job) {
        if (ZanCoreApplication* app = ZanCoreApplication::instance())
            app->displayError(error, QString(), nullptr);
    }
}

} // namespace Plot
} // namespace ZanSystem
