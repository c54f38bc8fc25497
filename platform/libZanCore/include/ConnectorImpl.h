#pragma once

#include <QByteArray>
#include <QString>

namespace ZanSystem {

// The share service connector of the core. The stand-in has none unless a
// host (or a test) installs one.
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
};

} // namespace ZanSystem
