#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>

namespace ZanSystem {

// A runtime configuration: the tool-bar and tool-box layout of a program,
// an XML document.
class RuntimeConfig
{
public:
    // A text that is not well-formed XML gives an empty configuration and
    // one log error naming `source`, the line and the column.
    explicit RuntimeConfig(const QByteArray& text, const QString& source = QStringLiteral("layout"));

    bool isValid() const { return !m_document.isNull(); }
    QString errorMessage() const { return m_error; }
    QDomDocument document() const { return m_document; }
    QDomDocument content() const { return m_document; }
    QDomElement documentElement() const { return m_document.documentElement(); }

    // The module file of a "tool" or "key" element: its "module" attribute,
    // a bare name (no folder part, no ".."), in the "modules" folder of the
    // plug-ins folder. Empty for anything else.
    QString locateModule(const QDomElement& item) const;

private:
    QDomDocument m_document;
    QString m_error;
};

} // namespace ZanSystem
