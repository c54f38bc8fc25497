#pragma once

#include "AuthInfo.h"

#include <QByteArray>
#include <QMap>
#include <QPair>
#include <QString>

namespace ZanSystem {

class AbstractService;

// The share service connector of the core. The stand-in has none unless a
// host (or a test) installs one; this base answers nothing.
class ConnectorImpl
{
public:
    virtual ~ConnectorImpl();

    // The process-wide connector, or null.
    static ConnectorImpl* instance();
    // The installer keeps ownership; null removes it.
    static void setInstance(ConnectorImpl* connector);

    // The shared plotters as the service lists them; blocks until it answers.
    virtual QByteArray getPlotterList();
    // Uploads one program of a shared plotter.
    virtual bool putPlotterJob(const QString& key, const QString& plotterId, const QString& fileName,
                               const QByteArray& programText, const QString& length);

    // A work's reply from the share server: success and the reply bytes.
    virtual QPair<bool, QByteArray> get(const QString& id);
    // Uploads a work; true when the share service took it.
    virtual bool put(const QString& id, const QByteArray& content, const QByteArray& thumbnail, const QString& title,
                     const QString& author, const QString& company, const QString& keywords,
                     const QString& comments, const QString& gallery);
    // The program's share credentials (user empty when nobody signed in).
    virtual AuthInfo authInfo() const;
    virtual void setAuthInfo(const AuthInfo& info);

    // The one share service of the program, or null.
    virtual AbstractService* service() const;
    // True when the service is connected to `address` (host:port), ready for a login.
    virtual bool connectServer(const QString& address);
    // True when the program's session is logged in to that share.
    virtual bool login(const QString& user, const QString& password, const QString& share);
    virtual void logout();
    // Success, and the user's shares: share name to display text.
    virtual QPair<bool, QMap<QString, QString>> getShares(const QString& user, const QString& password);
};

} // namespace ZanSystem
