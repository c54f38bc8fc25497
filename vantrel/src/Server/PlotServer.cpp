/*
 * Runs the plot-job service: it listens for workstations, gives each accepted connection a
 * PlotClient thread within limits, and answers the sessions' questions about password and devices.
 * Jobs that sessions add wait in m_newJobs until newPlotJobs() collects them. The session threads
 * call into this object, so the settings, the password hash and the job list are guarded by
 * m_mutex. The client books have no lock and belong to the server's own thread. Settings and
 * device statuses are kept in QSettings, the password in the credential store.
 */
#include "PlotServer.h"

#include "Server/DeviceOffers.h"
#include "Server/JobEndLog.h"

#include "CredentialStore.h"
#include "DefaultLogger.h"
#include "Vantrel2.h"
#include "ZanCoreApplication.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDeadlineTimer>
#include <QHostInfo>
#include <QHostAddress>
#include <QMessageBox>
#include <QSettings>

#include <mutex>

#include <sys/socket.h>
#include <unistd.h>

namespace ZanSystem {
namespace Vantrel {

namespace {

// These texts are the names under which settings are already saved; changing one loses the stored
// value.
const QString kConnGroup = QStringLiteral("conn_settings");
const QString kPasswordKey = QStringLiteral("client_password");
const QString kAccountKey = QStringLiteral("host_account");
const QString kPortKey = QStringLiteral("listening_port");
const QString kStatusGroup = QStringLiteral("device_status");
const QString kTypeKey = QStringLiteral("type");
const QString kNameKey = QStringLiteral("name");
const QString kEnabledKey = QStringLiteral("isEnabled");
// A hash no session can bring (not hexadecimal): used while the stored
// password cannot be read, so that the service never opens up.
const QString kUnreadablePasswordHash = QStringLiteral("-");

void logLine(LogLevel level, const QString& text)
{
    writeLogLine(level, QStringLiteral("plot server: ") + text);
}

// A missing, unreadable or out-of-range value gives the default port. The number is read wide and
// then tested, because a direct cast would turn 70000 into 4464. Port 0 passes, and listen() then
// lets the system choose.
quint16 readPort(const QVariant& value)
{
    if (!value.isValid())
        return ServerLimits::kDefaultListeningPort;
    bool ok = false;
    const qlonglong port = value.toString().trimmed().toLongLong(&ok);
    if (!ok)
        return ServerLimits::kDefaultListeningPort;
    if (port < 0 || port > 65535) {
        logLine(LogWarning, QStringLiteral("listening port %1 is out of range, %2 used instead")
                                .arg(port)
                                .arg(ServerLimits::kDefaultListeningPort));
        return ServerLimits::kDefaultListeningPort;
    }
    return quint16(port);
}

// The peer of an accepted descriptor, named as its session names it.
QString peerAddressOf(qintptr socketDescriptor)
{
    sockaddr_storage address;
    socklen_t size = sizeof(address);
    // Fails when the peer has already gone; such connections are counted together under the empty
    // name.
    if (::getpeername(int(socketDescriptor), reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return QString();
    return PlotServer::peerName(QHostAddress(reinterpret_cast<const sockaddr*>(&address)));
}

// Equal texts in a time that does not depend on where they differ.
bool sameInConstantTime(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    // Any differing byte leaves a bit behind, as 'a' ^ 'b' gives 3, and the loop runs to the end
    // whatever it has found.
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

} // namespace

PlotServer* PlotServer::instance()
{
    // Built at the first call, which also loads the settings.
    static PlotServer server;
    return &server;
}

PlotServer::PlotServer()
    : QTcpServer(nullptr)
{
    loadConnSettings();
    // Connected only if the application object exists already; otherwise the destructor is what
    // ends the sessions.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { shutDown(); });
}

PlotServer::~PlotServer()
{
    // A running thread must never be destroyed.
    if (m_udpThread.isRunning() || m_processThread.isRunning()) {
        on_close();
        m_udpThread.wait();
        m_processThread.wait();
    }
    // No session may outlive the statics it uses: each is asked to end and
    // waited for (every step of a session is bounded).
    for (PlotClient* client : qAsConst(m_clients))
        client->disconnectFromHost();
    // A second loop on purpose: all sessions were asked first, so they end side by side and not
    // one after another.
    for (PlotClient* client : qAsConst(m_clients)) {
        client->wait();
        delete client;
    }
}

bool PlotServer::init()
{
    // Creates the server on the calling thread, to which its slots then belong.
    instance();
    Vantrel2* engine = Vantrel2::instance();
    if (!engine) {
        const QString title = tr("Fatal Error");
        const QString text = tr("Missing Plot Module");
        // The core's box (critical, one OK button) goes to the log where none can be shown.
        if (ZanCoreApplication* app = ZanCoreApplication::instance())
            app->displayError(text, title, nullptr);
        else
            QMessageBox::critical(nullptr, title, text, QMessageBox::Ok);
        return false;
    }
    engine->setCapablities(ServerLimits::kEngineCapabilities);
    return true;
}

bool PlotServer::startListening()
{
    const quint16 port = connSettings().listeningPort;
    qDebug() << "startListening:" << port;
    if (!requiresPassword())
        logLine(LogWarning, QStringLiteral("no client password is set: every workstation may open a session"));
    // Any covers IPv4 and IPv6 on one socket, which is why peerName has to bring IPv4 peers back
    // to their plain form.
    if (listen(QHostAddress::Any, port)) {
        qDebug() << "startListening ok:" << (isListening() ? "true" : "false");
        return true;
    }
    qDebug() << "startListening error";
    m_lastError = tr("Cannot start service");
    return false;
}

QString PlotServer::lastError(bool clear)
{
    const QString error = m_lastError;
    if (clear)
        m_lastError.clear();
    return error;
}

void PlotServer::stopListening()
{
    qDebug() << "stop listen";
    // Ends the listening alone. Open sessions go on until asked, and they are not waited for here.
    close();
    for (PlotClient* client : qAsConst(m_clients))
        client->disconnectFromHost();
}

// Ends listening and all sessions, and returns only when every session thread has finished. waitMs
// decides when the delay is logged, not when waiting is given up.
void PlotServer::shutDown(int waitMs)
{
    stopListening();
    // One deadline for all sessions together: with 5000 ms, a first session that takes 4000 leaves
    // 1000 for the others.
    QDeadlineTimer deadline(waitMs);
    // A copy, because forgetClient below removes entries from m_clients.
    const QList<PlotClient*> clients = m_clients;
    int late = 0;
    for (PlotClient* client : clients) {
        if (!client->wait(deadline))
            ++late;
    }
    if (late > 0) {
        // A session handling a request ends once the request is handled;
        // what it added must still reach the jobs the stop ends.
        logLine(LogWarning, QStringLiteral("%1 of %2 sessions did not end within %3 s; the stop waits for them")
                                .arg(late)
                                .arg(clients.size())
                                .arg(waitMs / 1000.0));
        for (PlotClient* client : clients)
            client->wait();
    }
    for (PlotClient* client : clients) {
        // Once forgotten, a disconnect signal still in the queue finds the client unlisted and is
        // ignored, so it is not deleted twice.
        forgetClient(client);
        // Later: its last signal may still be on its way to this thread.
        client->deleteLater();
    }
}

// On a socket for both families an IPv4 peer appears as a mapped IPv6 address. Reducing it to the
// IPv4 text gives one workstation one name, in the logs and in the count per peer.
QString PlotServer::peerName(const QHostAddress& address)
{
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    return isIPv4 ? QHostAddress(ipv4).toString() : address.toString();
}

void PlotServer::closeDescriptor(qintptr socketDescriptor)
{
    if (socketDescriptor >= 0)
        ::close(int(socketDescriptor));
}

void PlotServer::refuseConnection(qintptr socketDescriptor, const QString& why)
{
    ++m_refusedConnections;
    logLine(LogWarning, why);
    closeDescriptor(socketDescriptor);
}

// Both limits are tested before a client exists. A refused descriptor has no owner yet, so
// refuseConnection closes it.
void PlotServer::incomingConnection(qintptr socketDescriptor)
{
    qDebug() << "incomingConnection:" << socketDescriptor;
    if (m_clients.size() >= ServerLimits::kMaxConnections) {
        refuseConnection(socketDescriptor,
                         QStringLiteral("%1 sessions are open, a new connection is closed").arg(m_clients.size()));
        return;
    }
    const QString peer = peerAddressOf(socketDescriptor);
    // value() adds no entry for an unknown peer, as operator[] would.
    if (m_peerConnections.value(peer) >= ServerLimits::kMaxConnectionsPerPeer) {
        refuseConnection(socketDescriptor, QStringLiteral("%1 has %2 connections open, a new one is closed")
                                               .arg(peer)
                                               .arg(ServerLimits::kMaxConnectionsPerPeer));
        return;
    }
    PlotClient* client = new PlotClient(socketDescriptor, m_clientTimeouts);
    // Connected before start(), or a very short session could end unheard. The signal comes from
    // the client's thread and is therefore queued to the server's.
    connect(client, &PlotClient::disconnectedFromHost, this, &PlotServer::on_client_disconnected);
    // The list, the peer name and the count change together; forgetClient undoes all three.
    m_clients.append(client);
    m_clientPeers.insert(client, peer);
    ++m_peerConnections[peer];
    client->start();
}

void PlotServer::forgetClient(PlotClient* client)
{
    m_clients.removeAll(client);
    const QString peer = m_clientPeers.take(client);
    // Taking the last connection from 1 to 0 removes the entry, so the map holds connected peers
    // only. The client must still be in the books, or the count under the empty name would be
    // lowered instead.
    if (--m_peerConnections[peer] <= 0)
        m_peerConnections.remove(peer);
}

void PlotServer::on_client_disconnected()
{
    PlotClient* client = qobject_cast<PlotClient*>(sender());
    // shutDown may have taken the client out already and will delete it itself.
    if (!client || !m_clients.contains(client))
        return;
    forgetClient(client);
    // The signal is the thread body's last step: the wait is short.
    client->wait();
    // The wait above must come first: Qt aborts the program when a running QThread is destroyed.
    delete client;
}

void PlotServer::on_close()
{
    // Tells the datagram loops to end and gives them a fixed time to notice. Whether they did is
    // not checked here; the destructor waits for the threads.
    UdpRecvData::m_run = 0;
    QThread::msleep(ServerLimits::kUdpCloseSleepMs);
}

// Called on the session's thread. It has the job's end logged, then lists the job for collection
// unless it is already done.
void PlotServer::onPlotJobAdded(const AbstractPlotJobPtr& job)
{
    if (!job)
        return;
    JobEndLog::watch(job);
    // Connected before the test, so that a job ending in between is still seen.
    connect(job.get(), &AbstractPlotJob::statusChanged, this, &PlotServer::on_newPlotJob_statusChanged);
    bool listed = false;
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        // Test and append share one lock with the removal in on_newPlotJob_statusChanged, so a job
        // that ends after the test is in the list by the time that slot looks for it.
        if (!job->isDone()) {
            m_newJobs.append(job);
            listed = true;
        }
    }
    if (!listed) {
        disconnect(job.get(), nullptr, this, nullptr);
        return;
    }
    // Sent after the lock is released: a directly connected receiver may call newPlotJobs(), which
    // takes the same non-recursive mutex.
    emit plotJobAdded();
}

void PlotServer::on_newPlotJob_statusChanged(const QString& error_string)
{
    Q_UNUSED(error_string);
    AbstractPlotJob* job = qobject_cast<AbstractPlotJob*>(sender());
    // Changes of status before the end leave the job listed.
    if (!job || !job->isDone())
        return;
    disconnect(job, nullptr, this, nullptr);
    std::lock_guard<std::mutex> locker(m_mutex);
    // Finds nothing when newPlotJobs() has collected the job in the meantime, which is fine.
    for (int i = 0; i < m_newJobs.size(); ++i) {
        if (m_newJobs.at(i).get() == job) {
            m_newJobs.removeAt(i);
            break;
        }
    }
}

// Hands the waiting jobs over and leaves the list empty, so a job is delivered once. The swap
// keeps the lock short.
QList<AbstractPlotJobPtr> PlotServer::newPlotJobs()
{
    QList<AbstractPlotJobPtr> jobs;
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        jobs.swap(m_newJobs);
    }
    // The collector follows the jobs from here on; their end no longer matters to the list.
    for (const AbstractPlotJobPtr& job : qAsConst(jobs))
        disconnect(job.get(), nullptr, this, nullptr);
    return jobs;
}

PlotServer::ConnSettings PlotServer::connSettings() const
{
    std::lock_guard<std::mutex> locker(m_mutex);
    return m_connSettings;
}

quint16 PlotServer::listeningPort() const
{
    // The port really in use, 0 while not listening. It differs from the configured one when that
    // is 0 or was changed after listening began.
    return serverPort();
}

QString PlotServer::clientPassword() const
{
    std::lock_guard<std::mutex> locker(m_mutex);
    return m_connSettings.clientPassword;
}

QString PlotServer::clientPasswordHash() const
{
    std::lock_guard<std::mutex> locker(m_mutex);
    return m_clientPasswordHash;
}

QString PlotServer::getAccount() const
{
    std::lock_guard<std::mutex> locker(m_mutex);
    return m_connSettings.hostAccount;
}

bool PlotServer::requiresPassword() const
{
    // The marker for an unreadable password is not empty, so a password is still demanded in that
    // case.
    return !clientPasswordHash().isEmpty();
}

bool PlotServer::passwordHashMatches(const QString& hash) const
{
    // The texts must match exactly: hashOf writes lowercase hexadecimal digits, and uppercase ones
    // do not match.
    return sameInConstantTime(hash.toUtf8(), clientPasswordHash().toUtf8());
}

QString PlotServer::passwordKey()
{
    return QStringLiteral("Vantrel/conn_settings/client_password");
}

QString PlotServer::hashOf(const QString& password)
{
    // No password gives an empty hash and not the hash of an empty text; requiresPassword relies
    // on this.
    if (password.isEmpty())
        return QString();
    return QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex());
}

// The protected password; a clear one left by an older version moves into
// the store, its settings value removed once the store took it.
QString PlotServer::readPassword()
{
    QSettings settings;
    settings.beginGroup(kConnGroup);
    CredentialStore* store = CredentialStore::instance();
    QString error;
    // A clear value in the settings goes before whatever the store holds.
    if (settings.contains(kPasswordKey)) {
        const QString clear = settings.value(kPasswordKey).toString();
        if (store->writeSecret(passwordKey(), clear, error)) {
            settings.remove(kPasswordKey);
            logLine(LogInfo, QStringLiteral("the client password moved into the credential store"));
        } else {
            logLine(LogError, QStringLiteral("the client password could not move into the credential store: ") + error);
        }
        // It counts for this run even if the store refused it. The settings value then remains,
        // and the next load tries the move again.
        return clear;
    }
    QString secret;
    bool found = false;
    // A failed read differs from an absent secret: failure sets the marker hash and refuses
    // sessions, while absence means no password is set.
    if (!store->readSecret(passwordKey(), secret, found, error)) {
        logLine(LogError, QStringLiteral("the client password cannot be read, sessions are refused: ") + error);
        m_clientPasswordHash = kUnreadablePasswordHash;
        return QString();
    }
    return found ? secret : QString();
}

void PlotServer::loadConnSettings()
{
    QString password = readPassword();
    // Remembered now because updateClientPasswordHash below hashes the empty password that
    // readPassword returned, and an empty hash would mean that no password is needed. The marker
    // is put back afterwards.
    const bool unreadable = m_clientPasswordHash == kUnreadablePasswordHash;
    QSettings settings;
    settings.beginGroup(kConnGroup);
    QString account = settings.value(kAccountKey).toString();
    if (account.isEmpty())
        account = QHostInfo::localHostName();
    const quint16 port = readPort(settings.value(kPortKey));
    settings.endGroup();
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        m_connSettings.clientPassword = password;
        m_connSettings.hostAccount = account;
        m_connSettings.listeningPort = port;
    }
    // Outside the block above, since it takes the same mutex itself.
    updateClientPasswordHash();
    if (unreadable) {
        std::lock_guard<std::mutex> locker(m_mutex);
        m_clientPasswordHash = kUnreadablePasswordHash;
    }
}

// The new settings count in memory at once, even when the store fails and false is returned.
// Sessions already open are not checked again, and a new port is used at the next
// startListening().
bool PlotServer::saveConnSettings(const ConnSettings& connSettings, QString* error)
{
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        m_connSettings = connSettings;
    }
    QString storeError;
    CredentialStore* store = CredentialStore::instance();
    // An empty password removes the secret, so the next load finds none and asks for none.
    const bool stored = connSettings.clientPassword.isEmpty()
        ? store->removeSecret(passwordKey(), storeError)
        : store->writeSecret(passwordKey(), connSettings.clientPassword, storeError);
    if (!stored) {
        logLine(LogError, QStringLiteral("the client password could not be stored: ") + storeError);
        if (error)
            *error = storeError;
    }
    QSettings settings;
    settings.beginGroup(kConnGroup);
    settings.remove(kPasswordKey); // never in the clear
    settings.setValue(kPortKey, QString::number(connSettings.listeningPort));
    settings.setValue(kAccountKey, connSettings.hostAccount);
    settings.endGroup();
    updateClientPasswordHash();
    return stored;
}

void PlotServer::updateClientPasswordHash()
{
    std::lock_guard<std::mutex> locker(m_mutex);
    m_clientPasswordHash = hashOf(m_connSettings.clientPassword);
}

PlotDeviceStatusList PlotServer::loadDeviceStatusList() const
{
    PlotDeviceStatusList list;
    QSettings settings;
    settings.beginGroup(kStatusGroup);
    for (const QString& group : settings.childGroups()) {
        settings.beginGroup(group);
        PlotDeviceStatus status;
        bool ok = false;
        const int type = settings.value(kTypeKey, 0).toInt(&ok);
        status.deviceInfo.type = static_cast<PlotDeviceType>(ok ? type : 0);
        status.deviceInfo.name = settings.value(kNameKey).toString();
        // An entry without this value counts as disabled, whereas a device with no entry at all is
        // enabled by getOrCreateDeviceStatus.
        status.isEnabled = settings.value(kEnabledKey, false).toBool();
        settings.endGroup();
        list.append(status);
    }
    return list;
}

void PlotServer::saveDeviceStatusList(const PlotDeviceStatusList& list)
{
    QSettings settings;
    // Cleared first, or a shorter list would leave old entries behind: saving 2 devices over 5
    // would keep groups 2 to 4.
    settings.remove(kStatusGroup);
    settings.beginGroup(kStatusGroup);
    for (int i = 0; i < list.size(); ++i) {
        settings.beginGroup(QString::number(i));
        settings.setValue(kTypeKey, int(list.at(i).deviceInfo.type));
        settings.setValue(kNameKey, list.at(i).deviceInfo.name);
        settings.setValue(kEnabledKey, list.at(i).isEnabled);
        settings.endGroup();
    }
    settings.endGroup();
}

// Gives one status for each device the engine has now, in the engine's order. Stored entries of
// devices that are gone are left out.
PlotDeviceStatusList PlotServer::completeDecviceStatusList(const PlotDeviceStatusList& stored) const
{
    PlotDeviceStatusList list;
    Vantrel2* engine = Vantrel2::instance();
    if (!engine)
        return list;
    for (const PlotDeviceInfo& device : engine->localDeviceInfos()) {
        PlotDeviceStatus status = getOrCreateDeviceStatus(device, stored);
        // A stored status carries just name and type; the engine's record brings the remaining
        // fields.
        status.deviceInfo = device;
        list.append(status);
    }
    return list;
}

PlotDeviceStatusList PlotServer::deviceStatusList() const
{
    // Read from the settings at every call, so a saved change counts from the next request on,
    // without a restart.
    return completeDecviceStatusList(loadDeviceStatusList());
}

QList<PlotDeviceInfo> PlotServer::avaliableDeviceInfos() const
{
    Vantrel2* engine = Vantrel2::instance();
    if (!engine)
        return QList<PlotDeviceInfo>();
    const QList<PlotDeviceInfo> devices = engine->localDeviceInfos();
    return DeviceOffers::merge(devices, deviceStatusList());
}

bool PlotServer::isDeviceAvaliable(const QString& brand, const QString& model) const
{
    // For jobs that name both brand and model; the overload below serves the others by type and
    // name.
    return DeviceOffers::isAvailable(deviceStatusList(), brand, model);
}

bool PlotServer::isDeviceAvaliable(int type, const QString& name) const
{
    return DeviceOffers::isAvailable(deviceStatusList(), type, name);
}

QList<PlotDeviceInfo> PlotServer::enabledDeviceInfos() const
{
    // Works from freshly read statuses, so the engine is given the devices enabled when the job
    // arrives, not when the session began.
    return DeviceOffers::enabledDevices(deviceStatusList());
}

} // namespace Vantrel
} // namespace ZanSystem
