#pragma once

#include "Device/Network/PlotNetworkConnSettings.h"
#include "PlotDeviceInfo.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpSocket>

#include <atomic>

namespace ZanSystem {
namespace Vantrel {
class AbstractPlotNetworkPacket;
}

namespace Plot {

// Blocking client of the plot-job service: one session, one exchange, then
// dropped. Every operation returns an empty text on success, else the reason.
// The login is an MD5 hash over plain TCP, as the service speaks it: fit
// for a trusted network only.
class PlotNetworkClient : public QObject
{
    Q_OBJECT
public:
    enum ConnStatus { Connected = 1, Busy = 2, Disconnected = 3 };

    PlotNetworkClient();
    ~PlotNetworkClient() override;

    QString connect(const PlotNetworkConnSettings& settings, int timeoutMs);
    QString queryDeviceList(QList<PlotDeviceInfo>& devices, int timeoutMs);
    QString addPlotJob(const QString& jobXml, int timeoutMs);
    QString disconnect(int timeoutMs);

    const PlotNetworkConnSettings& connSettings() const { return m_settings; }
    int connStatus() const { return m_status; }

    void sendRequest(const QString& command, const QString& payload);
    // The time-out bounds the whole reply. False when nothing came, or when
    // a reply was still incomplete at the time-out, which ends the session;
    // a reply cut off by a closed connection is still decoded. One past
    // kMaxReplyBytes ends the session and gives no command.
    bool waitForRespond(QString& command, QString& payload, int timeoutMs, QByteArray* udpMessage);
    int waitForSingleObject(int kind, int timeoutMs, void* token);
    void logSocketErrors(const QString& text);

    // A set flag ends the waits for replies within kStopPollMs; the owner
    // keeps it alive as long as the client.
    void setStopFlag(const std::atomic<bool>* stop) { m_stop = stop; }
    static constexpr int kStopPollMs = 100; // ms
    // A reply growing past this is refused and its session ends: the frame
    // has no length field, so a peer that never ends it would be read without
    // end. Far above the device list of any cutting room.
    static constexpr int kMaxReplyBytes = 16 * 1024 * 1024; // bytes

private:
    // Bytes to read before the deadline, ended early by the stop flag.
    bool waitForBytes(const QDeadlineTimer& deadline);
    // Drops the connection and the session at once.
    void endSession();
    // As waitForConnected, ended early by the stop flag.
    bool waitForConnection(int timeoutMs);
    // One request and its reply read into `packet`; empty text when the
    // reply word was right and the payload read.
    QString exchange(const char* request, const QString& payload, const char* replyWord,
                     Vantrel::AbstractPlotNetworkPacket& packet, int timeoutMs);

    PlotNetworkConnSettings m_settings;
    int m_status = Disconnected;
    QTcpSocket m_socket;
    const std::atomic<bool>* m_stop = nullptr;
};

} // namespace Plot
} // namespace ZanSystem
