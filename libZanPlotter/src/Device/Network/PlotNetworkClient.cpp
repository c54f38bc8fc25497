/*
 * Talks to a plot-job service over one socket, one request and one reply at a time. connect()
 * opens the line and the session; queryDeviceList() and addPlotJob() need that session, which
 * m_status records, and disconnect() closes it. Each request passes through exchange(), which
 * sends a frame, gathers the reply and checks its command word before parsing. The public calls
 * return an empty string for success and a message otherwise. If a stop flag is set, the waits for
 * the connection and for reply bytes poll it, so that another thread can end them early.
 */
#include "PlotNetworkClient.h"

#include "Device/Network/UdpRecvData.h"
#include "PlotLogger.h"
#include "plotwire/PlotWire.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <climits>

namespace ZanSystem {
namespace Plot {

namespace PlotWire = Vantrel::PlotWire;

namespace {

// Sent with every exchange, before the wait for the reply.
constexpr int kSingleObjectKind = 1;
constexpr int kSingleObjectWaitMs = 10000; // ms

const char* const kNotDisconnected = "connection status is not disconnected";
const char* const kInvalidSettings = "invalid connection settings";
const char* const kNotConnected = "not connected";
const char* const kInvalidJobFormat = "invalid plot job format";

// Gives 32 lower-case hex digits of the UTF-8 text; an empty password has a hash as well.
QString passwordHash(const QString& password)
{
    return QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace

PlotNetworkClient::PlotNetworkClient()
{
    UdpRecvData::startOnce();
}

PlotNetworkClient::~PlotNetworkClient() = default;

void PlotNetworkClient::sendRequest(const QString& command, const QString& payload)
{
    UdpRecvData::instance()->clearLastMessage();
    m_socket.write(Vantrel::encodeFrame(command, payload));
    // Sends what the socket takes at once; the rest goes out during the wait for the reply.
    m_socket.flush();
}

// False means that no usable reply came: nothing at all, or only part of one by the deadline. If
// the wait ends early with bytes at hand, for instance because the peer closed, those are decoded
// as they are.
bool PlotNetworkClient::waitForRespond(QString& command, QString& payload, int timeoutMs, QByteArray* udpMessage)
{
    Q_UNUSED(udpMessage);
    command.clear();
    payload.clear();
    // One bound for the whole reply: a peer trickling bytes would otherwise
    // renew a per-wait time-out for ever.
    const QDeadlineTimer deadline(timeoutMs);
    Vantrel::PlotFrameBuffer buffer;
    for (;;) {
        if (m_socket.bytesAvailable() == 0 && !waitForBytes(deadline)) {
            if (!buffer.isEmpty() && deadline.hasExpired()) {
                // Half a reply: what follows would be read as the next one.
                PlotLogger::logErr(QStringLiteral("service reply not complete within %1 ms").arg(timeoutMs));
                endSession();
                return false;
            }
            break;
        }
        const bool complete = buffer.append(m_socket.readAll());
        // Tested before completeness, so a whole reply that is too long is refused as well.
        if (buffer.bytes().size() > kMaxReplyBytes) {
            // Whatever follows is not a reply to anything: the session goes.
            PlotLogger::logErr(QStringLiteral("service reply longer than %1 bytes refused").arg(kMaxReplyBytes));
            endSession();
            // The command is still empty here, so exchange() reports an invalid reply rather than
            // a time-out.
            return true;
        }
        if (complete)
            break;
    }
    if (buffer.isEmpty())
        return false;
    buffer.decode(command, payload);
    return true;
}

void PlotNetworkClient::endSession()
{
    // abort() closes at once and drops unsent data, so this never waits; connect() may be called
    // again afterwards.
    m_socket.abort();
    m_status = Disconnected;
}

// True only when new bytes have arrived; the stop flag, the deadline and a socket error all give
// false.
bool PlotNetworkClient::waitForBytes(const QDeadlineTimer& deadline)
{
    for (;;) {
        if (m_stop && *m_stop)
            return false;
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return false;
        // With a stop flag the wait is cut into slices of kStopPollMs. Otherwise the 64-bit
        // remainder is capped to what the int parameter can hold.
        const int wait = int(m_stop ? qMin<qint64>(left, kStopPollMs) : qMin<qint64>(left, INT_MAX));
        if (m_socket.waitForReadyRead(wait))
            return true;
        // A time-out only ends one slice, so the loop looks at the flag and the deadline again;
        // any other error, such as a closed connection, is final.
        if (m_socket.error() != QAbstractSocket::SocketTimeoutError)
            return false;
    }
}

bool PlotNetworkClient::waitForConnection(int timeoutMs)
{
    if (!m_stop)
        return m_socket.waitForConnected(timeoutMs);
    // A timed-out waitForConnected gives the attempt up, so it cannot be cut
    // into short waits: an event loop looks at the flag between them.
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer timer;
    timer.start();
    QObject::connect(&m_socket, &QAbstractSocket::connected, &loop, &QEventLoop::quit);
    QObject::connect(&m_socket, &QAbstractSocket::errorOccurred, &loop, &QEventLoop::quit);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (*m_stop || timer.elapsed() >= timeoutMs)
            loop.quit();
    });
    poll.start(kStopPollMs);
    // The attempt may have been settled before the signals were connected. Without this look at
    // the state, the loop would then run until the time-out.
    if (!*m_stop && m_socket.state() != QAbstractSocket::ConnectedState
        && m_socket.state() != QAbstractSocket::UnconnectedState)
        loop.exec();
    // The state decides, whichever signal or poll ended the loop.
    if (m_socket.state() == QAbstractSocket::ConnectedState)
        return true;
    m_socket.abort();
    return false;
}

int PlotNetworkClient::waitForSingleObject(int, int, void*)
{
    return 0;
}

void PlotNetworkClient::logSocketErrors(const QString&)
{
}

// The reply must carry the expected command word before its payload is parsed. Parser details go
// to the log, and the caller gets the general message.
QString PlotNetworkClient::exchange(const char* request, const QString& payload, const char* replyWord,
                                    Vantrel::AbstractPlotNetworkPacket& packet, int timeoutMs)
{
    sendRequest(QLatin1String(request), payload);
    waitForSingleObject(kSingleObjectKind, kSingleObjectWaitMs, nullptr);
    QString command;
    QString reply;
    QByteArray udpMessage;
    if (!waitForRespond(command, reply, timeoutMs, &udpMessage))
        return tr("Connection Timeout");
    if (command != QLatin1String(replyWord))
        return tr("Invalid Server Respond");
    const QString parseError = packet.parseXml(reply);
    if (!parseError.isEmpty()) {
        PlotLogger::logErr(parseError);
        return tr("Invalid Server Respond");
    }
    return QString();
}

// The status goes from Disconnected through Busy to Connected, and back to Disconnected on
// failure. The time-out applies in turn to connecting, to the reply and, after a refusal, to
// closing, so 10000 ms can add up to about 30 s.
QString PlotNetworkClient::connect(const PlotNetworkConnSettings& settings, int timeoutMs)
{
    if (m_status != Disconnected)
        return QLatin1String(kNotDisconnected);
    if (settings.hostName.isEmpty() || settings.port == 0)
        return QLatin1String(kInvalidSettings);

    m_status = Busy;
    m_settings = settings;
    m_socket.connectToHost(settings.hostName, settings.port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    if (!waitForConnection(timeoutMs)) {
        logSocketErrors(m_socket.errorString());
        endSession();
        return tr("Connection Timeout");
    }
    // The peer address is known only once the socket is connected.
    UdpRecvData::instance()->setServiceAddress(m_socket.peerAddress());

    // Neither the password nor its hash is ever logged.
    Vantrel::PlotNetworkInitSession request;
    request.userName = settings.userName;
    request.passwordHash = passwordHash(settings.password);
    request.appName = QCoreApplication::applicationName();
    request.appVersion = QCoreApplication::applicationVersion();
    Vantrel::PlotNetworkInitSessionRet reply;
    const QString error =
        exchange(PlotWire::kInitSession, request.toXmlString(), PlotWire::kInitSessionRet, reply, timeoutMs);
    if (!error.isEmpty()) {
        // Without a session the service would only keep the line open.
        endSession();
        return error;
    }
    if (reply.result == QLatin1String(PlotWire::kResultOk)) {
        m_status = Connected;
        return QString();
    }
    // The service did answer, so the line is closed in an orderly way, not aborted as it is after
    // a failed exchange.
    m_status = Disconnected;
    m_socket.disconnectFromHost();
    // disconnectFromHost() may finish at once when nothing is left to send, and an unconnected
    // socket must not be waited on.
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        m_socket.waitForDisconnected(timeoutMs);
    if (reply.result == QLatin1String(PlotWire::kResultAuthFailed))
        return tr("Invalid Password");
    return tr("Unknown Server Error: %1").arg(reply.result);
}

QString PlotNetworkClient::queryDeviceList(QList<PlotDeviceInfo>& devices, int timeoutMs)
{
    if (m_status != Connected)
        return QLatin1String(kNotConnected);
    Vantrel::PlotNetworkQueryDeviceListRet reply;
    const QString error =
        exchange(PlotWire::kQueryDeviceList, QString(), PlotWire::kQueryDeviceRet, reply, timeoutMs);
    if (!error.isEmpty())
        return error;
    if (reply.result != QLatin1String(PlotWire::kResultOk))
        return tr("Unknown Server Error: %1").arg(reply.result);
    // The caller's list is replaced only on success; each error return leaves it as it was.
    devices = reply.deviceList;
    return QString();
}

// An empty result means that the service took the job. Known refusals get a text of their own; any
// other result word is shown as it came.
QString PlotNetworkClient::addPlotJob(const QString& jobXml, int timeoutMs)
{
    if (m_status != Connected)
        return QLatin1String(kNotConnected);
    Vantrel::PlotNetworkAddPlotJobRet reply;
    const QString error = exchange(PlotWire::kAddPlotJob, jobXml, PlotWire::kAddPlotJobRet, reply, timeoutMs);
    if (!error.isEmpty())
        return error;
    if (reply.result == QLatin1String(PlotWire::kResultOk))
        return QString();
    if (reply.result == QLatin1String(PlotWire::kResultInvalidFormat)) {
        PlotLogger::logErr(QLatin1String(kInvalidJobFormat));
        return QLatin1String(kInvalidJobFormat);
    }
    if (reply.result == QLatin1String(PlotWire::kResultDeviceNotAvaliable))
        return tr("The required device is not available.");
    if (reply.result == QLatin1String(PlotWire::kResultPaperNotAvaliable))
        return tr("The required paper is not available.");
    return tr("Unknown Server Error: %1").arg(reply.result);
}

QString PlotNetworkClient::disconnect(int timeoutMs)
{
    // Without a session there is nothing to close, so callers may call this after a failed
    // exchange that has already ended it.
    if (m_status != Connected)
        return QString();
    m_status = Busy;
    m_socket.disconnectFromHost();
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        m_socket.waitForDisconnected(timeoutMs);
    m_status = Disconnected;
    return QString();
}

} // namespace Plot
} // namespace ZanSystem
