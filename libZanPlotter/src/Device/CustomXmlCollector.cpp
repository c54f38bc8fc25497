#include "CustomXmlCollector.h"

#include <QCoreApplication>

namespace ZanSystem {
namespace Plot {

CustomXmlCollector::CustomXmlCollector()
{
    reset();
}

namespace {

// Characters XML 1.0 can carry; the writer drops any other.
bool isXmlChar(uint c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// Control characters reach these files as a backslash and three decimal
// digits ("\027" for ESC), which the generators expand.
constexpr uint kFirstPrintable = 0x20;
constexpr int kEscapeDigits = 3;

} // namespace

void CustomXmlCollector::reset()
{
    m_depth = 0;
    m_open.clear();
    m_error.clear();
    m_buffer.clear();
    // A fresh writer: elements left open by an earlier capture are forgotten.
    m_writer.reset(new QXmlStreamWriter(&m_buffer));
    m_writer->setAutoFormatting(false);
}

bool CustomXmlCollector::begin(const QString& qName, const QXmlAttributes& attributes)
{
    reset();
    return startElement(qName, attributes);
}

bool CustomXmlCollector::startElement(const QString& qName, const QXmlAttributes& attributes)
{
    ++m_depth;
    m_open.append(qName);
    bool ok = check(qName);
    m_writer->writeStartElement(qName);
    for (int i = 0; i < attributes.count(); ++i) {
        ok = ok && check(attributes.qName(i)) && check(attributes.value(i));
        m_writer->writeAttribute(attributes.qName(i), attributes.value(i));
    }
    return ok && check(QString());
}

bool CustomXmlCollector::endElement()
{
    m_writer->writeEndElement();
    if (!m_open.isEmpty())
        m_open.removeLast();
    return --m_depth == 0;
}

bool CustomXmlCollector::characters(const QString& text)
{
    if (!check(text))
        return false;
    m_writer->writeCharacters(text);
    return check(QString());
}

bool CustomXmlCollector::check(const QString& text)
{
    const QString element = m_open.isEmpty() ? QString() : m_open.last();
    const QVector<uint> codes = text.toUcs4();
    for (const uint c : codes) {
        if (isXmlChar(c))
            continue;
        m_error = c < kFirstPrintable
            ? QCoreApplication::translate("CustomXmlCollector",
                                          "character %1 in [%2] cannot be kept in XML: write it as \\%3")
                  .arg(c)
                  .arg(element)
                  .arg(c, kEscapeDigits, 10, QLatin1Char('0'))
            : QCoreApplication::translate("CustomXmlCollector", "character U+%1 in [%2] cannot be kept in XML")
                  .arg(c, 4, 16, QLatin1Char('0'))
                  .arg(element);
        return false;
    }
    // Whatever else the writer refused (it drops what it cannot write).
    if (m_writer->hasError()) {
        m_error = QCoreApplication::translate("CustomXmlCollector", "[%1] cannot be kept as XML").arg(element);
        return false;
    }
    return true;
}

QString CustomXmlCollector::toXml() const
{
    return m_buffer;
}

} // namespace Plot
} // namespace ZanSystem
