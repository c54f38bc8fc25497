#pragma once

#include "ConnectorImpl.h"

#include <memory>

namespace ZanSystem {

// The program's share connector: one share service, the program's share
// credentials, and the requests the core and the engine make of the share.
class ShareConnector : public ConnectorImpl
{
public:
    ShareConnector();
    ~ShareConnector() override;

    QByteArray getPlotterList() override;
    bool putPlotterJob(const QString& key, const QString& plotterId, const QString& fileName,
                       const QByteArray& programText, const QString& length) override;
    QPair<bool, QByteArray> get(const QString& id) override;
    bool put(const QString& id, const QByteArray& content, const QByteArray& thumbnail, const QString& title,
             const QString& author, const QString& company, const QString& keywords, const QString& comments,
             const QString& gallery) override;

    AuthInfo authInfo() const override;
    void setAuthInfo(const AuthInfo& info) override;
    AbstractService* service() const override;
    bool connectServer(const QString& address) override;
    bool login(const QString& user, const QString& password, const QString& share) override;
    void logout() override;
    QPair<bool, QMap<QString, QString>> getShares(const QString& user, const QString& password) override;

private:
    // A request of the logged-in session; fails at once without a token.
    QPair<bool, QByteArray> sessionCall(const char* command, const QByteArray& params);
    // Connected to the last address, or to the configured server.
    bool ensureConnected();
    // The service's own error notices show over the program's main window.
    void noticesToMainWindow();
    static bool replyOk(const QPair<bool, QByteArray>& reply);

    std::unique_ptr<AbstractService> m_service;
    AuthInfo m_authInfo;
};

} // namespace ZanSystem
