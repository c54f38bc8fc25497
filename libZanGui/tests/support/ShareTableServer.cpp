/*
 * Serves the share protocol from tables in memory, so that client code can be tested over a real
 * socket. One thread accepts connections on the loopback interface and starts a further thread for
 * each. There serve() cuts the stream into frames, deciphers them once a key is agreed, joins a
 * request that came in pieces and passes it to answer(), which reads or changes the tables. The
 * reply goes back in one frame, or in pieces if a test asked for that. Tests fill and read the
 * tables from their own thread, so one mutex guards tables, logs and counters.
 */
#include "ShareTableServer.h"

#include "OpenSslBlowFish.h"
#include "ShareTestServer.h"

#include "service/ShareServiceConstants.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>


using namespace ZanSystem::ShareService;

namespace {

const int kPollMs = 10; // ms between looks at the stop flag

void sendFrame(int fd, const QByteArray& body)
{
    ShareTestServer::writeAll(fd, ShareTestServer::framed(body));
}

// The request parameters "{key: value, }" with texts decoded; scanned by
// hand, since a value may be megabytes long.
QMap<QString, QString> parameters(const QByteArray& text)
{
    QMap<QString, QString> result;
    int i = 0;
    const int n = text.size();
    auto isName = [](char c) { return std::isalnum(uchar(c)) || c == '_'; };
    while (i < n) {
        // Skips braces, commas and spaces up to the next name.
        while (i < n && !isName(text.at(i)))
            ++i;
        const int nameStart = i;
        while (i < n && isName(text.at(i)))
            ++i;
        const QByteArray name = text.mid(nameStart, i - nameStart);
        // A word without ": " after it is no parameter name; the scan goes on behind it.
        if (!text.mid(i).startsWith(": "))
            continue;
        i += 2;
        const int valueStart = i;
        if (i < n && text.at(i) == '"') {
            // A backslash takes the next character with it, so an escaped quote does not end the
            // value.
            for (++i; i < n && text.at(i) != '"'; ++i)
                if (text.at(i) == '\\')
                    ++i;
            ++i;
            // Put into an array because a JSON document needs an array or object at the top; the
            // parser then resolves the escapes. A value that does not parse becomes an empty text.
            const QByteArray quoted = text.mid(valueStart, i - valueStart);
            result.insert(QString::fromUtf8(name),
                          QJsonDocument::fromJson("[" + quoted + "]").array().at(0).toString());
        } else {
            // A bare value ends at a comma, a closing brace or white space: "{id: 5, }" gives "5"
            // for id.
            while (i < n && text.at(i) != ',' && text.at(i) != '}' && !std::isspace(uchar(text.at(i))))
                ++i;
            result.insert(QString::fromUtf8(name), QString::fromUtf8(text.mid(valueStart, i - valueStart)));
        }
    }
    return result;
}

// The server's JSON dialect: bare member names, a comma after every entry.
QByteArray dialect(const QJsonValue& value)
{
    // Works down recursively: an object with a = 1 and b = [2] becomes "{a: 1, b: [2, ], }".
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        QByteArray text = "{";
        for (auto it = object.begin(); it != object.end(); ++it)
            text += it.key().toUtf8() + ": " + dialect(it.value()) + ", ";
        return text + "}";
    }
    if (value.isArray()) {
        QByteArray text = "[";
        for (const QJsonValue& element : value.toArray())
            text += dialect(element) + ", ";
        return text + "]";
    }
    // A single value cannot be a JSON document, so it is written as an array of one element and
    // the two brackets are cut off.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

QByteArray ok(const QJsonValue& value)
{
    return "zan:///?" + dialect(value);
}

// The reason follows the error marker, so a client can show it to the user.
QByteArray refused(const char* why)
{
    return QByteArray(kErrorMarker) + "refused: " + why;
}

} // namespace

ShareTableServer::ShareTableServer()
{
    // The socket listens and m_port is set before the thread starts, so a client may connect as
    // soon as the constructor returns.
    m_listen = ShareTestServer::listenOnLoopback(m_port);
    m_thread = std::thread([this] { run(); });
}

// The accepting thread is joined first, since it is the one that appends to m_clients; after that
// the list can be walked without a lock. Each thread sees the flag after one poll of at most 10
// ms, or after the request it is working on.
ShareTableServer::~ShareTableServer()
{
    m_stop = true;
    m_thread.join();
    for (std::thread& t : m_clients)
        t.join();
    ::close(m_listen);
}

// An id already in use is replaced. The same name may stand under several ids with different
// passwords, as a login compares both.
void ShareTableServer::addUser(int id, const QString& name, const QString& password, const QStringList& shares)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_users.insert(id, {name, password, shares});
}

void ShareTableServer::addShare(const QString& name, const QString& display)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shares.insert(name, display);
}

void ShareTableServer::addStore(const QString& share, int uuid, const QString& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stores[share].append(qMakePair(uuid, name));
}

void ShareTableServer::addWork(const Work& work)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_works.append(work);
}

// The text is sent as it is for each later request of this command, before any check of token or
// parameters. The request is still logged.
void ShareTableServer::setReply(const QString& command, const QByteArray& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_replies.insert(command, text);
}

void ShareTableServer::setUserLookupFails(int id, bool fails)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (fails)
        m_failingIds.insert(id);
    else
        m_failingIds.remove(id);
}

// Returns a copy of the first match, which later requests do not change, or a default Work when
// the uuid is unknown.
ShareTableServer::Work ShareTableServer::work(const QString& uuid) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Work& w : m_works)
        if (w.uuid == uuid)
            return w;
    return Work();
}

QStringList ShareTableServer::commands() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_commands;
}

int ShareTableServer::count(const QString& command) const
{
    // Takes no lock here: commands() locks the mutex itself, and a std::mutex must not be locked
    // twice by one thread.
    return commands().count(command);
}

bool ShareTableServer::sawPlainFrame() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sawPlain;
}

// Logins are kept as "user@share", so "ann@north" yields "north" for ann. Refused logins are not
// in the list, and a repeated login appears again.
QStringList ShareTableServer::loginsOf(const QString& user) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QStringList shares;
    for (const QString& login : m_logins)
        if (login.section(QLatin1Char('@'), 0, 0) == user)
            shares << login.section(QLatin1Char('@'), 1);
    return shares;
}

// Zero or less sends replies whole. The size is read when a reply is split, so a reply already
// under way keeps its pieces.
void ShareTableServer::setReplyPieceSize(int bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_replyPieceSize = bytes;
}

// Counts the pieces marked as continuation; the final one, with the start of the request, is not
// included.
int ShareTableServer::requestPieces() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requestPieces;
}

// Pieces are counted when a reply is split, even if the client never asks for all of them. Replies
// sent whole while no size is set add nothing.
int ShareTableServer::replyPieces() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_replyPieces;
}

// Shuts the connections down without closing them: recv() in serve() then returns 0, and the
// thread closes its own descriptor.
void ShareTableServer::closeConnections()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const int fd : m_open)
        ::shutdown(fd, SHUT_RDWR);
}

void ShareTableServer::run()
{
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        // Timeout and error alike lead back to the stop flag.
        if (::poll(&p, 1, kPollMs) <= 0)
            continue;
        const int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            continue;
        {
            // Entered before the thread starts, so the thread's own removal cannot come first.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open.insert(fd);
        }
        m_clients.emplace_back([this, fd] {
            serve(fd);
            {
                // Removed before the close: once closed, the number may be given to a new
                // connection, which closeConnections() would then hit by mistake.
                std::lock_guard<std::mutex> lock(m_mutex);
                m_open.remove(fd);
            }
            ::close(fd);
        });
    }
}

QList<QByteArray> ShareTableServer::replyInPieces(const QByteArray& reply)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_replyPieceSize <= 0)
        return {reply};
    // From the end towards the start, each but the one with the start marked.
    QList<QByteArray> pieces;
    // With size 3, "abcdefgh" gives marked "fgh", marked "cde", then plain "ab". The loop runs at
    // least once, so even an empty reply yields one piece and the caller may take the first.
    QByteArray remaining = reply;
    do {
        QByteArray piece = remaining.right(m_replyPieceSize);
        remaining.chop(piece.size());
        pieces << (remaining.isEmpty() ? piece : kContinuation + piece);
    } while (!remaining.isEmpty());
    m_replyPieces += pieces.size();
    return pieces;
}

// Runs in the client's own thread until the peer closes, an error occurs or the server stops. Key,
// buffer and pieces are local, so connections do not affect each other.
void ShareTableServer::serve(int fd)
{
    sendFrame(fd, "hello");
    QByteArray key;
    QByteArray buffer;
    // The pieces of a long request so far, and a long reply's pieces still
    // to go, each sent when the client repeats the frame that asked.
    QByteArray requestTail;
    QByteArray askingFrame;
    QList<QByteArray> replyPieces;
    // Compressed first and enciphered second; reading a request undoes this in reverse order.
    // Until a key exists the reply goes out as it is.
    auto send = [&](const QByteArray& reply) {
        sendFrame(fd, key.isEmpty() ? reply : OpenSslBlowFish::ctr(qCompress(reply, -1), key));
    };
    while (!m_stop) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0)
            continue;
        char chunk[65536];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return;
        // One read may hold part of a frame or several frames; the rest stays in the buffer until
        // more arrives.
        buffer.append(chunk, int(n));
        QByteArray body;
        while (ShareTestServer::takeFrame(buffer, &body)) {
            // The key exchange is answered in the clear, past the `send` helper, because the key
            // is just being agreed.
            if (body.startsWith("_ssn:///setup?")) {
                sendFrame(fd, ShareTestServer::keyAnswer(body, key));
                continue;
            }
            // Frames are compared as received. The cipher starts from counter 0 each time, so the
            // same request under the same key has the same bytes, and a repeat asks for the next
            // piece. Once no pieces are left, the same frame is a new request.
            if (!replyPieces.isEmpty() && body == askingFrame) {
                send(replyPieces.takeFirst());
                continue;
            }
            // Any other frame gives up what is left of the previous reply.
            replyPieces.clear();
            if (key.isEmpty()) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_sawPlain = true;
            }
            const QByteArray plain = key.isEmpty() ? body : qUncompress(OpenSslBlowFish::ctr(body, key));
            if (plain.startsWith(kContinuation)) {
                // Pieces come from the end towards the start, so each goes in front of those
                // before it: "fgh", then "cde", make "cdefgh". The unmarked piece "ab" is put in
                // front below and completes the request.
                requestTail.prepend(plain.mid(int(qstrlen(kContinuation))));
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    ++m_requestPieces;
                }
                // Each piece needs a reply of its own, here the bare session marker.
                send(kSessionMarker);
                continue;
            }
            const QByteArray request = plain + requestTail;
            requestTail.clear();
            replyPieces = replyInPieces(answer(request));
            askingFrame = body;
            send(replyPieces.takeFirst());
        }
    }
}

// Holds the mutex from start to end, so a request sees and changes the tables as one step. The
// public methods that lock must therefore not be called from here.
QByteArray ShareTableServer::answer(const QByteArray& plain)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int query = plain.indexOf('?');
    const QString address = QString::fromUtf8(plain.left(query));
    const QString command = address.section(QLatin1Char('/'), -1);
    const QMap<QString, QString> params = parameters(plain.mid(query + 1));
    // Logged before any check, so refused and canned requests count too.
    m_commands << command;
    if (m_replies.contains(command))
        return m_replies.value(command);

    // The pointer leads into m_users and is good while the lock is held and the table stays
    // unchanged.
    auto userOf = [this](const QString& name, const QString& password) -> const User* {
        for (const User& u : m_users)
            if (u.name == name && u.password == password)
                return &u;
        return nullptr;
    };
    if (command == QLatin1String("login")) {
        const User* user = userOf(params.value(QStringLiteral("username")), params.value(QStringLiteral("password")));
        const QString share = params.value(QStringLiteral("shr_name"));
        // An unknown user and one without access to the share get the same refusal.
        if (!user || !user->shares.contains(share))
            return refused("wrong user name or password");
        const QString token = QStringLiteral("T%1").arg(m_nextToken++);
        // The token is tied to one share; several may be valid at once, also for the same user.
        m_tokens.insert(token, qMakePair(user->name, share));
        m_logins << user->name + QLatin1Char('@') + share;
        return "zan:///?\"" + token.toUtf8() + "\"";
    }
    if (command == QLatin1String("shares")) {
        const User* user = userOf(params.value(QStringLiteral("username")), params.value(QStringLiteral("password")));
        if (!user)
            return refused("wrong user name or password");
        QJsonObject shares;
        for (const QString& s : user->shares)
            shares.insert(s, m_shares.value(s));
        return ok(shares);
    }
    // Everything else needs the token of a login to that share.
    const QString session = address.mid(int(qstrlen("zan://")));
    const QString token = session.section(QLatin1Char('@'), 0, 0);
    const QString share = session.section(QLatin1Char('@'), 1).section(QLatin1Char('/'), 0, 0);
    // A token from a login to "north" is refused for any other share.
    if (!m_tokens.contains(token) || m_tokens.value(token).second != share)
        return refused("not logged in");
    if (command == QLatin1String("logout")) {
        m_tokens.remove(token);
        return ok(QJsonObject{{QStringLiteral("ok"), true}});
    }
    if (command == QLatin1String("worklist")) {
        const QString path = params.value(QStringLiteral("path"));
        QJsonArray list;
        // A path without a dot is a share and lists its stores; with a dot it names a store and
        // lists its works.
        if (!path.contains(QLatin1Char('.'))) {
            for (const auto& store : m_stores.value(path))
                list.append(QJsonObject{{QStringLiteral("name"), store.second}, {QStringLiteral("uuid"), store.first}});
            return ok(list);
        }
        for (const Work& w : m_works) {
            if (w.store != path)
                continue;
            QJsonObject o{{QStringLiteral("name"), w.name},        {QStringLiteral("uuid"), w.uuid},
                          {QStringLiteral("is_locked"), w.locked}, {QStringLiteral("owner"), w.owner},
                          {QStringLiteral("modified_by"), w.modifiedBy}, {QStringLiteral("created"), w.created},
                          {QStringLiteral("modified"), w.modified}};
            if (!w.type.isEmpty())
                o.insert(QStringLiteral("type"), w.type);
            list.append(o);
        }
        return ok(list);
    }
    if (command == QLatin1String("plotterjob"))
        return ok(QJsonObject{{QStringLiteral("ok"), !params.value(QStringLiteral("plotter")).isEmpty()}});
    if (command == QLatin1String("username")) {
        const int id = params.value(QStringLiteral("id")).toInt();
        // An id marked as failing is refused even though the user exists. Text that is no number
        // reads as id 0.
        if (m_failingIds.contains(id) || !m_users.contains(id))
            return refused("no such user");
        return ok(QJsonObject{{QStringLiteral("name"), m_users.value(id).name}});
    }
    if (command == QLatin1String("creatework")) {
        // Fields not set here keep the defaults of Work. The client gets the new uuid, made from a
        // running number, and can use it with "get" and "put".
        Work w;
        w.uuid = QStringLiteral("new%1").arg(m_nextWork++);
        w.store = params.value(QStringLiteral("path"));
        w.type = params.value(QStringLiteral("type"));
        w.name = params.value(QStringLiteral("name"));
        m_works.append(w);
        return ok(QJsonObject{{QStringLiteral("wrk_uuid"), w.uuid}});
    }
    const QString uuid = params.value(QStringLiteral("uuid"));
    for (Work& w : m_works) {
        // The dot is part of the comparison, so share "north" does not reach a store of "north2".
        // A work of another share is passed over as if it did not exist.
        if (w.uuid != uuid || !w.store.startsWith(share + QLatin1Char('.')))
            continue;
        if (command == QLatin1String("unlock")) {
            w.locked = false;
            return ok(QJsonObject{{QStringLiteral("ok"), true}});
        }
        if (command == QLatin1String("get"))
            return ok(QJsonObject{{QStringLiteral("workname"), w.name}, {QStringLiteral("workdata"), w.data}});
        if (command == QLatin1String("put")) {
            // The content arrives as Base64 and is kept as text, so a later "get" returns it
            // decoded.
            w.data = QString::fromUtf8(QByteArray::fromBase64(params.value(QStringLiteral("content")).toLatin1()));
            return ok(QJsonObject{{QStringLiteral("ok"), true}});
        }
    }
    // Reached for an unknown uuid, a work of another share and a command that no branch handles.
    return refused("no such work");
}
