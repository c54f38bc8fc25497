#pragma once

#include <QString>
#include <QStringList>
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
    bool begin(const QString& qName, const QXmlAttributes& attributes);
    bool isCapturing() const { return m_depth > 0; }
    // False, with errorString(), for a name, value or text holding a
    // character that XML cannot carry (the writer would drop it).
    bool startElement(const QString& qName, const QXmlAttributes& attributes);
    // True when this closes the element that began the capture; a nested
    // element of the same name stays inside.
    bool endElement();
    bool characters(const QString& text);
    QString toXml() const;
    QString errorString() const { return m_error; }

private:
    bool check(const QString& text);

    int m_depth = 0;
    QStringList m_open; // names of the open elements, for messages
    QString m_error;
    QString m_buffer;
    std::unique_ptr<QXmlStreamWriter> m_writer;
};

} // namespace Plot
} // namespace ZanSystem
