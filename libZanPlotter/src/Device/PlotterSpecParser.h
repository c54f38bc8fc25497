#pragma once

#include "CustomXmlCollector.h"
#include "PlotXmlHandler.h"
#include "PlotterSpec.h"

namespace ZanSystem {
namespace Plot {

// Reads one .psp document: a make, its models and their papers; each
// model's driver configuration is kept as raw XML text.
class PlotterSpecParser : public PlotXmlHandler
{
public:
    PlotterSpecParser();
    ~PlotterSpecParser() override;

    bool startDocument() override;
    bool startElement(const QString& namespaceURI, const QString& localName, const QString& qName,
                      const QXmlAttributes& attributes) override;
    bool endElement(const QString& namespaceURI, const QString& localName, const QString& qName) override;
    bool characters(const QString& text) override;

    PlotterSpec& result() { return m_spec; }

private:
    bool readModel(const QXmlAttributes& attributes);
    bool readPaper(const QXmlAttributes& attributes);

    PlotterSpec m_spec;
    PlotterModel m_model;
    CustomXmlCollector m_collector;
};

} // namespace Plot
} // namespace ZanSystem
