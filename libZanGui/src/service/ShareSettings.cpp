/*
 * Looks up the key of the stored password and two web addresses from the user's settings. Nothing
 * is cached between calls, so a changed key file, environment value or setting is seen at the next
 * call.
 */
#include "ShareSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>

namespace ZanSystem {
namespace ShareSettings {

namespace {
const char kDefaultKey[] = "Lq4nWz8TyRb2Hc6KxMv0Ps9DfGj3Ue7NaQo1Yt5BmXk8Zh2Cw6Vr4Sl0Jd9Ep3+i";
const char kKeyFile[] = "sharekey";
const char kKeyEnvironment[] = "ZAN_SHARE_KEY";
const char kOrganisation[] = "personal";
const char kSignUpKey[] = "share/signup";
const char kWebKey[] = "share/web";

bool isKey(const QByteArray& text)
{
    // Compiled once, at the first call. The `$` would also match before a final line feed, which
    // the trimming in storedPasswordKey rules out.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9+/]{64}$"));
    return pattern.match(QString::fromLatin1(text)).hasMatch();
}

QString userSetting(const char* key)
{
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(kOrganisation));
    return settings.value(QLatin1String(key)).toString();
}
} // namespace

QByteArray storedPasswordKey()
{
    QFile file(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kKeyFile)));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
        | QFileDevice::WriteOther;
    // One permission bit for group or others, reading or writing, is enough to pass the file over.
    // A first line that is no key does the same, and the search goes on with the environment.
    if (file.exists() && !(file.permissions() & others) && file.open(QIODevice::ReadOnly)) {
        const QByteArray key = file.readLine().trimmed();
        if (isKey(key))
            return key;
    }
    const QByteArray fromEnvironment = qgetenv(kKeyEnvironment).trimmed();
    if (isKey(fromEnvironment))
        return fromEnvironment;
    return QByteArray(kDefaultKey);
}

QString signUpUrl()
{
    return userSetting(kSignUpKey);
}

QString webUrl()
{
    return userSetting(kWebKey);
}

} // namespace ShareSettings
} // namespace ZanSystem
