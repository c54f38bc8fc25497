/*
 * Edits two speeds, two accelerations and the frame flag in a form and exchanges them as XML.
 * Loading and reset both build a PlotterSpeedProgGenPref and hand it to updateContent; toXml goes
 * the other way, straight from the fields. The form is the only state, so toXml returns whatever
 * the fields hold at that moment.
 */
#include "PlotterSpeedPrefWidgetImpl.h"

#include "PlotLogger.h"
#include "PlotterSpeedProgGen.h"
#include "Dialog/ZanValidator.h"
#include "ui_PlotterPrefSpeed.h"

#include <QDomDocument>

namespace ZanSystem {
namespace Plot {

namespace {

// The preference reader allows 16 bits of tenths; 1000 is 10000 tenths and fits.
const double kMaxValue = 1000.0; // m/min for speeds, m/s² for accelerations

QString attributeNumber(double value)
{
    return QString::number(value, 'g', 16);
}

} // namespace

PlotterSpeedPrefWidgetImpl::PlotterSpeedPrefWidgetImpl(const PlotterModel&, QWidget*)
    : AbstractPlotterPrefWidget(nullptr)
    , m_ui(new Ui_PlotterPrefSpeed)
{
    m_ui->setupUi(this);
    for (QLineEdit* edit : { m_ui->editMaximumS, m_ui->editContourS, m_ui->editMaximumA, m_ui->editContourA })
        edit->setValidator(new ZanNumberValidator(ZanValidatorBase::kTinyNonNull, kMaxValue, false, this));
    // Runs after setupUi because it writes to the fields created there; without it the page would
    // not start from the preference defaults.
    on_buttonReset_clicked();
}

PlotterSpeedPrefWidgetImpl::~PlotterSpeedPrefWidgetImpl()
{
    delete m_ui;
}

void PlotterSpeedPrefWidgetImpl::on_buttonReset_clicked()
{
    updateContent(PlotterSpeedProgGenPref());
}

void PlotterSpeedPrefWidgetImpl::updateContent(const PlotterSpeedProgGenPref& pref)
{
    const ZanLocale locale;
    m_ui->editContourS->setText(locale.formatNumber(pref.contourSpeed));
    m_ui->editMaximumS->setText(locale.formatNumber(pref.maximumSpeed));
    m_ui->editContourA->setText(locale.formatNumber(pref.contourA));
    m_ui->editMaximumA->setText(locale.formatNumber(pref.maximumA));
    m_ui->checkReduce->setChecked(pref.reduceFrameSize);
}

QString PlotterSpeedPrefWidgetImpl::toXml()
{
    const ZanLocale locale;
    QDomDocument doc;
    // The element and attribute names must match those in parseProgGenPref, which falls back to
    // the defaults when it finds no such element.
    QDomElement e = doc.createElement(QStringLiteral("preferenceSpeed"));
    e.setAttribute(QStringLiteral("contourSpeed"), attributeNumber(locale.parseExpression(m_ui->editContourS->text()).value));
    e.setAttribute(QStringLiteral("maximumSpeed"), attributeNumber(locale.parseExpression(m_ui->editMaximumS->text()).value));
    e.setAttribute(QStringLiteral("contourA"), attributeNumber(locale.parseExpression(m_ui->editContourA->text()).value));
    e.setAttribute(QStringLiteral("maximumA"), attributeNumber(locale.parseExpression(m_ui->editMaximumA->text()).value));
    e.setAttribute(QStringLiteral("reduceFrameSize"),
                   m_ui->checkReduce->isChecked() ? QStringLiteral("true") : QStringLiteral("false"));
    doc.appendChild(e);
    return doc.toString(1);
}

void PlotterSpeedPrefWidgetImpl::setPlotterpreferences(const QString& xml)
{
    QString error;
    const PlotterSpeedProgGenPref pref = PlotterSpeedProgGen().parseProgGenPref(xml, error);
    // Logged but not fatal: pref already holds a default in place of each rejected value.
    if (!error.isEmpty())
        PlotLogger::logWarn(error);
    updateContent(pref);
}

} // namespace Plot
} // namespace ZanSystem
