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

    // Forgets any capture and stops capturing.
    void reset();
    // Starts capturing a new subtree at this element.
    void begin(const QString& qName, const QXmlAttributes& attributes);
    bool isCapturing() const { return m_depth > 0; }
    void startElement(const QString& qName, const QXmlAttributes& attributes);
    // True when this closes the element that began the capture; a nested
    // element of the same name stays inside.
    bool endElement();
    void characters(const QString& text);
    QString toXml() const;

private:
    int m_depth = 0;
    QString m_buffer;
    std::unique_ptr<QXmlStreamWriter> m_writer;
};

} // namespace Plot
} // namespace ZanSystem
