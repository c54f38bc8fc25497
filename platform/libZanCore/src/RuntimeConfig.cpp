#include "RuntimeConfig.h"

namespace ZanSystem {

RuntimeConfig::RuntimeConfig(const QByteArray& text)
{
    QDomDocument document;
    if (document.setContent(text, &m_error))
        m_document = document;
}

} // namespace ZanSystem
