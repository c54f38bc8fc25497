/*
 * Keeps secrets in one JSON file, as Base64 strings in a "secrets" object beside a format version.
 * Reading, writing and removing each take the mutex and load the whole file; a change then writes
 * the whole file back, so no secrets are cached between calls. Failures return false with a
 * translated text in the error argument.
 */
#include "FileCredentialStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>

namespace ZanSystem {

namespace {

const QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// A folder needs the execute bit to be entered.
const QFileDevice::Permissions kOwnerOnlyDir = kOwnerOnlyFile | QFileDevice::ExeOwner;
const QFileDevice::Permissions kOthersAccess = QFileDevice::ReadGroup | QFileDevice::WriteGroup
    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
const QString kSecretsKey = QStringLiteral("secrets");
constexpr int kFormatVersion = 1;

QString tr(const char* text)
{
    return QCoreApplication::translate("ZanSystem::CredentialStore", text);
}

} // namespace

FileCredentialStore::FileCredentialStore(const QString& filePath)
    : m_filePath(filePath)
{
}

QString FileCredentialStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/ZAN Credentials/credentials.json");
}

// The callers hold m_mutex. A missing file is an empty store and succeeds, so that the first write
// has something to start from. An unreadable or damaged file fails, which keeps writeSecret() and
// removeSecret() from replacing it with a nearly empty one.
bool FileCredentialStore::load(QJsonObject& secrets, QString& error)
{
    secrets = QJsonObject();
    QFile file(m_filePath);
    if (!file.exists())
        return true;
    // A file that others can reach has been tampered with or copied in:
    // take it back before reading it.
    if (file.permissions() & kOthersAccess)
        file.setPermissions(kOwnerOnlyFile);
    if (!file.open(QIODevice::ReadOnly)) {
        error = tr("can not read the credential store %1: %2").arg(m_filePath, file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!doc.isObject()) {
        error = tr("the credential store %1 is damaged: %2").arg(m_filePath, parseError.errorString());
        return false;
    }
    // A missing or wrongly typed entry becomes an empty object, so such a file reads as a store
    // without secrets.
    secrets = doc.object().value(kSecretsKey).toObject();
    return true;
}

// The callers hold m_mutex. QSaveFile writes to a temporary file that takes the place of the old
// one in commit(), so a failed write leaves the former store intact.
bool FileCredentialStore::store(const QJsonObject& secrets, QString& error)
{
    const QFileInfo info(m_filePath);
    QDir dir = info.absoluteDir();
    if (!dir.exists()) {
        if (!QDir().mkpath(dir.absolutePath())) {
            error = tr("can not create the folder %1").arg(dir.absolutePath());
            return false;
        }
        // Only a folder made here is narrowed to its owner; an existing one keeps its mode.
        QFile::setPermissions(dir.absolutePath(), kOwnerOnlyDir);
    }
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        error = tr("can not write the credential store %1: %2").arg(m_filePath, file.errorString());
        return false;
    }
    // Before a byte is written: the new file must never be readable by others.
    file.setPermissions(kOwnerOnlyFile);
    QJsonObject root;
    root.insert(QStringLiteral("version"), kFormatVersion);
    root.insert(kSecretsKey, secrets);
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    // An error of the write above also makes commit() fail, so this one check covers both.
    if (!file.commit()) {
        error = tr("can not write the credential store %1: %2").arg(m_filePath, file.errorString());
        return false;
    }
    return true;
}

// False means the file could not be loaded. True with found unset means that the key is absent or
// its value is no string; found tells this apart from a stored empty secret.
bool FileCredentialStore::readSecret(const QString& key, QString& secret, bool& found, QString& error)
{
    QMutexLocker lock(&m_mutex);
    secret.clear();
    found = false;
    QJsonObject secrets;
    if (!load(secrets, error))
        return false;
    const QJsonValue value = secrets.value(key);
    if (!value.isString())
        return true;
    // Undoes the encoding of writeSecret(): "YWJj" in the file comes back as "abc".
    secret = QString::fromUtf8(QByteArray::fromBase64(value.toString().toLatin1()));
    found = true;
    return true;
}

bool FileCredentialStore::writeSecret(const QString& key, const QString& secret, QString& error)
{
    QMutexLocker lock(&m_mutex);
    QJsonObject secrets;
    if (!load(secrets, error))
        return false;
    // Base64 only keeps the secret from being read over a shoulder; the
    // protection is the file's mode.
    secrets.insert(key, QString::fromLatin1(secret.toUtf8().toBase64()));
    return store(secrets, error);
}

bool FileCredentialStore::removeSecret(const QString& key, QString& error)
{
    QMutexLocker lock(&m_mutex);
    QJsonObject secrets;
    if (!load(secrets, error))
        return false;
    // An absent key is already the wanted result, so the file is not rewritten.
    if (!secrets.contains(key))
        return true;
    secrets.remove(key);
    return store(secrets, error);
}

} // namespace ZanSystem
