#pragma once

#include "Json/xjsondocument.h"

#include <QByteArray>

namespace ZanSystem {

class SymResponse;

// Where the reply errors are reported from.
constexpr char kSymResponseSource[] = "src/service/SymResponse";

class SymResponsePrivate
{
public:
    explicit SymResponsePrivate(SymResponse* owner);
    ~SymResponsePrivate();

    void init(const QByteArray& reply);

    QByteArray m_json;
    XJsonDocument m_doc;
    SymResponse* m_owner;
};

} // namespace ZanSystem
