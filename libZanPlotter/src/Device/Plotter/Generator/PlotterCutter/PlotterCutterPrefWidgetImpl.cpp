/*
 * Shows the dash, gap and pressure settings of knife lines in a form and carries them to and from
 * preference XML. Reset and XML loading both build a PlotterCutterProgGenPref and pass it to
 * updateContent, while toXml reads the fields directly. No preference object is kept, so the
 * form's own fields are the only state. Field texts follow the user's locale, but the XML numbers
 * do not depend on it.
 */
#include "PlotterCutterPrefWidgetImpl.h"

#include "PlotLogger.h"
#include "PlotterCutterProgGen.h"
#include "Dialog/ZanValidator.h"
#include "ui_PlotterPref.h"

#include <QDomDocument>

#include <cmath>

namespace ZanSystem {
namespace Plot {

namespace {

// These limits bind typed input only; a text put in by setText is not stopped by a validator.
const double kMaxSolidLength = 10.0; // cm
const double kMaxGapLength = 1.0;    // cm
const double kMaxPressure = 450.0;   // device pressure units
const double kZero = 1e-12;

// Sixteen significant digits write 0.1 as 0.1, where seventeen would give 0.10000000000000001.
QString attributeNumber(double value)
{
    return QString::number(value, 'g', 16);
}

} // namespace

// The base gets a null parent whatever is passed in, so the caller must own the widget. setupUi
// has to come first, since it creates the fields that the validators, the connection and the reset
// use.
PlotterCutterPrefWidgetImpl::PlotterCutterPrefWidgetImpl(const PlotterModel&, QWidget*)
    : AbstractPlotterPrefWidget(nullptr)
    , m_ui(new Ui_PlotterPref)
{
    m_ui->setupUi(this);
    m_ui->editGapLength->setValidator(
        new ZanLengthValidator(ZanValidatorBase::kTinyNonNull, kMaxGapLength, false, this));
    m_ui->editSolidLength->setValidator(
        new ZanLengthValidator(ZanValidatorBase::kTinyNonNull, kMaxSolidLength, false, this));
    auto* pressure = new ZanNumberValidator(0.0, kMaxPressure, false, this);
    m_ui->editGapPressure->setValidator(pressure);
    m_ui->editSolidPressure->setValidator(pressure);
    // editingFinished comes from Return or loss of focus, never from setText, so updateContent
    // does not trigger the slot.
    connect(m_ui->editSolidPressure, &QLineEdit::editingFinished, this,
            &PlotterCutterPrefWidgetImpl::solidPressureEdited);
    on_buttonReset_clicked();
}

PlotterCutterPrefWidgetImpl::~PlotterCutterPrefWidgetImpl()
{
    // Frees only the struct of pointers; the child widgets belong to Qt's object tree.
    delete m_ui;
}

void PlotterCutterPrefWidgetImpl::on_buttonReset_clicked()
{
    updateContent(PlotterCutterProgGenPref());
}

void PlotterCutterPrefWidgetImpl::solidPressureEdited()
{
    const QString text = m_ui->editSolidPressure->text();
    if (text.isEmpty())
        return;
    const ZanLocale locale;
    if (std::abs(locale.parseExpression(text).value) <= kZero)
        m_ui->editGapPressure->setText(locale.formatNumber(0.0));
}

void PlotterCutterPrefWidgetImpl::updateContent(const PlotterCutterProgGenPref& pref)
{
    const ZanLocale locale;
    if (pref.plotOrder == PlotDefaultProgGenPref::DrawAllCutAll)
        m_ui->checkCutAll->setChecked(true);
    else
        m_ui->checkCutEvery->setChecked(true);
    m_ui->editSolidLength->setText(locale.formatLength(pref.solidLength, ZanLocale::TrimZeros));
    m_ui->editGapLength->setText(locale.formatLength(pref.gapLength, ZanLocale::TrimZeros));
    m_ui->editSolidPressure->setText(locale.formatNumber(pref.solidPressure));
    m_ui->editGapPressure->setText(locale.formatNumber(pref.gapPressure));
    m_ui->checKnifePressure->setChecked(pref.knifePressure);
}

QString PlotterCutterPrefWidgetImpl::toXml()
{
    const ZanLocale locale;
    QDomDocument doc;
    QDomElement e = doc.createElement(QStringLiteral("preference"));
    e.setAttribute(QStringLiteral("plotOrder"), m_ui->checkCutEvery->isChecked() ? QStringLiteral("drawOneCutOne")
                                                                                  : QStringLiteral("drawAllCutAll"));
    // Lengths are stored in cm with six significant digits, so a third of a centimetre becomes
    // 0.333333.
    e.setAttribute(QStringLiteral("solidLength"),
                   QString::number(locale.parseLength(m_ui->editSolidLength->text()).value, 'g', 6));
    e.setAttribute(QStringLiteral("solidPressure"),
                   attributeNumber(locale.parseExpression(m_ui->editSolidPressure->text()).value));
    e.setAttribute(QStringLiteral("gapLength"),
                   QString::number(locale.parseLength(m_ui->editGapLength->text()).value, 'g', 6));
    e.setAttribute(QStringLiteral("gapPressure"),
                   attributeNumber(locale.parseExpression(m_ui->editGapPressure->text()).value));
    e.setAttribute(QStringLiteral("knifePressure"),
                   m_ui->checKnifePressure->isChecked() ? QStringLiteral("true") : QStringLiteral("false"));
    doc.appendChild(e);
    return doc.toString(1);
}

void PlotterCutterPrefWidgetImpl::setPlotterpreferences(const QString& xml)
{
    QString error;
    const PlotterCutterProgGenPref pref = PlotterCutterProgGen().parseProgGenPref(xml, error);
    // A message does not stop the load: the parser has already put defaults in place of what it
    // rejected, so the form can be filled either way.
    if (!error.isEmpty())
        PlotLogger::logWarn(error);
    updateContent(pref);
}

} // namespace Plot
} // namespace ZanSystem
