#include "CustomXmlCollector.h"

namespace ZanSystem {
namespace Plot {

CustomXmlCollector::CustomXmlCollector()
{
    reset();
}

void CustomXmlCollector::reset()
{
    m_depth = 0;
    m_buffer.clear();
    // A fresh writer: elements left open by an earlier capture are forgotten.
    m_writer.reset(new QXmlStreamWriter(&m_buffer));
    m_writer->setAutoFormatting(false);
}

void CustomXmlCollector::begin(const QString& qName, const QXmlAttributes& attributes)
{
    reset();
    startElement(qName, attributes);
}

void CustomXmlCollector::startElement(const QString& qName, const QXmlAttributes& attributes)
{
    ++m_depth;
    m_writer->writeStartElement(qName);
    for (int i = 0; i < attributes.count(); ++i)
        m_writer->writeAttribute(attributes.qName(i), attributes.value(i));
}

bool CustomXmlCollector::endElement()
{
    m_writer->writeEndElement();
    return --m_depth == 0;
}

void CustomXmlCollector::characters(const QString& text)
{
    m_writer->writeCharacters(text);
}

QString CustomXmlCollector::toXml() const
{
    return m_buffer;
}

} // namespace Plot
} // namespace ZanSystem
