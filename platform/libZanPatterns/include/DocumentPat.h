#pragma once

#include "Document.h"
#include "PlotJob.h"
#include "PlotOptions.h"

#include <QDomDocument>
#include <QObject>
#include <QStringList>

#include <boost/shared_ptr.hpp>

class XJsonObject;

namespace ZanSystem {

// A pattern document (".sty"): named pieces, laid out as one plot job.
// The file is XML: <pattern name=".."><piece name=".."/>..</pattern>; a
// piece marked broken="true" cannot be read.
class DocumentPat : public QObject, public Document
{
    Q_OBJECT
public:
    // Options: "workdata" (the file, Base64), "workname" (its path),
    // "attribute" (1). Null when the file does not read or the pattern
    // database is not set up for patterns; `ok` false when pieces were lost.
    static boost::shared_ptr<DocumentPat> load(const XJsonObject& options, bool* ok);

    QString name() const { return m_name; }
    const QStringList& pieces() const { return m_pieces; }
    const PlotOptions& plotOptions() const { return m_plotOptions; }
    void setPlotOptions(const PlotOptions& options) { m_plotOptions = options; }
    void emitModified() { emit modified(); }

    // The job text: one path per piece, drawn at the job's own scale.
    QDomDocument plotSVG(const PlotJob& job) const;

signals:
    void plotCanceled();
    void modified();

private:
    QString m_name;
    QStringList m_pieces;
    PlotOptions m_plotOptions;
};

} // namespace ZanSystem
