#pragma once

#include "Json/xjsonarray.h"
#include "Json/xjsondocument.h"
#include "Json/xjsonobject.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>
#include <QVariant>

namespace ZanSystem {

class SymResponsePrivate;

// A share server reply, cleaned of its wrapping and parsed as a JSON
// document. Copies share one parsed reply; setResponse changes it for all.
class SymResponse
{
public:
    SymResponse();
    // Throws IOError when the cleaned reply does not parse.
    explicit SymResponse(const QByteArray& reply);
    ~SymResponse();

    // Throws IOError when the cleaned reply does not parse; the text and
    // the (null) document are kept all the same.
    void setResponse(const QByteArray& reply);

    bool isValid() const;
    QByteArray json() const;
    XJsonDocument jsonDoc() const;
    // The member of an object document, or of the first object element of
    // an array document that has it; an invalid QVariant when none has.
    QVariant value(const QString& key) const;
    // Throw AssertionError when the document is not of that kind.
    XJsonObject toJson() const;
    XJsonArray toArray() const;

private:
    QSharedPointer<SymResponsePrivate> d;
};

} // namespace ZanSystem
