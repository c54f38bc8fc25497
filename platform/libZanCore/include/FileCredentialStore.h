#pragma once

#include "CredentialStore.h"

#include <QJsonObject>
#include <QMutex>

namespace ZanSystem {

// Secrets in one file that only its owner may read or write (mode 0600 in a
// folder of mode 0700). Every call reads the file anew, so that programs of
// the suite running side by side see each other's changes; a change is
// written whole through QSaveFile.
class FileCredentialStore : public CredentialStore
{
public:
    explicit FileCredentialStore(const QString& filePath);

    bool readSecret(const QString& key, QString& secret, bool& found, QString& error) override;
    bool writeSecret(const QString& key, const QString& secret, QString& error) override;
    bool removeSecret(const QString& key, QString& error) override;

    QString filePath() const { return m_filePath; }

    // "ZAN Credentials/credentials.json" in the user's generic data folder.
    static QString defaultFilePath();

private:
    bool load(QJsonObject& secrets, QString& error);
    bool store(const QJsonObject& secrets, QString& error);

    QString m_filePath;
    QMutex m_mutex;
};

} // namespace ZanSystem
