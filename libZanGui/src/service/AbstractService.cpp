/*
 * Runs a session with the share server: it connects, agrees a key by Diffie-Hellman, logs in for a
 * token and sends commands under both. Requests from call and logout pass through sendService,
 * which builds the address, and then sendReqToServer, which cuts, packs and frames the bytes.
 * Errors travel as ordinary byte arrays holding kErrorMarker, so callers test the content of a
 * reply. The address, token, credentials and session key are shared state: a new connection drops
 * the key, while the token stays until logout.
 */
#include "AbstractService.h"

#include "BigIntegerAlgorithms.h"
#include "BigIntegerUtils.h"
#include "BlowFish.h"
#include "ShareServiceConstants.h"
#include "AbstractRequestImpl.h"
#include "SymRequest.h"

#include "Json/xjsonarray.h"
#include "Json/xjsondocument.h"

#include <QMessageBox>
#include <QRandomGenerator>
#include <QSettings>
#include <QStringList>
#include <QWidget>
#include <QtEndian>

#include <algorithm>
#include <cctype>
#include <string>

namespace ZanSystem {

using namespace ShareService;

namespace {

const char kSettingsOrganisation[] = "personal";
const char kServerKey[] = "share/server";
const char kLogoutCommand[] = "logout";
const char kScheme[] = "zan://";

// The text as the JSON writer puts a string, quotation marks included.
QString jsonString(const QString& text)
{
    // The text is wrapped in an array because the writer takes documents, not bare strings. The
    // first and last quotation marks are the string's own; any inside the text are escaped and lie
    // between them.
    XJsonArray array;
    array.append(XJsonValue(text));
    const QString json = QString::fromUtf8(XJsonDocument(array).toJson(XJsonDocument::Compact));
    const int first = json.indexOf(QLatin1Char('"'));
    const int last = json.lastIndexOf(QLatin1Char('"'));
    return json.mid(first, last - first + 1);
}

bool isDecimal(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

BigUnsigned bigOf(quint64 value)
{
    // Goes through decimal text because unsigned long, which BigUnsigned also accepts, has only 32
    // bits on some platforms and would cut the value.
    return stringToBigUnsigned(std::to_string(value));
}

} // namespace

AbstractService::AbstractService(QWidget* parent)
    : m_request(new SymRequest(SymRequest::Tcp))
    , m_keyExchange(true)
    , m_modulus(kModulus)
    , m_parent(parent)
    , m_chunkSize(kChunkSize)
{
}

AbstractService::~AbstractService()
{
    // The link is closed before the transport object, which this class owns, is deleted.
    m_request->disconnectTo();
    delete m_request;
}

SymRequest* AbstractService::request() const
{
    return m_request;
}

QByteArray AbstractService::sessionKey() const
{
    return m_sessionKey;
}

QByteArray AbstractService::errorText(const QString& reason)
{
    return QByteArray(kErrorMarker) + reason.toUtf8();
}

bool AbstractService::isAddressSafe(const QString& text)
{
    // These characters separate the parts of a request address, so a name holding one could shift
    // the parts. Empty text passes, which sendService needs before a login.
    static const QString reserved = QStringLiteral("/?@:");
    for (const QChar c : text) {
        if (reserved.contains(c) || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QString AbstractService::serverAddress(const char* host, const char* port) const
{
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(kSettingsOrganisation));
    // A server stored in the user's settings replaces both arguments, host and port together.
    if (settings.contains(QLatin1String(kServerKey)))
        return settings.value(QLatin1String(kServerKey)).toString();
    return QStringLiteral("%1:%2").arg(QString::fromLatin1(host), QString::fromLatin1(port));
}

QByteArray AbstractService::connect(const char* host, const char* port)
{
    return connectAddress(serverAddress(host, port));
}

bool AbstractService::isConnected() const
{
    return m_request->isConnected();
}

QByteArray AbstractService::connectAddress(const QString& address)
{
    // Stored before any check, so reconnectIfClosed can try the same address again after a failed
    // attempt.
    m_address = address;
    // A key belongs to one connection.
    m_sessionKey.clear();
    const QStringList parts = address.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    // Exactly one colon is accepted; an IPv6 literal, with colons of its own, is refused.
    if (parts.size() != 2) {
        const QByteArray error = errorText(tr("Invalid share server address"));
        showErrorNotice(error);
        return error;
    }
    const QByteArray answer = m_request->connectTo(parts.at(0).toLatin1().constData(), parts.at(1).toLatin1().constData());
    if (answer.contains(kErrorMarker)) {
        showErrorNotice(answer);
        return answer;
    }
    // A session without an agreed key is no session.
    const QByteArray agreement = setup();
    if (!agreement.isEmpty()) {
        showErrorNotice(agreement);
        return agreement;
    }
    return answer;
}

// Leaves the address, token and credentials in place, so the next sendService connects again by
// itself.
QByteArray AbstractService::disconnect()
{
    const QByteArray answer = m_request->disconnectTo();
    if (answer.contains(kErrorMarker))
        showErrorNotice(answer);
    return answer;
}

const char* AbstractService::host() const
{
    return m_request->impl()->host();
}

const char* AbstractService::port() const
{
    return m_request->impl()->port();
}

QByteArray AbstractService::sessionKeyFromSecret(const QByteArray& decimal)
{
    // A full block is added when the length already fits: with blocks of 8, five digits get three
    // zeros and eight digits get eight more.
    return decimal + QByteArray(kKeyBlock - decimal.size() % kKeyBlock, '0');
}

QByteArray AbstractService::setup()
{
    // Success without a key: before a share name is known the connection stands, and call or login
    // has to deal with the missing key.
    if (m_authInfo.domain.isEmpty() || !m_keyExchange)
        return QByteArray();
    return agreeKey();
}

QByteArray AbstractService::agreeKey()
{
    m_sessionKey.clear();
    if (!isAddressSafe(m_authInfo.domain))
        return errorText(tr("Invalid share name"));

    const BigUnsigned modulus = bigOf(m_modulus);
    quint64 exponent = 0;
    // Draws again until the value lies in 2 to m - 2. Reducing a larger draw by the modulus
    // instead would favour some exponents.
    do {
        exponent = QRandomGenerator::system()->generate64();
    } while (exponent < 2 || exponent > m_modulus - 2);
    const BigUnsigned secret = bigOf(exponent);
    // Small numbers show the exchange: with generator 5, modulus 23 and secret 6 we send 5^6 mod
    // 23 = 8. If the server answers 19, the shared value is 19^6 mod 23 = 2, and the key is "2"
    // padded with zeros.
    const BigUnsigned ours = modexp(BigInteger(bigOf(kGenerator)), secret, modulus);

    // Both values go into one arg() call, which replaces the place markers in a single pass; a
    // "%1" inside the share name is therefore left as text.
    const QByteArray text = QString::fromLatin1(kSetupTemplate)
                                .arg(QString::fromStdString(bigUnsignedToString(ours)), jsonString(m_authInfo.domain))
                                .toUtf8();
    // Sent with an empty key, hence uncompressed and unencrypted: no common key exists yet.
    const QByteArray reply = sendReqToServer(text, QByteArray(), m_chunkSize);
    if (reply.contains(kErrorMarker))
        return reply;

    const std::string theirsText = SymRequest::GetMidData(reply.toStdString(), kServerValueBegin, kServerValueEnd);
    // The value comes from the network, so it must be all digits before it is parsed as a number.
    if (!isDecimal(theirsText))
        return errorText(tr("The share server sent no key value"));
    const BigUnsigned theirs = stringToBigUnsigned(theirsText);
    // 0, 1 and m - 1 would fix the key whatever our secret is.
    if (!(BigUnsigned(1UL) < theirs && theirs < modulus - BigUnsigned(1UL)))
        return errorText(tr("The share server sent an invalid key value"));

    const BigUnsigned shared = modexp(BigInteger(theirs), secret, modulus);
    m_sessionKey = sessionKeyFromSecret(QByteArray::fromStdString(bigUnsignedToString(shared)));
    return QByteArray();
}

// Returns the server's reply on success and an empty array otherwise, having shown a notice for an
// error. The credentials are stored first because setup reads the share name from them.
QByteArray AbstractService::login(const QString& user, const QString& pwd, const QString& domain)
{
    m_authInfo.user = user;
    m_authInfo.password = pwd;
    m_authInfo.domain = domain;

    const QByteArray agreement = setup();
    if (!agreement.isEmpty()) {
        showErrorNotice(agreement);
        return QByteArray();
    }
    // With a token already held no login request is sent; logout clears the token.
    if (!m_token.isEmpty())
        return QByteArray();
    // The password never travels without the session key.
    if (m_sessionKey.isEmpty()) {
        showErrorNotice(errorText(tr("No session key was agreed with the share server")));
        return QByteArray();
    }

    // One arg() call for all four values, so that a password containing "%1" is not taken for a
    // place marker.
    const QByteArray text = QString::fromLatin1(kLoginTemplate)
                                .arg(domain, jsonString(user), jsonString(pwd), jsonString(domain))
                                .toUtf8();
    const QByteArray reply = sendReqToServer(text, m_sessionKey, m_chunkSize);
    if (reply.contains(kErrorMarker)) {
        showErrorNotice(reply);
        return QByteArray();
    }

    QByteArray token;
    // The token lies between a fixed head and tail. The size test asks for at least one byte
    // between them, which keeps the length given to mid() positive.
    if (reply.size() >= kTokenHead + kTokenTail + 1)
        token = reply.mid(kTokenHead, reply.size() - kTokenHead - kTokenTail);
    // Anything from the first zero byte on is dropped before the token becomes text.
    const int zero = token.indexOf('\0');
    if (zero >= 0)
        token.truncate(zero);
    const QString tokenText = QString::fromUtf8(token);
    // The token later becomes part of each request address, so it must not contain a separator.
    if (!isAddressSafe(tokenText)) {
        showErrorNotice(errorText(tr("The share server sent an invalid session token")));
        return QByteArray();
    }
    m_token = tokenText;
    return reply;
}

QByteArray AbstractService::logout()
{
    // Must go out before the clearing below, since sendService puts the token and share name into
    // the address. Both are cleared even if the request fails.
    const QByteArray reply = sendService(QLatin1String(kScheme), QLatin1String(kLogoutCommand), QByteArray());
    m_authInfo = AuthInfo();
    m_token.clear();
    return reply;
}

QString AbstractService::token()
{
    return m_token;
}

QByteArray AbstractService::sendService(const QString& scheme, const QString& command, const QByteArray& params)
{
    // Checked before anything is sent, because both names are joined into the address unescaped.
    if (!isAddressSafe(m_token) || !isAddressSafe(m_authInfo.domain))
        return errorText(tr("Invalid share name"));
    const QByteArray answer = reconnectIfClosed();
    if (answer.contains(kErrorMarker))
        return answer;
    // The token is a credential: after a new connection without a share it
    // would otherwise go in the clear.
    if (!m_token.isEmpty() && m_sessionKey.isEmpty()) {
        const QByteArray agreement = agreeKey();
        if (!agreement.isEmpty())
            return agreement;
    }
    QString address = scheme + m_token;
    if (!m_authInfo.domain.isEmpty())
        address += QLatin1Char('@') + m_authInfo.domain;
    address += QLatin1Char('/') + command;
    const QByteArray text = address.toUtf8() + '?' + params;
    return sendReqToServer(text, m_sessionKey, m_chunkSize);
}

QByteArray AbstractService::reconnectIfClosed()
{
    // Empty also comes back when no address has been set, so an empty result does not prove that
    // there is a link.
    if (m_request->isConnected() || m_address.isEmpty())
        return QByteArray();
    return connectAddress(m_address);
}

// The flag is false for an error text and for an empty reply alike; the second member tells them
// apart. Connection and key errors have already been shown when this returns, those of the request
// itself have not.
QPair<bool, QByteArray> AbstractService::call(const QString& command, const QByteArray& params)
{
    const QByteArray answer = reconnectIfClosed();
    if (answer.contains(kErrorMarker))
        return qMakePair(false, answer);
    // Parameters (passwords among them) never travel without a session key;
    // before a share is chosen the key is agreed without one.
    if (m_sessionKey.isEmpty()) {
        const QByteArray agreement = agreeKey();
        if (!agreement.isEmpty() || m_sessionKey.isEmpty()) {
            const QByteArray error = agreement.isEmpty()
                ? errorText(tr("No session key was agreed with the share server"))
                : agreement;
            showErrorNotice(error);
            return qMakePair(false, error);
        }
    }
    const QByteArray reply = sendService(QLatin1String(kScheme), command, params);
    // A refused request is the caller's to report: a list of rows must not
    // bring up a box for each.
    if (reply.isEmpty() || reply.contains(kErrorMarker))
        return qMakePair(false, reply);
    return qMakePair(true, reply);
}

QByteArray AbstractService::params(const QList<QPair<QString, QVariant>>& members)
{
    QString text = QStringLiteral("{");
    for (const auto& member : members) {
        const QVariant& value = member.second;
        // Int, LongLong and Bool go out bare, other types as quoted text: a = 1 and b = "x" give
        // {a: 1, b: "x", }. Keys are written as they are, so they must suit the dialect.
        const bool number = value.type() == QVariant::Int || value.type() == QVariant::LongLong
            || value.type() == QVariant::Bool;
        text += member.first + QStringLiteral(": ") + (number ? value.toString() : jsonString(value.toString()))
            + QStringLiteral(", ");
    }
    return (text + QLatin1Char('}')).toUtf8();
}

QByteArray AbstractService::sendReqToServer(const QByteArray& data, const QByteArray& key, int chunkSize)
{
    const QByteArray continuation(kContinuation);
    if (chunkSize <= 0)
        chunkSize = kChunkSize;
    QByteArray collected;
    QByteArray remaining = data;
    bool more = false;
    // Pieces are cut from the end and sent last part first, with the continuation mark on all but
    // the final one. With a chunk size of 4, "ABCDEFGHIJ" goes out as marked "GHIJ", marked "CDEF"
    // and plain "AB". Empty data still sends one frame.
    do {
        QByteArray piece = remaining.right(chunkSize);
        remaining.chop(piece.size());
        more = !remaining.isEmpty();
        if (more)
            piece.prepend(continuation);
        // Compression has to come before encryption, as encrypted bytes hardly compress. The mark
        // is inside the piece and is packed with it.
        const QByteArray body = key.isEmpty() ? piece : BlowFish::encryptCTR(qCompress(piece, -1), key);
        const QList<QByteArray> frames{AddHeadLen(body)};

        bool repeat = false;
        int emptyPieces = 0;
        // A reply that starts with the continuation mark has more to follow, and the same frames
        // are sent again to fetch it.
        do {
            QByteArray reply = m_request->sendRequest(frames);
            if (!key.isEmpty() && !reply.isEmpty()) {
                // qCompress puts the unpacked size in the first four bytes, big-endian; that is
                // the number tested below.
                const QByteArray plain = BlowFish::decryptCTR(reply, key);
                // A size past the cap is no compressed reply of ours (a plain
                // reply reads as a random one): it cannot be uncompressed, so
                // it is used as it came, and nothing is allocated for it.
                if (plain.size() >= 4 && qFromBigEndian<quint32>(plain.constData()) <= kMaxReplySize) {
                    const QByteArray unpacked = qUncompress(plain);
                    if (!unpacked.isEmpty())
                        reply = unpacked;
                }
            }
            const bool failed = reply.contains(kErrorMarker);
            repeat = !failed && reply.startsWith(continuation);
            // Marks are removed only after repeat has been taken from them.
            reply.replace(continuation, QByteArray());
            const bool addsNothing = reply.isEmpty() || reply == kSessionMarker;
            // Reply pieces also arrive last part first, so each goes in front of those before it.
            if (!addsNothing)
                collected.prepend(reply);
            // The error text is already part of collected, where callers look for the marker;
            // pieces not yet sent are dropped.
            if (failed)
                return collected;
            if (quint64(collected.size()) > kMaxReplySize)
                return errorText(tr("The share server's reply is too large"));
            // Pieces without data never reach the size cap: a server that
            // sends only those would be asked for ever.
            emptyPieces = addsNothing ? emptyPieces + 1 : 0;
            // The count starts anew with each piece that brings data and with each request piece
            // sent.
            if (repeat && emptyPieces >= kMaxEmptyReplyPieces)
                return errorText(tr("The share server sends reply pieces without data"));
        } while (repeat);
    } while (more);
    return collected;
}

QString AbstractService::errorNoticeText(const QByteArray& reply)
{
    QString text = QString::fromLocal8Bit(reply);
    text.remove(QLatin1String(kErrorMarker));
    text.remove(QLatin1String(kSessionMarker));
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        text.remove(0, colon + 1);
    return text;
}

void AbstractService::showErrorNotice(const QByteArray& reply)
{
    if (reply.isEmpty())
        return;
    const QString text = errorNoticeText(reply);
    // Without a parent that is a window the error is not shown, and only the returned text reports
    // it.
    if (text.isEmpty() || !m_parent || !m_parent->isWindow())
        return;
    QMessageBox box(QMessageBox::Critical, tr("Network Error"), text, QMessageBox::Ok, m_parent);
    // Replies come from the server; as plain text, markup in them is displayed and not
    // interpreted.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QByteArray AddHeadLen(QByteArray data)
{
    const quint32 n = quint32(data.size());
    char head[4];
    qToBigEndian<quint32>(n, head);
    // The length 4 is passed because the head usually holds zero bytes, which would end a C
    // string: size 258 is 00 00 01 02.
    return data.prepend(head, 4);
}

} // namespace ZanSystem
