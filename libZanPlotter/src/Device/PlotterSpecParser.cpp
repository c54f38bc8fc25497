/*
 * Builds a PlotterSpec from the SAX events of one specification document. The root gives the
 * brand, each plotterModel tag starts a fresh m_model, and the paper and driverConfig elements
 * inside fill it until its end tag moves it into m_spec. While a driverConfig is open, m_collector
 * takes the events and keeps them as XML text. The order matters: a model copies the brand when it
 * starts, so the root must have been read by then.
 */
#include "PlotterSpecParser.h"

#include "PlotLogger.h"


namespace ZanSystem {
namespace Plot {

namespace {

const QString kUnlimited = QStringLiteral("unlimited");

} // namespace

PlotterSpecParser::PlotterSpecParser() = default;
PlotterSpecParser::~PlotterSpecParser() = default;

bool PlotterSpecParser::startDocument()
{
    m_spec.brand.clear();
    m_spec.models.clear();
    m_collector.reset();
    beginDocument();
    return true;
}

bool PlotterSpecParser::startElement(const QString&, const QString& localName, const QString& qName,
                                     const QXmlAttributes& attributes)
{
    if (!enterElement())
        return false;
    // Keeps a "paper" inside a driver configuration from being added to the model's own papers.
    if (m_collector.isCapturing())
        return m_collector.startElement(qName, attributes) || fail(m_collector.errorString());
    if (localName == QLatin1String("plotterSpec")) {
        m_spec.brand = value(attributes, QStringLiteral("brand"));
        if (m_spec.brand.isEmpty())
            return fail(QStringLiteral("missing brand attr in [plotterSpec]"));
        return true;
    }
    if (localName == QLatin1String("plotterModel"))
        return readModel(attributes);
    if (localName == QLatin1String("paper"))
        return readPaper(attributes);
    if (localName == QLatin1String("driverConfig")) {
        // These two are read from the tag here, and the same tag also opens the captured text.
        m_model.generator = value(attributes, QStringLiteral("generator"));
        m_model.porter = value(attributes, QStringLiteral("porter"));
        if (!m_collector.begin(qName, attributes))
            return fail(m_collector.errorString());
    }
    return true;
}

bool PlotterSpecParser::readModel(const QXmlAttributes& attributes)
{
    // Starting from a new PlotterModel keeps the papers and driver configuration of the model
    // before out of this one.
    m_model = PlotterModel();
    m_model.brand = m_spec.brand;
    m_model.name = value(attributes, QStringLiteral("name"));
    if (m_model.name.isEmpty())
        return fail(QStringLiteral("missing name attr in [plotterModel]"));
    const QString frame = attributes.value(QStringLiteral("frameSize"));
    // "unlimited" is stored as -1.0; any other text must be a number or the file is refused.
    if (frame == kUnlimited) {
        m_model.frameSize = PlotterModel::kUnlimitedFrame;
    } else {
        bool ok = false;
        m_model.frameSize = readNumber(frame, &ok);
        if (!ok)
            return fail(QStringLiteral("invalid frameSize attr in [plotterModel]"));
    }
    if (!readInt(attributes.value(QStringLiteral("penCount")), m_model.penCount))
        return fail(QStringLiteral("invalid penCount attr in [plotterModel]"));
    if (!readInt(attributes.value(QStringLiteral("knifeCount")), m_model.knifeCount))
        return fail(QStringLiteral("invalid knifeCount attr in [plotterModel]"));
    const QString manual = attributes.value(QStringLiteral("manualFeedSheet"));
    // A missing attribute counts as true, but any text other than "true" as false.
    m_model.manualFeedSheet = manual.isEmpty() || manual == QLatin1String("true");
    return true;
}

bool PlotterSpecParser::readPaper(const QXmlAttributes& attributes)
{
    PlotPaperInfo paper;
    if (!readPaperSize(attributes, paper))
        return false;
    // Unlike a configuration's paper, negative margins are kept here.
    paper.marginLeft = attributes.value(QStringLiteral("marginLeft")).toDouble();
    paper.marginTop = attributes.value(QStringLiteral("marginTop")).toDouble();
    paper.marginRight = attributes.value(QStringLiteral("marginRight")).toDouble();
    paper.marginBottom = attributes.value(QStringLiteral("marginBottom")).toDouble();
    // The symbol follows from the length, not from the file: -1.0 or 0 gives "Roll Paper", 29.7
    // gives "Sheet Paper".
    paper.symbol = paper.sizeX <= 0.0 ? QStringLiteral("Roll Paper") : QStringLiteral("Sheet Paper");
    paper.scale = GeoPoint2D(1.0, 1.0);
    m_model.papers.append(paper);
    return true;
}

bool PlotterSpecParser::endElement(const QString&, const QString& localName, const QString&)
{
    leaveElement();
    if (m_collector.isCapturing()) {
        // True only when driverConfig itself closes, so nested end tags store nothing.
        if (m_collector.endElement())
            m_model.driverConfig = m_collector.toXml();
        return true;
    }
    if (localName == QLatin1String("plotterModel")) {
        // A model without papers is logged and left out, while the rest of the document is still
        // read.
        if (m_model.papers.isEmpty())
            PlotLogger::logErr(QStringLiteral("paper list is empty :") + m_model.name);
        else
            m_spec.models.append(m_model);
    }
    return true;
}

bool PlotterSpecParser::characters(const QString& text)
{
    if (m_collector.isCapturing() && !m_collector.characters(text))
        return fail(m_collector.errorString());
    return true;
}

} // namespace Plot
} // namespace ZanSystem
