#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace ZanSystem {

// One running instance per key and user: the first holder of a key listens
// on a local socket, later ones find it running and can send it a text.
class SingleApplication : public QObject
{
    Q_OBJECT
public:
    // With `listen` true, takes the key when no other instance holds it.
    SingleApplication(const QString& key, bool listen, QObject* parent = nullptr);
    ~SingleApplication() override;

    // True when another instance holds the key.
    bool isRunning() const;
    // True when this object holds the key.
    bool isListening() const;
    // Sends `message` to the holder of the key; true once it is written
    // within `timeoutMs`.
    bool sendMessage(const QString& message, int timeoutMs);

    // The local socket name of a key (the key hashed, with the user's id).
    static QString serverName(const QString& key);

signals:
    void messageReceived(const QString& message);

private:
    void onNewConnection();

    QString m_name;
    QLocalServer* m_server = nullptr;
};

} // namespace ZanSystem
