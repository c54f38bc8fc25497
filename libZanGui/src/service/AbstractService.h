#pragma once

#include "AuthInfo.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>

class QWidget;

namespace ZanSystem {

class SymRequest;

// The client side of a session with the share server: key agreement,
// login, and requests cut into compressed, obfuscated frames.
class AbstractService : public QObject
{
    Q_OBJECT
public:
    // The core's credentials type, so the connector and the services pass one kind.
    typedef ZanSystem::AuthInfo AuthInfo;

    explicit AbstractService(QWidget* parent);
    ~AbstractService() override;

    QString serverAddress(const char* host, const char* port) const;
    // Empty on success, else a text with "_err://zan/".
    QByteArray connect(const char* host, const char* port);
    // As connect, to an address "host:port" given whole.
    QByteArray connectAddress(const QString& address);
    bool isConnected() const;
    // The credentials of the last login (empty after logout).
    AuthInfo authInfo() const { return m_authInfo; }
    QByteArray disconnect();
    const char* host() const;
    const char* port() const;

    // Agrees a fresh session key; empty on success (also when there is no
    // share name yet), else the error text, and then no key is held.
    QByteArray setup();

    QByteArray sendService(const QString& scheme, const QString& command, const QByteArray& params);
    QByteArray sendReqToServer(const QByteArray& data, const QByteArray& key, int chunkSize);
    void showErrorNotice(const QByteArray& reply);
    // The window the error notice belongs to (none: no notice is shown).
    void setNoticeParent(QWidget* parent) { m_parent = parent; }
    // One of our own requests: success (a reply without the error marker)
    // and the reply; reconnects to the last address when the link was closed.
    QPair<bool, QByteArray> call(const QString& command, const QByteArray& params);

    // Request parameters in the share dialect: {key: value, }, texts quoted.
    static QByteArray params(const QList<QPair<QString, QVariant>>& members);

    // The text the error notice shows for a reply.
    static QString errorNoticeText(const QByteArray& reply);
    // K in decimal padded with "0" to the next multiple of 8 (always at least one).
    static QByteArray sessionKeyFromSecret(const QByteArray& decimal);

public slots:
    virtual QByteArray login(const QString& user, const QString& pwd, const QString& domain);
    virtual QByteArray logout();
    QString token();

protected:
    SymRequest* request() const;
    QByteArray sessionKey() const;

private:
    // Connects again to the last address when the link was closed (by a
    // failed step or by the server); empty when nothing had to be done.
    QByteArray reconnectIfClosed();
    // The key agreement itself, under the current share name (may be empty).
    QByteArray agreeKey();
    // A name put into a request's address: no "/?@:" and no control characters.
    static bool isAddressSafe(const QString& text);
    static QByteArray errorText(const QString& reason);

    QString m_address;
    SymRequest* m_request;
    QString m_token;
    bool m_keyExchange;
    quint64 m_modulus;
    QByteArray m_sessionKey;
    AuthInfo m_authInfo;
    QWidget* m_parent;
    int m_chunkSize;
};

// The body preceded by its 4-byte big-endian length.
QByteArray AddHeadLen(QByteArray data);

} // namespace ZanSystem
