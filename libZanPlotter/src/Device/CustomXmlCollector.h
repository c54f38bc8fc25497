#pragma once

#include <QString>
#include <QXmlAttributes>
#include <QXmlStreamWriter>

#include <memory>

namespace ZanSystem {
namespace Plot {

// Keeps an XML subtree met through SAX events as raw XML text (the
// generator preference of a configuration, the driver configuration of a
// plotter model).
class CustomXmlCollector
{
public:
    CustomXmlCollector();
    CustomXmlCollector(const CustomXmlCollector&) = delete;
    CustomXmlCollector& operator=(const CustomXmlCollector&) = delete;

    void reset();
    void startElement(const QString& qName, const QXmlAttributes& attributes);
    void endElement();
    void characters(const QString& text);
    QString toXml() const;

private:
    QString m_buffer;
    std::unique_ptr<QXmlStreamWriter> m_writer;
};

} // namespace Plot
} // namespace ZanSystem
