#pragma once

// A point's identifier as the pattern database stores it. Its JSON form is
// the suite's JSON document model, which the grading library brings; so
// this header is whole in itself and only readers with that model include it.
#include "Json/xjsonobject.h"
#include "Json/xjsonvalue.h"

#include <QString>

namespace ZanSystem {

class CDbID
{
public:
    CDbID() = default;
    explicit CDbID(qint64 id) : m_id(id) {}

    qint64 value() const { return m_id; }
    bool isNull() const { return m_id == 0; }

    // {"id": n}; an object without a number reads as the null identifier.
    XJsonObject toJson() const
    {
        XJsonObject json;
        json.insert(QStringLiteral("id"), XJsonValue(m_id));
        return json;
    }
    void fromJson(const XJsonObject& json) { m_id = qint64(json.value(QStringLiteral("id")).toDouble(0.0)); }

private:
    qint64 m_id = 0;
};

} // namespace ZanSystem
