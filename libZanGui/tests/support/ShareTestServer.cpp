/*
 * A single background thread accepts a connection and serves it to its end before it takes the
 * next. Received bytes gather in a buffer, are cut into length-prefixed frames and reach
 * handleFrame, which answers a setup request with a key agreement and other requests from the
 * script or, once that is used up, with defaults. The settings, the script, the record of frames
 * and the key are shared with the test's thread under m_mutex. That mutex is not recursive and
 * sendFrame takes it too, so it must be released before a reply is sent.
 */
#include "ShareTestServer.h"

#include "OpenSslBlowFish.h"

#include "service/ShareServiceConstants.h"

#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>

using namespace ZanSystem::ShareService;

namespace {

const int kPollMs = 10; // ms between looks at the stop flag

} // namespace

bool ShareTestServer::writeAll(int fd, const QByteArray& data)
{
    qint64 done = 0;
    while (done < data.size()) {
        // send may take only part of the data, so the loop goes on from `done`. MSG_NOSIGNAL turns
        // a write to a closed peer into an error return; otherwise SIGPIPE could end the whole
        // test process.
        const ssize_t n = ::send(fd, data.constData() + done, size_t(data.size() - done), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QByteArray ShareTestServer::framed(const QByteArray& body)
{
    // The length counts the body alone, not its own four bytes: "hello" becomes 00 00 00 05 and
    // then the five letters, nine bytes in all.
    char head[4];
    qToBigEndian<quint32>(quint32(body.size()), head);
    return QByteArray(head, 4) + body;
}

bool ShareTestServer::takeFrame(QByteArray& buffer, QByteArray* body)
{
    if (buffer.size() < 4)
        return false;
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    // The check above keeps this subtraction from wrapping. With 9 bytes buffered and a length of
    // 5, 5 < 5 is false, so the frame is complete; with 8 bytes the buffer stays untouched until
    // more arrives.
    if (quint32(buffer.size() - 4) < length)
        return false;
    *body = buffer.mid(4, int(length));
    buffer.remove(0, int(length) + 4);
    return true;
}

int ShareTestServer::listenOnLoopback(quint16& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd, 16);
    // Port 0 left the choice to the system, so the real number has to be read back from the bound
    // socket.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

QByteArray ShareTestServer::keyAnswer(const QByteArray& body, QByteArray& key)
{
    const int at = body.indexOf("{X: ") + 4;
    const quint64 theirs = body.mid(at, body.indexOf(',', at) - at).toULongLong();
    std::mt19937_64 rng(std::random_device{}());
    // The remainder lies in 0 to kModulus - 4, so the secret lies in 2 to kModulus - 2, which
    // leaves out the trivial exponents 0 and 1.
    const quint64 secret = 2 + rng() % (kModulus - 3);
    const quint64 ours = powMod(kGenerator, secret, kModulus);
    const QByteArray shared = QByteArray::number(powMod(theirs, secret, kModulus));
    // The key is the shared number in decimal digits, filled up with '0' to a multiple of
    // kKeyBlock. A length that already fits gets a whole further block: if the block were 8, 5
    // digits would get 3 zeros and 8 digits would get 8.
    key = shared + QByteArray(kKeyBlock - shared.size() % kKeyBlock, '0');
    return "{Y: " + QByteArray::number(ours) + ", }";
}

quint64 ShareTestServer::powMod(quint64 base, quint64 exponent, quint64 modulus)
{
    // Square and multiply, from the lowest exponent bit up; 128 bits hold the product of two
    // 64-bit factors. For 3^5 mod 7 the result goes 1, 3, 3, 5 while b goes 3, 2, 4, 2.
    unsigned __int128 result = 1;
    unsigned __int128 b = base % modulus;
    while (exponent) {
        if (exponent & 1)
            result = result * b % modulus;
        b = b * b % modulus;
        exponent >>= 1;
    }
    return quint64(result);
}

ShareTestServer::ShareTestServer()
{
    // Listening starts before the thread does, so the port is known and clients can connect as
    // soon as the constructor returns.
    m_listen = listenOnLoopback(m_port);
    m_thread = std::thread([this] { run(); });
}

ShareTestServer::~ShareTestServer()
{
    m_stop = true;
    // The thread polls m_listen until it sees the flag, so the socket may be closed only after the
    // join.
    m_thread.join();
    ::close(m_listen);
}

void ShareTestServer::setGreeting(Greeting greeting)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_greeting = greeting;
}

void ShareTestServer::setKeyReply(const QByteArray& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_keyReply = text;
    // A flag of its own lets an empty text count as a reply too.
    m_keyReplySet = true;
}

void ShareTestServer::script(const QList<Action>& actions)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_script = actions;
}

void ShareTestServer::setAcknowledgeAll(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_acknowledgeAll = on;
}

QList<ShareTestServer::Frame> ShareTestServer::frames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames;
}

QList<QByteArray> ShareTestServer::plainTexts() const
{
    QList<QByteArray> texts;
    // frames() locks and returns a copy, so this method must not hold the mutex itself.
    for (const Frame& f : frames())
        texts.append(f.plain);
    return texts;
}

QByteArray ShareTestServer::key() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_key;
}

int ShareTestServer::connections() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connections;
}

void ShareTestServer::run()
{
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        // The timeout brings the loop back to the stop flag; a bare accept could block for good
        // and hang the destructor's join.
        if (::poll(&p, 1, kPollMs) <= 0)
            continue;
        const int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            continue;
        serve(fd);
        ::close(fd);
    }
}

void ShareTestServer::serve(int fd)
{
    Greeting greeting;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_connections;
        greeting = m_greeting;
        // A key belongs to one connection. It stays readable through key() after the client has
        // gone, until the next one is accepted.
        m_key.clear();
    }
    switch (greeting) {
    case Greeting::Close:
        return;
    case Greeting::Error:
        writeAll(fd, framed("_err://zan/busy: try again later"));
        break;
    case Greeting::Normal:
        writeAll(fd, framed("hello"));
        break;
    case Greeting::Silent:
        break;
    }

    QByteArray buffer;
    while (!m_stop) {
        pollfd p{fd, POLLIN, 0};
        // A new client ends this one: the tests connect one at a time.
        pollfd l{m_listen, POLLIN, 0};
        if (::poll(&l, 1, 0) > 0)
            return;
        if (::poll(&p, 1, kPollMs) <= 0)
            continue;
        char chunk[65536];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return;
        buffer.append(chunk, int(n));
        QByteArray body;
        // One read may bring several frames or only part of one; an incomplete rest stays in the
        // buffer for the next read.
        while (takeFrame(buffer, &body)) {
            if (!handleFrame(fd, body))
                return;
        }
    }
}

bool ShareTestServer::handleFrame(int fd, const QByteArray& body)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    Frame frame;
    frame.body = body;
    if (body.startsWith("_ssn:///setup?")) {
        frame.plain = body;
        m_frames.append(frame);
        // With a replaced answer the key stays empty, so later frames are recorded as plain and
        // replies go out unencrypted.
        m_key.clear();
        if (m_keyReplySet) {
            const QByteArray text = m_keyReply;
            lock.unlock();
            sendFrame(fd, text, false);
            return true;
        }
        QByteArray key;
        const QByteArray answer = keyAnswer(body, key);
        m_key = key;
        lock.unlock();
        sendFrame(fd, answer, false);
        return true;
    }
    // This comes after the setup branch, so keys are still agreed in this mode, but before any
    // decryption or recording.
    if (m_acknowledgeAll) {
        lock.unlock();
        sendFrame(fd, kSessionMarker, true);
        return true;
    }
    frame.encrypted = !m_key.isEmpty();
    // Undoes sendFrame in reverse order, cipher first and then compression. In counter mode the
    // same call encrypts and decrypts.
    frame.plain = frame.encrypted ? qUncompress(OpenSslBlowFish::ctr(body, m_key)) : body;
    m_frames.append(frame);

    Action action;
    // Each frame uses up one scripted action. Among the defaults the continuation test comes
    // first, so a piece that happens to contain "/login?" is acknowledged and not given a token.
    if (!m_script.isEmpty()) {
        action = m_script.takeFirst();
    } else if (frame.plain.startsWith(kContinuation)) {
        action = reply(kSessionMarker);
    } else if (frame.plain.contains("/login?")) {
        action = reply("zan:///?\"T0K3N\"");
    } else {
        action = reply("zan:///?{ok: true, }");
    }
    lock.unlock();

    switch (action.kind) {
    case Action::Reply:
        sendFrame(fd, action.text, true);
        return true;
    case Action::Raw:
        writeAll(fd, framed(action.text));
        return true;
    case Action::Bytes:
        writeAll(fd, action.text);
        return true;
    case Action::Silence:
        return true;
    case Action::Close:
        return false;
    case Action::Reset: {
        // Closed with a reset instead of an orderly end.
        const linger abort{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        // The reset goes out when run() closes the socket after this return.
        return false;
    }
    case Action::LyingLength: {
        char head[4];
        // For the 5 bytes of "short" the header announces 105, and the connection stays open, so
        // the client is left waiting for the other 100.
        qToBigEndian<quint32>(quint32(action.text.size() + 100), head);
        writeAll(fd, QByteArray(head, 4) + action.text);
        return true;
    }
    }
    return true;
}

void ShareTestServer::sendFrame(int fd, const QByteArray& body, bool encrypt)
{
    const QByteArray key = this->key();
    if (encrypt && !key.isEmpty())
        writeAll(fd, framed(OpenSslBlowFish::ctr(qCompress(body, -1), key)));
    else
        writeAll(fd, framed(body));
}
