/*
 * Carries the program's requests to the share server over one AbstractService and keeps the share
 * user's credentials beside it. Requests of a session go through sessionCall, which needs the
 * token of an earlier login, while getShares works before any login and sends the credentials
 * itself. Binary data travels as Base64 text inside the parameters. Failures come back as false or
 * as an empty value; a standard exception thrown while a reply is parsed ends here and counts as a
 * failure too.
 */
#include "ShareConnector.h"

#include "AbstractService.h"
#include "ShareCommands.h"
#include "ShareServiceConstants.h"
#include "SymResponse.h"

#include "ZanCoreApplication.h"

namespace ZanSystem {

using namespace ShareService;

ShareConnector::ShareConnector()
    : m_service(new AbstractService(nullptr))
{
}

ShareConnector::~ShareConnector() = default;

AbstractService* ShareConnector::service() const
{
    return m_service.get();
}

AuthInfo ShareConnector::authInfo() const
{
    return m_authInfo;
}

void ShareConnector::setAuthInfo(const AuthInfo& info)
{
    m_authInfo = info;
}

// Looks the main window up again at each connection attempt, so the notices follow the window that
// exists at that moment. Without an application object they get no parent.
void ShareConnector::noticesToMainWindow()
{
    ZanCoreApplication* app = ZanCoreApplication::instance();
    m_service->setNoticeParent(app ? app->mainWindow() : nullptr);
}

bool ShareConnector::connectServer(const QString& address)
{
    noticesToMainWindow();
    // The service reports a failed connection inside the text it returns, so success is the
    // absence of the marker, and an empty text counts as success.
    return !m_service->connectAddress(address).contains(kErrorMarker);
}

bool ShareConnector::ensureConnected()
{
    noticesToMainWindow();
    // An open connection is kept whatever server it leads to, so an address given to connectServer
    // stays in force while that connection lasts.
    if (m_service->isConnected())
        return true;
    return !m_service->connect(kDefaultHost, kDefaultPort).contains(kErrorMarker);
}

bool ShareConnector::login(const QString& user, const QString& password, const QString& share)
{
    if (!ensureConnected())
        return false;
    if (m_service->login(user, password, share).isEmpty())
        return false;
    // Stored only after the service took the login: a failed connection or a refused login leaves
    // the former credentials in place.
    m_authInfo.user = user;
    m_authInfo.password = password;
    m_authInfo.domain = share;
    return true;
}

void ShareConnector::logout()
{
    // With a token held, the connection is reopened first so that the logout can reach the server.
    // The result is ignored on purpose of the lines below: the local credentials are cleared even
    // when the server is out of reach.
    if (!m_service->token().isEmpty())
        ensureConnected();
    m_service->logout();
    m_authInfo = AuthInfo();
}

bool ShareConnector::replyOk(const QPair<bool, QByteArray>& reply)
{
    // The call must have gone through and "ok" must convert to true. A reply that cannot be parsed
    // counts as a refusal, so put and putPlotterJob return false for it.
    if (!reply.first)
        return false;
    try {
        return SymResponse(reply.second).value(QStringLiteral("ok")).toBool();
    } catch (const std::exception&) {
        return false;
    }
}

QPair<bool, QByteArray> ShareConnector::sessionCall(const char* command, const QByteArray& params)
{
    // Only the token is checked here; the state of the connection is left to the service's call.
    if (m_service->token().isEmpty())
        return qMakePair(false, QByteArray());
    // A refusal keeps the server's reason for the caller to show.
    return m_service->call(QLatin1String(command), params);
}

QPair<bool, QMap<QString, QString>> ShareConnector::getShares(const QString& user, const QString& password)
{
    QMap<QString, QString> shares;
    // The name is tested first, so an empty one costs no connection attempt.
    if (user.isEmpty() || !ensureConnected())
        return qMakePair(false, shares);
    const QPair<bool, QByteArray> reply = m_service->call(
        QLatin1String(kSharesCommand),
        AbstractService::params({{QStringLiteral("username"), user}, {QStringLiteral("password"), password}}));
    if (!reply.first)
        return qMakePair(false, shares);
    try {
        const SymResponse response(reply.second);
        // A reply that is no object, such as a list, is a failure, while an empty object gives
        // true with no shares.
        if (!response.jsonDoc().isObject())
            return qMakePair(false, shares);
        const XJsonObject object = response.toJson();
        for (int i = 0; i < object.size(); ++i)
            shares.insert(object.keyAt(i), object.valueAt(i).toString());
    } catch (const std::exception&) {
        // Some entries may already be in the map when one throws. A fresh map is returned, so a
        // false result never carries shares.
        return qMakePair(false, QMap<QString, QString>());
    }
    return qMakePair(true, shares);
}

QPair<bool, QByteArray> ShareConnector::get(const QString& id)
{
    return sessionCall(kGetCommand, AbstractService::params({{QStringLiteral("uuid"), id}}));
}

bool ShareConnector::put(const QString& id, const QByteArray& content, const QByteArray& thumbnail,
                         const QString& title, const QString& author, const QString& company,
                         const QString& keywords, const QString& comments, const QString& gallery)
{
    // Content and thumbnail may hold any bytes; Base64 makes ASCII of them, which passes through
    // QString unchanged, at the cost of four characters for three bytes.
    const QByteArray params = AbstractService::params({{QStringLiteral("uuid"), id},
                                                       {QStringLiteral("content"), QString::fromLatin1(content.toBase64())},
                                                       {QStringLiteral("thumbnail"), QString::fromLatin1(thumbnail.toBase64())},
                                                       {QStringLiteral("title"), title},
                                                       {QStringLiteral("author"), author},
                                                       {QStringLiteral("company"), company},
                                                       {QStringLiteral("keywords"), keywords},
                                                       {QStringLiteral("comments"), comments},
                                                       {QStringLiteral("gallery"), gallery}});
    return replyOk(sessionCall(kPutCommand, params));
}

QByteArray ShareConnector::getPlotterList()
{
    const QPair<bool, QByteArray> reply = sessionCall(kPlottersCommand, AbstractService::params({}));
    // The reply is handed on unparsed. Empty stands for a missing token as well as a failed call,
    // since the reason kept by sessionCall is dropped here.
    return reply.first ? reply.second : QByteArray();
}

bool ShareConnector::putPlotterJob(const QString& key, const QString& plotterId, const QString& fileName,
                                   const QByteArray& programText, const QString& length)
{
    const QByteArray params = AbstractService::params({{QStringLiteral("key"), key},
                                                       {QStringLiteral("plotter"), plotterId},
                                                       {QStringLiteral("file"), fileName},
                                                       {QStringLiteral("program"), QString::fromLatin1(programText.toBase64())},
                                                       {QStringLiteral("length"), length}});
    return replyOk(sessionCall(kPlotterJobCommand, params));
}

} // namespace ZanSystem
