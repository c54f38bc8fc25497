#pragma once

#include "Server/PlotClient.h"
#include "Server/PlotDeviceStatus.h"
#include "Server/ProcessData.h"
#include "Server/RequestBudget.h"
#include "Server/ServerLimits.h"
#include "Server/UdpRecvData.h"

#include "AbstractPlotJob.h"
#include "PlotDeviceInfo.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QTcpServer>

#include <atomic>
#include <mutex>

namespace ZanSystem {
namespace Vantrel {

// The TCP plot-job service: workstations open sessions and hand it jobs,
// which go to the local plot engine. One object per process, on the GUI
// thread; each connection is served by a PlotClient thread.
class PlotServer : public QTcpServer
{
    Q_OBJECT
public:
    struct ConnSettings
    {
        quint16 listeningPort = ServerLimits::kDefaultListeningPort;
        QString clientPassword;
        QString hostAccount;
    };

    static PlotServer* instance();
    // Checks for the plot engine and gives it the program's capabilities.
    static bool init();

    bool startListening();
    QString lastError(bool clear = false);
    // Closes the listening socket and asks every session to end.
    void stopListening();
    // stopListening, then waits for the sessions to end and frees them: past
    // `waitMs` the wait is logged once and goes on, since a session handling
    // a request ends only once it is handled. Runs at the application's
    // aboutToQuit.
    void shutDown(int waitMs = ServerLimits::kQuitWaitMs);

    // Registers a job just added to the engine, until the main window takes it.
    void onPlotJobAdded(const AbstractPlotJobPtr& job);
    QList<AbstractPlotJobPtr> newPlotJobs();

    ConnSettings connSettings() const;
    quint16 listeningPort() const;
    QString clientPassword() const;
    QString clientPasswordHash() const;
    QString getAccount() const;
    // Whether a session must bring the password's hash, and whether `hash`
    // is it (compared in constant time).
    bool requiresPassword() const;
    bool passwordHashMatches(const QString& hash) const;

    void loadConnSettings();
    // False with `error` when the password could not be stored protected;
    // the other values are saved all the same.
    bool saveConnSettings(const ConnSettings& settings, QString* error = nullptr);
    void updateClientPasswordHash();

    PlotDeviceStatusList loadDeviceStatusList() const;
    void saveDeviceStatusList(const PlotDeviceStatusList& list);
    PlotDeviceStatusList completeDecviceStatusList(const PlotDeviceStatusList& stored) const;
    PlotDeviceStatusList deviceStatusList() const;
    QList<PlotDeviceInfo> avaliableDeviceInfos() const;
    bool isDeviceAvaliable(const QString& brand, const QString& model) const;
    bool isDeviceAvaliable(int type, const QString& name) const;
    // The enabled devices: the only ones a session's job may go to.
    QList<PlotDeviceInfo> enabledDeviceInfos() const;

    // Sessions still running (GUI thread).
    int clientCount() const { return m_clients.size(); }
    // Waits of the sessions accepted from now on; tests shorten them.
    void setClientTimeouts(const PlotClient::Timeouts& timeouts) { m_clientTimeouts = timeouts; }
    PlotClient::Timeouts clientTimeouts() const { return m_clientTimeouts; }

    // The memory of all requests being read and interpreted, against
    // ServerLimits::kMaxRequestMemoryBytes. Any thread.
    RequestBudget& requestBudget() { return m_requestBudget; }
    qint64 requestMemory() const { return m_requestBudget.used(); }
    // The most ever counted at once since the last reset.
    qint64 peakRequestMemory() const { return m_requestBudget.peak(); }
    void resetPeakRequestMemory() { m_requestBudget.resetPeak(); }
    // Tests lower the budget (bytes of memory).
    void setRequestBudget(qint64 bytes) { m_requestBudget.setBudget(bytes); }
    // Connections closed at once because their address or the service had
    // too many.
    int refusedConnections() const { return m_refusedConnections; }

    // A peer address as text; the service listens on both stacks, and an
    // IPv4 peer is named as one.
    static QString peerName(const QHostAddress& address);
    // Closes an accepted descriptor no socket took.
    static void closeDescriptor(qintptr socketDescriptor);

    // Where the protected client password is kept.
    static QString passwordKey();

    // The datagram channel, built with the server; nothing in the program
    // binds its socket or starts its threads.
    UdpRecvData& udpThread() { return m_udpThread; }
    ProcessData& processThread() { return m_processThread; }

signals:
    void plotJobAdded();

public slots:
    void on_client_disconnected();
    void on_newPlotJob_statusChanged(const QString& error_string);
    // Ends the datagram channel's loops at their next look.
    void on_close();

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    PlotServer();
    ~PlotServer() override;

    QString readPassword();
    void refuseConnection(qintptr socketDescriptor, const QString& why);
    void forgetClient(PlotClient* client);
    static QString hashOf(const QString& password);

    ConnSettings m_connSettings;
    QString m_clientPasswordHash;
    QString m_lastError;
    QList<PlotClient*> m_clients;
    // The peer address of each client, and how many clients each address has.
    QHash<PlotClient*, QString> m_clientPeers;
    QHash<QString, int> m_peerConnections;
    RequestBudget m_requestBudget{ServerLimits::kMaxRequestMemoryBytes};
    std::atomic<int> m_refusedConnections{0};
    QList<AbstractPlotJobPtr> m_newJobs;
    mutable std::mutex m_mutex;
    PlotClient::Timeouts m_clientTimeouts;
    ProcessData m_processThread;
    UdpRecvData m_udpThread{&m_processThread};
};

} // namespace Vantrel
} // namespace ZanSystem
