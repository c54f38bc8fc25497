/*
 * Loads a marker file into a name and a list of plot names, then writes one job text per plot. The
 * scales are not part of the document: toSVG reads the shared globals when it runs, so they must
 * be set before that call.
 */
#include "DocumentMak.h"
#include "CDbMarkerShareGlobales.h"
#include "MarkerIteratorGroup.h"

#include "DocumentXml.h"
#include "Sewing.h"

#include "Json/xjsonobject.h"

#include <QFileInfo>

namespace ZanSystem {

boost::shared_ptr<DocumentMak> DocumentMak::load(const XJsonObject& options, bool& ok, const QString&,
                                                 const QString&)
{
    // Both the iterator group and the sewing creator must be the marker ones. This return and the
    // next leave `ok` untouched, so callers must test the pointer first.
    if (AbstrIteratorGroup::registeredImplementation() != &MarkerIteratorGroup::create ||
        Sewing::creator() != &creatorSewingStandard)
        return boost::shared_ptr<DocumentMak>();
    QDomDocument file;
    if (!DocumentXml::read(options, QStringLiteral("marker"), file))
        return boost::shared_ptr<DocumentMak>();
    boost::shared_ptr<DocumentMak> document(new DocumentMak);
    const QDomElement root = file.documentElement();
    // The file name is used only if the attribute is absent: "a/coat.v2.mar" gives "coat".
    document->m_name = root.attribute(QStringLiteral("name"),
                                      QFileInfo(options.value(QStringLiteral("workname")).toString()).baseName());
    for (QDomElement plot = root.firstChildElement(QStringLiteral("plot")); !plot.isNull();
         plot = plot.nextSiblingElement(QStringLiteral("plot")))
        document->m_plots << plot.attribute(QStringLiteral("name"));
    // A file without plots still yields a document, whose toSVG list is empty.
    ok = !document->m_plots.isEmpty();
    return document;
}

QList<QDomDocument> DocumentMak::toSVG(const SvgOptions&, const PlotterInfo&, PlotDeviceWidget*) const
{
    const CDbMarkerShareGlobales* globals = CDbMarkerShareGlobales::instance();
    QList<QDomDocument> jobs;
    // Job numbers start at 1, so the first plot of "coat" is "coat-1".
    for (int i = 0; i < m_plots.size(); ++i)
        jobs << DocumentXml::job(QStringLiteral("%1-%2").arg(m_name).arg(i + 1), QStringList(m_plots.at(i)),
                                 double(globals->getEchelleX()), double(globals->getEchelleY()));
    return jobs;
}

} // namespace ZanSystem
