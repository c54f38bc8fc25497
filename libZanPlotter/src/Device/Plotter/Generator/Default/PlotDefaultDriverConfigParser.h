#pragma once

#include "PlotDefaultDriverConfig.h"
#include "PlotXmlHandler.h"

namespace ZanSystem {
namespace Plot {

// Reads a driverConfig element into its record. Elements are recognised by
// name wherever they stand; the statement elements keep their text with
// \ddd escapes expanded.
class PlotDefaultDriverConfigParser : public PlotXmlHandler
{
public:
    PlotDefaultDriverConfigParser();

    bool startDocument() override;
    bool startElement(const QString& namespaceURI, const QString& localName, const QString& qName,
                      const QXmlAttributes& attributes) override;
    bool endElement(const QString& namespaceURI, const QString& localName, const QString& qName) override;
    bool characters(const QString& text) override;
    // A refusal of our own (an invalid coordSystem) keeps its text as it is.
    bool fatalError(const QXmlParseException& exception) override;

    const PlotDefaultDriverConfig& result() const { return m_config; }

private:
    bool readCoordSystem(const QXmlAttributes& attributes);
    bool readResolution(const QXmlAttributes& attributes, const QString& name, double& dpi);
    void storeText();

    PlotDefaultDriverConfig m_config;
    QString m_currentElement;
    QString m_text;
    bool m_hasText = false;
};

} // namespace Plot
} // namespace ZanSystem
