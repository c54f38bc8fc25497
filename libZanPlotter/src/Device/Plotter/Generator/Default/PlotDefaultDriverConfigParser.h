#pragma once

#include "PlotDefaultDriverConfig.h"

#include <QXmlDefaultHandler>

namespace ZanSystem {
namespace Plot {

// Reads a driverConfig element into its record. Elements are recognised by
// name wherever they stand; the statement elements keep their text with
// \ddd escapes expanded.
class PlotDefaultDriverConfigParser : public QXmlDefaultHandler
{
public:
    PlotDefaultDriverConfigParser();

    bool startDocument() override;
    bool startElement(const QString& namespaceURI, const QString& localName, const QString& qName,
                      const QXmlAttributes& attributes) override;
    bool endElement(const QString& namespaceURI, const QString& localName, const QString& qName) override;
    bool characters(const QString& text) override;
    QString errorString() const override;
    bool error(const QXmlParseException& exception) override;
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
    QString m_error;
};

} // namespace Plot
} // namespace ZanSystem
