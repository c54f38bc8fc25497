/*
 * Gives read access to one server reply held in a shared SymResponsePrivate. The reply constructor
 * and setResponse hand the bytes to init(), which stores the cleaned text before it parses; the
 * accessors then read either that text or the document. A default-constructed object holds no text
 * until setResponse is called.
 */
#include "SymResponse.h"

#include "SymResponsePrivate.h"

#include "ZanErrors.h"

#include <boost/current_function.hpp>

namespace ZanSystem {

namespace {

const int kNotObjectLine = 134;
const int kNotArrayLine = 147;

} // namespace

SymResponse::SymResponse()
    : d(new SymResponsePrivate(this))
{
}

SymResponse::SymResponse(const QByteArray& reply)
    : d(new SymResponsePrivate(this))
{
    d->init(reply);
}

SymResponse::~SymResponse() = default;

void SymResponse::setResponse(const QByteArray& reply)
{
    d->init(reply);
}

bool SymResponse::isValid() const
{
    // Looks at the stored text alone, so a reply whose parsing threw still counts.
    return !d->m_json.isEmpty();
}

QByteArray SymResponse::json() const
{
    return d->m_json;
}

XJsonDocument SymResponse::jsonDoc() const
{
    return d->m_doc;
}

QVariant SymResponse::value(const QString& key) const
{
    if (d->m_doc.isObject())
        return d->m_doc.object().value(key).toVariant();
    const XJsonArray elements = d->m_doc.array();
    for (int i = 0; i < elements.size(); ++i) {
        const XJsonObject element = elements.at(i).toObject();
        // The key's presence decides, not its value: a null member ends the search too.
        if (element.contains(key))
            return element.value(key).toVariant();
    }
    return QVariant();
}

XJsonObject SymResponse::toJson() const
{
    if (!d->m_doc.isObject())
        throwInvalidOperation(BOOST_CURRENT_FUNCTION, kSymResponseSource, kNotObjectLine);
    return d->m_doc.object();
}

XJsonArray SymResponse::toArray() const
{
    if (!d->m_doc.isArray())
        throwInvalidOperation(BOOST_CURRENT_FUNCTION, kSymResponseSource, kNotArrayLine);
    return d->m_doc.array();
}

} // namespace ZanSystem
