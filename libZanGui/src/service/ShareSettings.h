#pragma once

#include <QByteArray>
#include <QString>

namespace ZanSystem {

// The share client's deployment and user settings.
namespace ShareSettings {

// The key of the stored password: the file "sharekey" beside the program
// (used only when its owner alone may read it), else the environment value
// ZAN_SHARE_KEY, else the built-in default. Always 64 Base64 characters.
QByteArray storedPasswordKey();
// The sign-up page and the share service's web address; empty when unset.
QString signUpUrl();
QString webUrl();

} // namespace ShareSettings
} // namespace ZanSystem
