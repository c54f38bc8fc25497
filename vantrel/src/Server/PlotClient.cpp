/*
 * Serves one workstation: the thread body takes over a connected descriptor, gathers bytes into a
 * frame within limits of time, size and memory, and hands the frame to a handler chosen by its
 * command, which answers through sendRespond. A caller holding a single message can instead pass
 * it to process() and get the answer frames back in the same buffer. Device lists and jobs are
 * granted only after handleInitSession has opened the session. The stop flag, the session flag and
 * the acknowledgement token are atomic, and the client info and datagram reply target are guarded
 * by m_infoMutex, because other threads use them.
 */
#include "PlotClient.h"

#include "Server/PlotJobPreInterpreter.h"
#include "Server/PlotServer.h"
#include "Server/UdpRecvData.h"

#include "plotwire/PlotWire.h"

#include "DefaultLogger.h"
#include "Vantrel2.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QUdpSocket>

#include <algorithm>
#include <mutex>

namespace ZanSystem {
namespace Vantrel {

namespace {

void logLine(LogLevel level, const QString& text)
{
    writeLogLine(level, QStringLiteral("plot client: ") + text);
}

// The rest of a timeout, cut to one slice so that waiting loops get back to the stop flag often.
// It is clamped at 0: with a timeout of 1000 ms and 1200 ms gone, -200 becomes 0, since Qt's
// waitFor functions take -1 as "wait without end".
int slice(const QElapsedTimer& timer, int timeoutMs)
{
    const qint64 left = timeoutMs - timer.elapsed();
    return int(std::max<qint64>(0, std::min<qint64>(left, ServerLimits::kWaitSliceMs)));
}

} // namespace

PlotClient::PlotClient(qintptr socketDescriptor, const Timeouts& timeouts)
    : QThread(nullptr)
    , m_socketDescriptor(socketDescriptor)
    , m_timeouts(timeouts)
{
}

PlotClient::~PlotClient() = default;

void PlotClient::run()
{
    process(nullptr);
}

void PlotClient::disconnectFromHost()
{
    // Just the flag is set here: the socket belongs to the client's own thread and must not be
    // touched from the caller's.
    m_stop = true;
}

PlotClientInfo PlotClient::info() const
{
    // A copy made under the lock, so a caller on another thread cannot see an account or address
    // half changed.
    std::lock_guard<std::mutex> locker(m_infoMutex);
    return m_clientInfo;
}

void PlotClient::process(QByteArray* data)
{
    // One message without a socket: while m_replies is set, sendRespond appends to it instead of
    // writing. An empty message gets no answer, so the caller's buffer comes back empty.
    if (data) {
        QByteArray replies;
        m_replies = &replies;
        PlotFrameBuffer frame;
        frame.append(*data);
        handleMessage(frame);
        // It points to a local; left set, the next answer would be written to a buffer that is
        // gone.
        m_replies = nullptr;
        *data = replies;
        return;
    }

    // Built here and not in the constructor, so that the socket belongs to the thread that uses
    // it.
    QTcpSocket socket;
    // Qt's own buffer never runs ahead of the request's limits.
    socket.setReadBufferSize(ServerLimits::kReadChunkBytes);
    if (!socket.setSocketDescriptor(m_socketDescriptor, QAbstractSocket::ConnectedState, QIODevice::ReadWrite)) {
        logLine(LogError, QStringLiteral("cannot take the connection: ") + socket.errorString());
        PlotServer::closeDescriptor(m_socketDescriptor);
        // Sent on this path too, because the server drops and deletes a client when it hears this
        // signal.
        emit disconnectedFromHost();
        return;
    }
    m_socket = &socket;
    {
        std::lock_guard<std::mutex> locker(m_infoMutex);
        m_clientInfo.address = PlotServer::peerName(socket.peerAddress());
        m_clientInfo.isNetworkClient = true;
    }
    emit infoChanged();

    // Never restarted: requests without a session, answered or not, buy no time.
    QElapsedTimer sinceConnected;
    sinceConnected.start();
    while (!m_stop && socket.state() == QAbstractSocket::ConnectedState) {
        PlotFrameBuffer frame;
        // Share and frame both live for one pass of the loop, so no request inherits the bytes of
        // the one before.
        RequestBudget::Share share(PlotServer::instance()->requestBudget());
        const Gathered gathered = gatherRequest(frame, share, sinceConnected);
        if (gathered == Gathered::Message) {
            share.complete();
            handleMessage(frame);
            continue;
        }
        // Either the read wait passed in silence or the peer left. The loop's condition tells them
        // apart, so a session that is open but idle stays connected.
        if (gathered == Gathered::Nothing)
            continue;
        logClosing(gathered, frame);
        break;
    }

    // A polite close first, which lets Qt send what is still buffered. It is waited for in slices
    // up to disconnectMs; after that, or on a stop, the socket is aborted.
    socket.disconnectFromHost();
    QElapsedTimer timer;
    timer.start();
    while (socket.state() != QAbstractSocket::UnconnectedState && !m_stop
           && timer.elapsed() < m_timeouts.disconnectMs)
        socket.waitForDisconnected(slice(timer, m_timeouts.disconnectMs));
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.abort();
    m_socket = nullptr;
    // Kept as the last step: the server's slot reacts by waiting for this thread and deleting the
    // client, so work added after it would hold up the server's thread.
    emit disconnectedFromHost();
}

// Reads chunks until the frame reports itself whole. Two clocks run: sinceData starts again with
// each chunk, while sinceConnected covers the whole connection and counts only until a session is
// open. The result tells process() whether to handle the frame, go on waiting or close.
PlotClient::Gathered PlotClient::gatherRequest(PlotFrameBuffer& frame, RequestBudget::Share& share,
                                               const QElapsedTimer& sinceConnected)
{
    QElapsedTimer sinceData;
    sinceData.start();
    qint64 gathered = 0;
    for (;;) {
        // Tested first, so that a stop is reported as a stop even when a limit is reached at the
        // same moment.
        if (m_stop)
            return Gathered::Stopped;
        if (share.mustGiveWay())
            return Gathered::OverBudget;
        if (!m_sessionInited && sinceConnected.elapsed() >= m_timeouts.sessionlessMs)
            return Gathered::NoSession;
        // Buffered bytes are looked for first: waitForReadyRead waits for new data and would sit
        // out its slice although a chunk is already there.
        if (m_socket->bytesAvailable() > 0 || m_socket->waitForReadyRead(slice(sinceData, m_timeouts.readMs))) {
            const QByteArray bytes = m_socket->read(ServerLimits::kReadChunkBytes);
            gathered += bytes.size();
            // Tested before the bytes are appended, so the frame does not grow past the limit that
            // applies at this moment.
            if (gathered > requestLimit())
                return Gathered::TooLarge;
            // The share may refuse because of the budget or because of the stop it was given; the
            // flag is read again to name the right cause.
            if (!share.grow(bytes.size(), m_stop))
                return m_stop ? Gathered::Stopped : Gathered::OverBudget;
            if (frame.append(bytes))
                return Gathered::Message;
            sinceData.restart();
            continue;
        }
        // One slice without data is not the end. The gathering stops when the peer is gone or the
        // full readMs has passed since the last chunk.
        if (m_socket->state() != QAbstractSocket::ConnectedState || sinceData.elapsed() >= m_timeouts.readMs)
            break;
    }
    // Bytes followed by silence or a disconnect count as a message even if the frame never
    // reported itself whole.
    return frame.isEmpty() ? Gathered::Nothing : Gathered::Message;
}

qint64 PlotClient::requestLimit() const
{
    return m_sessionInited ? ServerLimits::kMaxRequestBytes : ServerLimits::kMaxPreSessionRequestBytes;
}

void PlotClient::logClosing(Gathered why, const PlotFrameBuffer& frame)
{
    const QString peer = info().address;
    switch (why) {
    case Gathered::Stopped:
        // A stop between two requests loses nothing and is not logged.
        if (!frame.isEmpty())
            logLine(LogWarning, QStringLiteral("the service stops: a request still arriving on the connection from %1 "
                                               "port %2 (%3 bytes so far) is dropped")
                                    .arg(peer)
                                    .arg(m_socket->peerPort())
                                    .arg(frame.bytes().size()));
        break;
    case Gathered::TooLarge:
        logLine(LogWarning, QStringLiteral("a request from %1 is larger than %2 bytes; its connection is closed")
                                .arg(peer)
                                .arg(requestLimit()));
        break;
    case Gathered::OverBudget:
        logLine(LogWarning, QStringLiteral("the requests being read would take more than %1 MB of memory; the "
                                           "youngest, from %2, is refused and its connection closed")
                                .arg(PlotServer::instance()->requestBudget().budget() / (1024 * 1024))
                                .arg(peer));
        break;
    case Gathered::NoSession:
        // The division by 1000.0 keeps fractions: 2500 ms is logged as 2.5 s.
        logLine(LogWarning, QStringLiteral("a connection from %1 has no session %2 s after it was made; it is closed")
                                .arg(peer)
                                .arg(m_timeouts.sessionlessMs / 1000.0));
        break;
    default:
        break;
    }
}

void PlotClient::handleMessage(const PlotFrameBuffer& frame)
{
    // An empty request gets no answer.
    if (frame.isEmpty())
        return;
    QString command;
    QString payload;
    frame.decode(command, payload);
    if (command == QLatin1String(PlotWire::kInitSession))
        handleInitSession(payload);
    else if (command == QLatin1String(PlotWire::kQueryDeviceList))
        handleQueryDeviceList(payload);
    else if (command == QLatin1String(PlotWire::kAddPlotJob))
        handleAddPlotJob(payload);
    else
        handleUnknown(command, payload);
}

// Sends one answer frame, to the caller's buffer or to the socket. The thread runs no event loop,
// so the bytes are pushed out by waiting for them here, for writeMs at most. A timeout is not
// reported to the handler.
void PlotClient::sendRespond(const QString& code, const QString& payload)
{
    const QByteArray bytes = encodeFrame(code, payload);
    if (m_replies) {
        m_replies->append(bytes);
        return;
    }
    if (!m_socket)
        return;
    m_socket->write(bytes);
    m_socket->flush();
    QElapsedTimer timer;
    timer.start();
    while (m_socket->bytesToWrite() > 0 && !m_stop && m_socket->state() == QAbstractSocket::ConnectedState
           && timer.elapsed() < m_timeouts.writeMs)
        m_socket->waitForBytesWritten(slice(timer, m_timeouts.writeMs));
}

void PlotClient::handleInitSession(const QString& payload)
{
    PlotServer* server = PlotServer::instance();
    QString result = QLatin1String(PlotWire::kResultOk);
    QString userName;
    if (m_sessionInited) {
        result = QLatin1String(PlotWire::kInvalidRequest);
    } else {
        PlotNetworkInitSession request;
        const QString error = request.parseXml(payload);
        userName = request.userName;
        // The format is judged before the password, so a request that cannot be read is answered
        // as such. With no password set, the hash is not looked at.
        if (!error.isEmpty())
            result = QLatin1String(PlotWire::kResultInvalidFormat);
        else if (server->requiresPassword() && !server->passwordHashMatches(request.passwordHash))
            result = QLatin1String(PlotWire::kResultAuthFailed);
    }
    // The flag follows the result: a second init on an open session is answered with
    // kInvalidRequest and also closes it, and the peer has to init once more.
    m_sessionInited = result == QLatin1String(PlotWire::kResultOk);
    userName = userName.trimmed();
    {
        std::lock_guard<std::mutex> locker(m_infoMutex);
        // A name of blanks is empty after trimming and counts as anonymous. The account is
        // recorded for refused sessions too, but infoChanged is sent for accepted ones alone.
        m_clientInfo.account = userName.isEmpty() ? tr("Anonymous") : userName;
    }
    if (m_sessionInited)
        emit infoChanged();
    PlotNetworkInitSessionRet answer;
    answer.result = result;
    sendRespond(QLatin1String(PlotWire::kInitSessionRet), answer.toXmlString());
}

void PlotClient::handleQueryDeviceList(const QString& payload)
{
    Q_UNUSED(payload);
    PlotNetworkQueryDeviceListRet answer;
    if (m_sessionInited) {
        answer.result = QLatin1String(PlotWire::kResultOk);
        answer.deviceList = PlotServer::instance()->avaliableDeviceInfos();
    } else {
        answer.result = QLatin1String(PlotWire::kInvalidRequest);
    }
    sendRespond(QLatin1String(PlotWire::kQueryDeviceRet), answer.toXmlString());
}

// Checks in order the session, the shape of the document, whether the addressed device is offered,
// and the engine; the first failure decides the answer. The job is created only when all have
// passed.
void PlotClient::handleAddPlotJob(const QString& payload)
{
    PlotServer* server = PlotServer::instance();
    PlotNetworkAddPlotJobRet answer;
    AbstractPlotJobPtr job;
    if (!m_sessionInited) {
        answer.result = QLatin1String(PlotWire::kInvalidRequest);
    } else {
        PlotJobPreInterpreter target;
        // Must come before the getters below, which return what this reading found.
        const bool readable = target.preInterprete(payload).isEmpty();
        // Brand and model decide only when both are given. A job with a brand but no model is
        // looked up by device type and name instead.
        const bool byModel = !target.deviceBrand().isEmpty() && !target.deviceModel().isEmpty();
        if (!readable || !target.isRemoteJob() || !target.hasSingleNetworkTarget()) {
            answer.result = QLatin1String(PlotWire::kResultInvalidFormat);
        } else if (byModel ? !server->isDeviceAvaliable(target.deviceBrand(), target.deviceModel())
                           : !server->isDeviceAvaliable(target.actualDeviceType(), target.deviceName())) {
            answer.result = QLatin1String(PlotWire::kResultDeviceNotAvaliable);
        } else if (Vantrel2* engine = Vantrel2::instance()) {
            QString error;
            job = engine->addPlotJob(payload, info(), server->enabledDeviceInfos(), error);
            if (job) {
                answer.result = QLatin1String(PlotWire::kResultOk);
                answer.serverJobRID = job->serverJobRID();
            } else {
                // The engine's own error text becomes the result; the general code stands in when
                // it gave none.
                answer.result = error.isEmpty() ? QLatin1String(PlotWire::kResultUnknownError) : error;
            }
        } else {
            answer.result = QLatin1String(PlotWire::kResultDeviceNotAvaliable);
        }
    }
    // The workstation gets its answer before the server is told. The job may have ended by then,
    // which onPlotJobAdded allows for.
    sendRespond(QLatin1String(PlotWire::kAddPlotJobRet), answer.toXmlString());
    if (job)
        server->onPlotJobAdded(job);
}

void PlotClient::handleUnknown(const QString& command, const QString& payload)
{
    Q_UNUSED(command);
    Q_UNUSED(payload);
    // Here the code is the frame's command, with an empty payload; the other handlers put it in
    // the result field of their usual answer.
    sendRespond(QLatin1String(PlotWire::kInvalidRequest), QString());
}

// One chunk is on its way at a time: the next is sent only after the token of the current one came
// back through setAcknowledgedToken, which another thread has to call while this one waits.
int PlotClient::sendUdpData(QUdpSocket* socket, const char* data, int size, const QString& address, quint16 port)
{
    // The sign is tested before the cast, as -1 would turn into 4294967295.
    const quint32 count = size > 0 ? PlotDatagramCodec::chunkCount(quint32(size)) : 0;
    if (count == 0)
        return 0;
    // An unbound socket would bind itself on its first write.
    if (!socket || socket->state() != QAbstractSocket::BoundState)
        return -1;
    // No copy is made: the caller's data must stay valid until the call returns.
    const QByteArray message = QByteArray::fromRawData(data, size);
    const QHostAddress peer(address);
    for (quint32 index = 0; index < count; ++index) {
        bool acknowledged = false;
        for (int sending = 0; sending < ServerLimits::kUdpSendings && !acknowledged; ++sending) {
            // Each sending gets a new token, so a late answer to an earlier sending does not
            // confirm this one.
            qint32 token = 0;
            do {
                token = qint32(QRandomGenerator::global()->generate());
            } while (token == m_ackToken); // a stale acknowledgement must not count
            const QByteArray datagram = PlotDatagramCodec::dataDatagram(message, index, quint32(token));
            {
                // Held for the write alone; kept through the wait, it would block every other user
                // of the lock meanwhile.
                std::lock_guard<std::mutex> locker(UdpRecvData::socketLock());
                // A failed write needs no test: no acknowledgement follows, and the chunk is sent
                // again.
                socket->writeDatagram(datagram, peer, port);
            }
            qDebug() << "s rand" << token;
            waitForSingleObject(kAckWait, m_timeouts.udpAckMs, &token);
            acknowledged = m_ackToken == token;
        }
        if (!acknowledged)
            return -1;
    }
    return 0;
}

int PlotClient::waitForSingleObject(int kind, int timeoutMs, const qint32* token)
{
    // The extra round makes sure of at least one look, even with a timeout of 0. If a round took
    // 10 ms, 100 ms would give 11 rounds.
    const int rounds = timeoutMs / ServerLimits::kUdpWaitRoundMs + 1;
    for (int round = 0; round < rounds; ++round) {
        QThread::msleep(ServerLimits::kUdpWaitRoundMs);
        // Another kind, or a null token, sleeps through all rounds. The return value says nothing
        // about success, so sendUdpData compares the token itself.
        if (kind == kAckWait && token && m_ackToken == *token)
            break;
    }
    return 0;
}

void PlotClient::setUdpReply(QUdpSocket* socket, const QString& address, quint16 port)
{
    // One lock covers both the reply target and the client info, so udpReply() cannot return a
    // socket paired with another peer's address.
    std::lock_guard<std::mutex> locker(m_infoMutex);
    m_udpReply.socket = socket;
    m_udpReply.address = address;
    m_udpReply.port = port;
    // The sender is the submitter of what this session adds.
    m_clientInfo.address = address;
    m_clientInfo.isNetworkClient = true;
}

PlotClientUdpReply PlotClient::udpReply() const
{
    std::lock_guard<std::mutex> locker(m_infoMutex);
    return m_udpReply;
}

} // namespace Vantrel
} // namespace ZanSystem
