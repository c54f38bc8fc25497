/*
 * Reads a job's XML once with a SAX reader to learn which device it is addressed to and whether
 * the document has the one accepted shape. preInterprete drives the reader, whose callbacks fill
 * the members; the getters and hasSingleNetworkTarget are meaningful only after it. The target is
 * fixed early, but elements are counted to the end, so a second target further down is still
 * noticed.
 */
#include "PlotJobPreInterpreter.h"

#include "plotwire/PlotWire.h"

#include <QXmlInputSource>
#include <QXmlSimpleReader>

namespace ZanSystem {
namespace Vantrel {

namespace {
const QStringList kTargetPath = {QStringLiteral("plotJob"), QStringLiteral("jobHeader"), QStringLiteral("device"),
                                 QStringLiteral("network")};
} // namespace

PlotJobPreInterpreter::PlotJobPreInterpreter() = default;

bool PlotJobPreInterpreter::startDocument()
{
    m_errorString.clear();
    m_isRemoteJob = false;
    m_deviceType = 1;
    m_deviceName.clear();
    m_deviceBrand.clear();
    m_deviceModel.clear();
    m_networkSeen = m_deviceSeen = false;
    m_targetKnown = m_readToEnd = false;
    m_deviceElements = m_networkElements = m_targetElements = 0;
    m_targetAtItsPlace = false;
    m_path.clear();
    return true;
}

bool PlotJobPreInterpreter::startElement(const QString&, const QString& localName, const QString&,
                                         const QXmlAttributes& atts)
{
    // The check before the reading bounds the nesting already; this keeps
    // the reader's recursion bounded on its own.
    if (m_path.size() >= PlotWire::kMaxXmlDepth) {
        m_errorString = QLatin1String(PlotWire::kTooDeep);
        return false;
    }
    const bool network = localName == QLatin1String("network");
    const bool printer = localName == QLatin1String("printer");
    const bool plotter = localName == QLatin1String("plotter");
    if (localName == QLatin1String("device"))
        ++m_deviceElements;
    if (network)
        ++m_networkElements;
    if (printer || plotter) {
        ++m_targetElements;
        // Compared before the element itself joins the path, so a plotter in its right place sees
        // exactly the four names of kTargetPath.
        m_targetAtItsPlace = m_path == kTargetPath;
    }
    // Must happen before the early return below, because endElement removes one name for every
    // element, also after the target is known.
    m_path.append(localName);

    // Once both are seen the target is known; the rest is only looked at for its shape.
    if (m_targetKnown)
        return true;
    if (network) {
        m_networkSeen = true;
        m_isRemoteJob = true;
        // Network and device may come in either order; the target is known once both were seen.
        m_targetKnown = m_deviceSeen;
    } else if (printer || plotter) {
        m_deviceSeen = true;
        m_deviceType = plotter ? 1 : 0;
        m_deviceName = atts.value(QStringLiteral("name"));
        m_deviceBrand = atts.value(QStringLiteral("brand"));
        m_deviceModel = atts.value(QStringLiteral("model"));
        m_targetKnown = m_networkSeen;
    }
    return true;
}

bool PlotJobPreInterpreter::endElement(const QString&, const QString&, const QString&)
{
    if (!m_path.isEmpty())
        m_path.removeLast();
    return true;
}

bool PlotJobPreInterpreter::endDocument()
{
    // Stays false when the parse broke off early, and hasSingleNetworkTarget then refuses the job
    // even if the target had been found.
    m_readToEnd = true;
    return true;
}

bool PlotJobPreInterpreter::error(const QXmlParseException& exception)
{
    m_errorString = exception.message();
    return false;
}

QString PlotJobPreInterpreter::errorString() const
{
    return m_errorString;
}

QString PlotJobPreInterpreter::preInterprete(const QString& xml)
{
    // The reader's cost grows faster than the nesting: refused before it runs.
    if (!xmlDepthWithin(xml)) {
        // The reader does not run on this path, so the results of an earlier text are cleared
        // here.
        startDocument();
        return m_errorString = QLatin1String(PlotWire::kTooDeep);
    }
    try {
        QXmlInputSource source;
        source.setData(xml);
        QXmlSimpleReader reader;
        reader.setContentHandler(this);
        reader.setErrorHandler(this);
        reader.parse(&source, false);
    } catch (...) {
        m_errorString = QStringLiteral("parse exception");
    }
    return m_errorString;
}

bool PlotJobPreInterpreter::hasSingleNetworkTarget() const
{
    return m_readToEnd && m_deviceElements == 1 && m_networkElements == 1 && m_targetElements == 1
        && m_targetAtItsPlace;
}

} // namespace Vantrel
} // namespace ZanSystem
