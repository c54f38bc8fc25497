/*
 * Reads a driverConfig XML text through SAX callbacks into a PlotDefaultDriverConfig. Attributes
 * are taken over as soon as an element opens, while the text of a statement element is gathered in
 * m_text between its start and end and stored when it closes. m_currentElement names the element
 * that is collecting, and an empty name means that text is ignored. An invalid coordSystem stops
 * the reading with an error text, whereas bad optional numbers fall back to defaults.
 */
#include "PlotDefaultDriverConfigParser.h"

#include "PlotUtils.h"

#include <QtNumeric>

namespace ZanSystem {
namespace Plot {

namespace {

// Decides which elements collect text. A new statement needs its name here and a branch in
// storeText(); with the name alone its text would be gathered and then dropped.
bool isStatementElement(const QString& name)
{
    static const char* const kNames[] = {
        "init", "end", "finish", "pen", "followpen", "knife", "selectTool", "moveTo",
        "lineTo", "nextFrame", "endFrame", "setWindow", "terminator", "separatorXY",
        "separatorCoord", "setPlotSize"
    };
    for (const char* n : kNames) {
        if (name == QLatin1String(n))
            return true;
    }
    return false;
}

// Absent, empty or "true" is true; any other text is false.
bool flagAttribute(const QXmlAttributes& attributes, const QString& name)
{
    const QString v = attributes.value(name);
    return v.isEmpty() || v == QLatin1String("true");
}

// A number that does not read (or is not finite) gives the fallback.
double numberAttribute(const QXmlAttributes& attributes, const QString& name, double fallback)
{
    bool ok = false;
    const double v = attributes.value(name).toDouble(&ok);
    return (ok && qIsFinite(v)) ? v : fallback;
}

float floatAttribute(const QXmlAttributes& attributes, const QString& name, float fallback)
{
    const float v = float(numberAttribute(attributes, name, double(fallback)));
    // A value can be finite as a double and still too large for a float, such as 1e300, so the
    // range is tested again after the conversion.
    return qIsFinite(v) ? v : fallback;
}

QString elementName(const QString& localName, const QString& qName)
{
    // Without namespace processing the reader may leave the local name empty; the qualified name
    // then stands in.
    return localName.isEmpty() ? qName : localName;
}

} // namespace

PlotDefaultDriverConfigParser::PlotDefaultDriverConfigParser() = default;

bool PlotDefaultDriverConfigParser::startDocument()
{
    beginDocument();
    // Pens and knives are appended while reading, so a second document read by the same parser
    // would add to the first one's lists without this reset.
    m_config = PlotDefaultDriverConfig();
    m_currentElement.clear();
    m_text.clear();
    m_hasText = false;
    return true;
}

// Dots per inch: a finite number above 0.
bool PlotDefaultDriverConfigParser::readResolution(const QXmlAttributes& attributes, const QString& name, double& dpi)
{
    bool ok = false;
    // The value is written to dpi even when it is refused, so the record must not be used after a
    // false return.
    dpi = attributes.value(name).toDouble(&ok);
    if (ok && dpi > 0.0 && qIsFinite(dpi))
        return true;
    return fail(QStringLiteral("invalid %1 attr in [coordSystem]").arg(name));
}

bool PlotDefaultDriverConfigParser::readCoordSystem(const QXmlAttributes& attributes)
{
    const QString origin = attributes.value(QStringLiteral("origin"));
    // origin has no fallback, although the record itself starts with BottomLeft: a coordSystem
    // without the attribute, or with an unknown word, ends the reading.
    if (origin.isEmpty())
        return fail(QStringLiteral("missing origin attr in [coordSystem]"));
    if (origin == QLatin1String("topLeft")) {
        m_config.origin = PlotDefaultDriverConfig::TopLeft;
    } else if (origin == QLatin1String("centerLeft")) {
        m_config.origin = PlotDefaultDriverConfig::CenterLeft;
    } else if (origin == QLatin1String("bottomLeft")) {
        m_config.origin = PlotDefaultDriverConfig::BottomLeft;
    } else {
        return fail(QStringLiteral("invalid origin attr in [coordSystem]"));
    }

    if (!readResolution(attributes, QStringLiteral("dpiX"), m_config.dpiX)
        || !readResolution(attributes, QStringLiteral("dpiY"), m_config.dpiY))
        return false;

    m_config.coordinateOffsetX = numberAttribute(attributes, QStringLiteral("coordinateOffsetX"), 0.0);
    m_config.coordinateOffsetY = numberAttribute(attributes, QStringLiteral("coordinateOffsetY"), 0.0);
    // Unlike the flags read by flagAttribute(), an absent isAbsolute means false; exactly "true"
    // switches it on.
    m_config.isAbsolute = attributes.value(QStringLiteral("isAbsolute")) == QLatin1String("true");
    return true;
}

bool PlotDefaultDriverConfigParser::startElement(const QString&, const QString& localName, const QString& qName,
                                                 const QXmlAttributes& attributes)
{
    const QString name = elementName(localName, qName);
    if (name == QLatin1String("coordSystem"))
        return readCoordSystem(attributes);

    if (name == QLatin1String("plotCommands")) {
        // The fallbacks repeat the defaults of the record and must be changed together with them.
        m_config.minCutAngle = floatAttribute(attributes, QStringLiteral("minCutAngle"), 120.0f);
        m_config.minCutAlgleLineLength = floatAttribute(attributes, QStringLiteral("minCutAlgleLineLength"), 0.1f);
        return true;
    }

    if (!isStatementElement(name))
        return true;

    // These flags belong to the frame logic, not to the template text, and are set even if the
    // element turns out to have no text. Without the element they keep the record's default, true.
    if (name == QLatin1String("setWindow")) {
        m_config.windowFirstNeeded = flagAttribute(attributes, QStringLiteral("isFirstNeeded"));
        m_config.windowAfterNextFrame = flagAttribute(attributes, QStringLiteral("isAfterNextFrame"));
    } else if (name == QLatin1String("nextFrame")) {
        m_config.nextFrameFirstNeeded = flagAttribute(attributes, QStringLiteral("isFirstNeeded"));
        m_config.frameLengthNeeded = flagAttribute(attributes, QStringLiteral("isFrameLengthNeeded"));
    }
    m_currentElement = name;
    // A statement element opened inside another one takes over the collection, and the text
    // gathered so far for the outer one is dropped.
    m_text.clear();
    m_hasText = false;
    return true;
}

// The reader may hand one text over in several pieces (around entity
// references); they are joined before the escapes are expanded, so that
// "a&amp;b" stays one template.
bool PlotDefaultDriverConfigParser::characters(const QString& text)
{
    if (m_currentElement.isEmpty())
        return true;
    m_text += text;
    m_hasText = true;
    return true;
}

void PlotDefaultDriverConfigParser::storeText()
{
    // An element that delivered no text leaves its field as it was. For pen and knife it also adds
    // no entry, so the next one with text takes the position: an empty pen followed by "1" makes
    // "1" pen 0.
    if (!m_hasText)
        return;
    QString text = m_text;
    PlotUtils::escapeAsciiValueToCharacter(text);
    const QString& e = m_currentElement;
    // pen and knife may repeat, and their order in the document gives the tool numbers. The other
    // statements are overwritten, so the last one in the document wins.
    if (e == QLatin1String("pen")) m_config.pen.append(text);
    else if (e == QLatin1String("knife")) m_config.knife.append(text);
    else if (e == QLatin1String("init")) m_config.init = text;
    else if (e == QLatin1String("end")) m_config.end = text;
    else if (e == QLatin1String("finish")) m_config.finish = text;
    else if (e == QLatin1String("followpen")) m_config.followpen = text;
    else if (e == QLatin1String("selectTool")) m_config.selectTool = text;
    else if (e == QLatin1String("moveTo")) m_config.moveTo = text;
    else if (e == QLatin1String("lineTo")) m_config.lineTo = text;
    else if (e == QLatin1String("nextFrame")) m_config.nextFrame = text;
    else if (e == QLatin1String("endFrame")) m_config.endFrame = text;
    else if (e == QLatin1String("setWindow")) m_config.setWindow = text;
    else if (e == QLatin1String("terminator")) m_config.terminator = text;
    else if (e == QLatin1String("separatorXY")) m_config.separatorXY = text;
    else if (e == QLatin1String("separatorCoord")) m_config.separatorCoord = text;
    else if (e == QLatin1String("setPlotSize")) m_config.setPlotSize = text;
}

bool PlotDefaultDriverConfigParser::endElement(const QString&, const QString& localName, const QString& qName)
{
    // The end of an unknown element inside a statement must not stop the collection, so text on
    // both sides of it is joined into one template.
    if (!isStatementElement(elementName(localName, qName)))
        return true;
    if (!m_currentElement.isEmpty())
        storeText();
    // Clearing the name makes characters() skip the white space between elements.
    m_currentElement.clear();
    m_text.clear();
    m_hasText = false;
    return true;
}

// A document that is not well-formed must not fail without a reason.
bool PlotDefaultDriverConfigParser::fatalError(const QXmlParseException& exception)
{
    if (!errorString().isEmpty())
        return false;
    return PlotXmlHandler::fatalError(exception);
}

} // namespace Plot
} // namespace ZanSystem
