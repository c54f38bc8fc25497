#pragma once

#include "AuthInfo.h"

#include <QByteArray>
#include <QPair>
#include <QString>

namespace ZanSystem {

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
};

} // namespace ZanSystem
