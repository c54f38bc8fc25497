/*
 * Plays the plot service on a local TCP port, in a thread of its own with its own event loop.
 * startListening() starts the thread and waits until run() has tried to listen. After that serve()
 * gathers bytes up to the terminator, answer() picks the reply and send() delivers it in the
 * scripted manner. The test sets scripts and reads the log from its own thread, so that shared
 * state is guarded by m_mutex.
 */
#include "support/PlotServiceTestServer.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace ZanTest {

// Ends a message in both directions. It is cut off before a request is logged, so requests()
// returns the bare text.
const char* const PlotServiceTestServer::kTerminator = "3l-y76-63-q82a8rq3y-a20792";
const char* const PlotServiceTestServer::kExampleDeviceListReply =
    "QUERY_DEVICE_RET:<queryDeviceListRet><result>OK</result><deviceList><device name=\"Cutter A\" "
    "type=\"plotter\" brand=\"Brand1\" model=\"Model1\" scalex=\"1\" scaley=\"0.998\"><frameSize>unlimited"
    "</frameSize><paper symbol=\"Roll 160\" isDefault=\"true\"><size>-1 160</size><margins>1 1 1 1</margins>"
    "</paper><paper symbol=\"Sheet 90\"><size>120 90</size><margins>0.5 0.5 0.5 0.5</margins></paper></device>"
    "</deviceList></queryDeviceListRet>";

namespace {

// Returns the text between the first open mark and the next close mark, or a null array if either
// is absent: "<a>x</a>" with "<a>" and "</a>" gives "x".
QByteArray between(const QByteArray& text, const QByteArray& open, const QByteArray& close)
{
    const int from = text.indexOf(open);
    if (from < 0)
        return QByteArray();
    const int start = from + open.size();
    const int end = text.indexOf(close, start);
    return end < 0 ? QByteArray() : text.mid(start, end - start);
}

} // namespace

PlotServiceTestServer::PlotServiceTestServer() = default;

PlotServiceTestServer::~PlotServiceTestServer()
{
    quit();
    wait();
    // run() holds this mutex from its first line to its last, so taking it here puts everything
    // run() did before the destruction of the members.
    std::lock_guard<std::mutex> ended(m_runMutex);
}

bool PlotServiceTestServer::startListening()
{
    // A promise hands out its future only once, so call this once per object. m_listening and
    // m_port are written before the promise is set, and can be read after the wait.
    std::future<void> ready = m_ready.get_future();
    start();
    ready.wait();
    return m_listening;
}

void PlotServiceTestServer::setPassword(const QString& password)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_password = password;
}

void PlotServiceTestServer::setReply(const QString& command, const QByteArray& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_replies.insert(command, text);
}

void PlotServiceTestServer::setDelivery(Delivery delivery)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_delivery = delivery;
}

void PlotServiceTestServer::setJobResult(const QString& result, int serverJobRid)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_jobResult = result;
    m_jobRid = serverJobRid;
}

QList<QByteArray> PlotServiceTestServer::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

int PlotServiceTestServer::connectionCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connections;
}

int PlotServiceTestServer::closedCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_closed;
}

bool PlotServiceTestServer::waitForRequests(int count, int timeoutMs) const
{
    QElapsedTimer timer;
    timer.start();
    // Each round takes a copy of the list under the lock, so the server thread can add requests
    // between rounds.
    while (requests().size() < count) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(2);
    }
    return true;
}

void PlotServiceTestServer::run()
{
    std::lock_guard<std::mutex> running(m_runMutex);
    // Created here and not in the constructor, so that the server and its sockets belong to this
    // thread and its event loop serves them.
    QTcpServer server;
    // Port 0 lets the system pick a free port, which keeps parallel test programs from colliding.
    m_listening = server.listen(QHostAddress::LocalHost, 0);
    m_port = server.serverPort();
    // Set after a failure too, or startListening() would wait forever.
    m_ready.set_value();
    if (!m_listening)
        return;
    QObject::connect(&server, &QTcpServer::newConnection, [this, &server]() {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                ++m_connections;
            }
            serve(socket);
        }
    });
    exec();
}

void PlotServiceTestServer::serve(QTcpSocket* socket)
{
    // Each connection keeps its own session flag and byte buffer.
    auto session = std::make_shared<bool>(false);
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, session, buffer]() {
        *buffer += socket->readAll();
        // TCP may deliver a request in pieces, so nothing is handled until the terminator has
        // arrived.
        if (!buffer->endsWith(kTerminator))
            return;
        buffer->chop(int(qstrlen(kTerminator)));
        const QByteArray request = *buffer;
        buffer->clear();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests << request;
        }
        const QByteArray reply = answer(request, *session);
        // Tests for null, not empty: a scripted empty but non-null text is still sent, as a bare
        // terminator, while a null one leaves the request unanswered.
        if (!reply.isNull())
            send(socket, reply);
    });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket]() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_closed;
        }
        // Deletion is deferred because the socket is still emitting this signal.
        socket->deleteLater();
    });
}

QByteArray PlotServiceTestServer::answer(const QByteArray& request, bool& session)
{
    const int colon = request.indexOf(':');
    const QByteArray word = colon < 0 ? request : request.left(colon);
    std::lock_guard<std::mutex> lock(m_mutex);
    // A scripted reply comes before all session handling, so scripting INIT_SESSION leaves the
    // session flag as it was.
    if (m_replies.contains(QString::fromUtf8(word)))
        return m_replies.value(QString::fromUtf8(word));
    if (word == "INIT_SESSION") {
        const QByteArray hash = between(request, "<passwordHash>", "</passwordHash>");
        const QByteArray expected =
            QCryptographicHash::hash(m_password.toUtf8(), QCryptographicHash::Md5).toHex();
        // With no password set, any hash is accepted; otherwise it must be the MD5 of the UTF-8
        // password in lower-case hex.
        const bool ok = m_password.isEmpty() || hash == expected;
        // A second INIT_SESSION on an open session is answered INVALID_REQUEST and also closes the
        // session, so a third one opens it again. A wrong password closes it as well.
        session = ok && !session;
        const QByteArray result = ok ? (session ? "OK" : "INVALID_REQUEST") : "AUTH_FAILED";
        return "INIT_SESSION_RET:<initSessionRet><result>" + result + "</result></initSessionRet>";
    }
    if (word == "QUERY_DEVICE_LIST") {
        if (!session)
            return "QUERY_DEVICE_RET:<queryDeviceListRet><result>INVALID_REQUEST</result><deviceList/>"
                   "</queryDeviceListRet>";
        return kExampleDeviceListReply;
    }
    // Something must follow the colon: "ADD_PLOT_JOB:" alone falls through to the plain
    // INVALID_REQUEST below.
    if (word == "ADD_PLOT_JOB" && colon > 0 && colon < request.size() - 1) {
        const QByteArray result = session ? m_jobResult.toUtf8() : QByteArray("INVALID_REQUEST");
        // The job number is sent only with an OK result in an open session; otherwise it is 0.
        const QByteArray rid = QByteArray::number(session && m_jobResult == QLatin1String("OK") ? m_jobRid : 0);
        return "ADD_PLOT_JOB_RET:<addPlotJobRet><result>" + result + "</result><serverJobRID>" + rid
            + "</serverJobRID></addPlotJobRet>";
    }
    return "INVALID_REQUEST";
}

void PlotServiceTestServer::send(QTcpSocket* socket, const QByteArray& text)
{
    Delivery delivery;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Copied so that the lock is not held during a slow delivery, which would block the test's
        // own calls.
        delivery = m_delivery;
    }
    switch (delivery) {
    case Silent:
        return;
    case Whole:
        socket->write(text + kTerminator);
        return;
    case ByteByByte: {
        const QByteArray bytes = text + kTerminator;
        for (char c : bytes) {
            socket->write(&c, 1);
            socket->flush();
            // Pushing out each byte before writing the next makes it likely that the client gets
            // the reply in many small reads. This blocks the server's thread meanwhile.
            socket->waitForBytesWritten(1000);
        }
        return;
    }
    case Trickle: {
        // The timer is a child of the socket, so it goes when the connection does. Between bytes
        // the event loop is free for other connections.
        auto* timer = new QTimer(socket);
        auto left = std::make_shared<QByteArray>(text + kTerminator);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, left]() {
            socket->write(left->left(1));
            left->remove(0, 1);
            if (left->isEmpty())
                timer->stop();
        });
        timer->start(kTrickleMs);
        return;
    }
    case Unterminated:
        socket->write(text);
        socket->flush();
        // Pending data is still written before the close, so the client gets the whole text and
        // then the end of the connection, with no terminator.
        socket->disconnectFromHost();
        return;
    }
}

} // namespace ZanTest
