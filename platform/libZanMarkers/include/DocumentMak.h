#pragma once

#include "Document.h"
#include "PlotterInfo.h"
#include "SvgOptions.h"

#include <QDomDocument>
#include <QList>
#include <QObject>
#include <QStringList>

#include <boost/shared_ptr.hpp>

class XJsonObject;

namespace ZanSystem {

class PlotDeviceWidget;

// A marker document (".mar", ".maa"): plots laid out from placed pieces.
// The file is XML: <marker name=".."><plot name=".."/>..</marker>.
class DocumentMak : public QObject, public Document
{
    Q_OBJECT
public:
    // Options: "workdata" (the file, Base64), "workname" (its path). Null
    // when the file does not read or the pattern database is not set up
    // for markers. `ok` is false when the file named no plot.
    static boost::shared_ptr<DocumentMak> load(const XJsonObject& options, bool& ok,
                                               const QString& user = QString(), const QString& group = QString());

    QString name() const { return m_name; }
    int firstPage() const { return 0; }
    // One job text per plot, in order.
    QList<QDomDocument> toSVG(const SvgOptions& options, const PlotterInfo& plotter,
                              PlotDeviceWidget* deviceWidget) const;

private:
    QString m_name;
    QStringList m_plots;
};

} // namespace ZanSystem
