/*
 * Adds a check box for storing the options to the shared plot dialog and turns the options it was
 * given into a job. The options are a copy taken at construction, so later changes to the document
 * do not reach an open dialog.
 */
#include "PlotDialog.h"

#include "DocumentPat.h"

#include <QCheckBox>
#include <QLayout>

namespace ZanSystem {

PlotDialog::PlotDialog(const boost::shared_ptr<DocumentPat>& document, const QString& name,
                       const PlotOptions& options, QWidget* parent)
    : DocumentPlotDialog(parent)
    , m_document(document)
    , m_options(options)
    , m_useDocument(new QCheckBox(tr("Store the options in the document"), this))
{
    setWindowTitle(name);
    layout()->addWidget(m_useDocument);
}

void PlotDialog::saveCustomCanvas()
{
    PlotOptions::saveToPreferences(m_options);
}

bool PlotDialog::useDocumentSetting() const
{
    return m_useDocument->isChecked();
}

PlotJob PlotDialog::plotJob() const
{
    // Only the scale is filled in; the job's options and plotter keep their defaults.
    PlotJob job;
    job.setScale(m_options.scaleX, m_options.scaleY);
    return job;
}

} // namespace ZanSystem
