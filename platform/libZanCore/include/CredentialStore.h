#pragma once

#include <QString>

namespace ZanSystem {

// Where the suite keeps secrets (passwords of devices and services), so
// that they never sit in configuration files or logs. Keys are plain texts
// chosen by the caller, for instance "ZAN Plotter/tcpip/<name>".
class CredentialStore
{
public:
    virtual ~CredentialStore();

    // `found` false and true result when the key holds nothing; false with
    // `error` when the store itself could not be read.
    virtual bool readSecret(const QString& key, QString& secret, bool& found, QString& error) = 0;
    virtual bool writeSecret(const QString& key, const QString& secret, QString& error) = 0;
    // True also when there was nothing to remove.
    virtual bool removeSecret(const QString& key, QString& error) = 0;

    // The installed store, else the file store of the user's data folder.
    static CredentialStore* instance();
    // Installs a store (tests, another backend); null brings back the
    // default. The caller keeps ownership.
    static void setInstance(CredentialStore* store);
};

} // namespace ZanSystem
