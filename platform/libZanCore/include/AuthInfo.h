#pragma once

#include <QString>

namespace ZanSystem {

// Sign-in data of the share service, in the share client's field order.
struct AuthInfo
{
    QString user;
    QString password;
    QString domain;
};

} // namespace ZanSystem
