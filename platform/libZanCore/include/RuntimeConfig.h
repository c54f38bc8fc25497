#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QString>

namespace ZanSystem {

// A runtime configuration: the tool-bar and tool-box description of a
// program, an XML document.
class RuntimeConfig
{
public:
    // A text that is not well-formed XML gives an empty configuration.
    explicit RuntimeConfig(const QByteArray& text);

    bool isValid() const { return !m_document.isNull(); }
    QString errorMessage() const { return m_error; }
    QDomDocument document() const { return m_document; }
    QDomElement documentElement() const { return m_document.documentElement(); }

private:
    QDomDocument m_document;
    QString m_error;
};

} // namespace ZanSystem
