/*
 * Carries the plot order between the form's two choices and a preference element with a plotOrder
 * attribute. Saving writes the attribute here, while loading goes through PlotDefaultProgGen's
 * parser, so the spellings written must stay ones it knows.
 */
#include "PlotterDefaultPrefWidgetImpl.h"

#include "PlotDefaultProgGen.h"
#include "PlotLogger.h"
#include "ui_PlotterPref.h"

#include <QDomDocument>

namespace ZanSystem {
namespace Plot {

PlotterDefaultPrefWidgetImpl::PlotterDefaultPrefWidgetImpl(const PlotterModel&, QWidget* parent)
    : AbstractPlotterPrefWidget(parent)
    , m_ui(new Ui_PlotterPref)
{
    // Creates the controls, so it must run before any of them is hidden.
    m_ui->setupUi(this);
    m_ui->groupCutParameters->hide();
    m_ui->buttonReset->hide();
}

PlotterDefaultPrefWidgetImpl::~PlotterDefaultPrefWidgetImpl()
{
    delete m_ui;
}

QString PlotterDefaultPrefWidgetImpl::toXml()
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("preference"));
    root.setAttribute(QStringLiteral("plotOrder"), m_ui->checkCutEvery->isChecked()
                                                       ? QStringLiteral("drawOneCutOne")
                                                       : QStringLiteral("drawAllCutAll"));
    doc.appendChild(root);
    return doc.toString(1);
}

void PlotterDefaultPrefWidgetImpl::setPlotterpreferences(const QString& xml)
{
    QString error;
    const PlotDefaultProgGenPref pref = PlotDefaultProgGen::parseProgGenPref(xml, error);
    // A parse error is only logged; the order in the returned pref is still applied.
    if (!error.isEmpty())
        PlotLogger::logWarn(error);
    // Any value other than DrawOneCutOne selects checkCutAll.
    if (pref.plotOrder == PlotDefaultProgGenPref::DrawOneCutOne)
        m_ui->checkCutEvery->setChecked(true);
    else
        m_ui->checkCutAll->setChecked(true);
}

} // namespace Plot
} // namespace ZanSystem
