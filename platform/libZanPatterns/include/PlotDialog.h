#pragma once

#include "DocumentPlotDialog.h"
#include "PlotJob.h"
#include "PlotOptions.h"

#include <boost/shared_ptr.hpp>

class QCheckBox;

namespace ZanSystem {

class DocumentPat;

// The plot dialog of a pattern document: its options and the job to lay out.
class PlotDialog : public DocumentPlotDialog
{
    Q_OBJECT
public:
    PlotDialog(const boost::shared_ptr<DocumentPat>& document, const QString& name, const PlotOptions& options,
               QWidget* parent = nullptr);

    // Keeps the canvas the user set for the next plots.
    void saveCustomCanvas();
    // Whether the options are to be stored into the document.
    bool useDocumentSetting() const;
    PlotOptions options() const { return m_options; }
    // The job at the options' scale.
    PlotJob plotJob() const;

private:
    boost::shared_ptr<DocumentPat> m_document;
    PlotOptions m_options;
    QCheckBox* m_useDocument;
};

} // namespace ZanSystem
