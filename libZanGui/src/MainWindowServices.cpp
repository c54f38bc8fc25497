// Services of the main window: recent files, custom tool configurations,
// the local help request and the maker's web pages.
#include "MainWindow.h"

#include "SettingsKeys.h"

#include "ConnectorImpl.h"
#include "RuntimeConfig.h"
#include "ZanCoreApplication.h"

#include <QDebug>
#include <QDesktopServices>
#include <QDomDocument>
#include <QFileInfo>
#include <QMenu>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QSignalMapper>
#include <QUrl>
#include <QUrlQuery>

namespace ZanSystem {

namespace {
constexpr int kHelpServicePort = 10086;
const char kNewsPath[] = "/news";

// The first direct child element of `host` named `tag` whose `attribute`
// equals `value`.
QDomElement findElement(const QDomElement& host, const QString& tag, const QString& attribute,
                        const QString& value)
{
    for (QDomElement e = host.firstChildElement(tag); !e.isNull(); e = e.nextSiblingElement(tag))
        if (e.attribute(attribute) == value)
            return e;
    return QDomElement();
}
} // namespace

// The menu is filled lazily: each aboutToShow runs updateRecentFilesMenu, so the list follows the
// settings without any notice when they change. UniqueConnection keeps a second call with the same
// menu from rebuilding it twice per opening. A null menu is allowed; the update slot then returns
// at once.
void MainWindow::setRecentFilesMenu(QMenu* menu)
{
    m_recentFilesMenu = menu;
    if (menu)
        connect(menu, &QMenu::aboutToShow, this, &MainWindow::updateRecentFilesMenu, Qt::UniqueConnection);
    // Deleting the old mapper also drops its connection to recentFileSelected, so one choice is
    // not reported twice after a repeated call. On the first call the pointer is null and the
    // delete does nothing.
    delete m_recentFilesMapper;
    m_recentFilesMapper = new QSignalMapper(this);
    connect(m_recentFilesMapper, QOverload<const QString&>::of(&QSignalMapper::mapped), this,
            &MainWindow::recentFileSelected);
}

void MainWindow::updateRecentFilesMenu()
{
    if (!m_recentFilesMenu)
        return;
    // clear() deletes the actions the menu owns, and a QSignalMapper forgets a sender that is
    // destroyed, so old mappings do not pile up between openings.
    m_recentFilesMenu->clear();
    const QStringList paths = QSettings().value(QLatin1String(_MAIN_WINDOW_RECENT)).toStringList();
    for (const QString& path : paths) {
        // A path such as /docs/plan.v2.zan is listed as "plan.v2"; the full path is in the status
        // tip. A file that no longer exists stays in the list but cannot be chosen.
        QAction* action = m_recentFilesMenu->addAction(QFileInfo(path).completeBaseName());
        action->setStatusTip(path);
        action->setEnabled(QFileInfo::exists(path));
        connect(action, &QAction::triggered, m_recentFilesMapper, QOverload<>::of(&QSignalMapper::map));
        // The mapper turns the argument-less trigger into mapped(path), which reaches
        // recentFileSelected.
        m_recentFilesMapper->setMapping(action, path);
    }
}

// The base ignores the choice; a program overrides this slot to act on the path.
void MainWindow::recentFileSelected(const QString&)
{
}

void MainWindow::registerCustomToolWidgets(const QByteArray& config)
{
    m_custom_tools.append(config);
}

// Returns the list itself, not a copy, so a caller's change affects what appendCustomTools merges
// next.
QListEx<QByteArray>& MainWindow::customWidgets()
{
    return m_custom_tools;
}

// Merges the registered configurations into `config` in the order they were registered. A toolbox
// is matched by "mode" and a toolbar by "title": if the host already has a toolbox with mode "a",
// a registered one with mode "a" only adds its children there. An element without a match, or with
// another tag, is copied whole under the root.
void MainWindow::appendCustomTools(QString& config)
{
    QDomDocument host;
    host.setContent(config);
    // Merged parts go to the document element, so that a leading XML
    // declaration or comment does not receive them.
    QDomElement root = host.documentElement();
    for (const QByteArray& registered : m_custom_tools) {
        const RuntimeConfig custom(registered);
        for (QDomNode node = custom.documentElement().firstChild(); !node.isNull(); node = node.nextSibling()) {
            const QDomElement element = node.toElement();
            QString attribute;
            if (!element.isNull() && element.tagName() == QLatin1String("toolbox"))
                attribute = QStringLiteral("mode");
            else if (!element.isNull() && element.tagName() == QLatin1String("toolbar"))
                attribute = QStringLiteral("title");
            // A host text without a document element gets one named after the first registered
            // configuration that has something to merge. Without it there would be nothing to
            // append to.
            if (root.isNull()) {
                root = host.createElement(custom.documentElement().tagName());
                host.appendChild(root);
            }
            if (!attribute.isEmpty()) {
                // The search also sees parts merged in by earlier passes, so two registered
                // configurations with the same mode or title end up in one element.
                QDomElement target = findElement(root, element.tagName(), attribute, element.attribute(attribute));
                if (!target.isNull()) {
                    // importNode makes a deep copy owned by the host document. The source child
                    // keeps its place, which is what lets nextSibling continue the walk.
                    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling())
                        target.appendChild(host.importNode(child, true));
                    continue;
                }
            }
            root.appendChild(host.importNode(node, true));
        }
    }
    config = host.toString(1);
}

// Sends the command as a GET request to port kHelpServicePort of the local machine. Without a
// connector or a core application the matching query items are sent with empty values.
void MainWindow::httpRequest(const QString& command)
{
    const ConnectorImpl* connector = ConnectorImpl::instance();
    const AuthInfo auth = connector ? connector->authInfo() : AuthInfo();
    const ZanCoreApplication* app = ZanCoreApplication::instance();
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("callback"), QStringLiteral("sharestatus"));
    query.addQueryItem(QStringLiteral("tool"), command);
    query.addQueryItem(QStringLiteral("--email"), auth.user);
    query.addQueryItem(QStringLiteral("--share"), auth.domain);
    query.addQueryItem(QStringLiteral("--lang"), app ? app->language() : QString());
    // Gives text of the form name-version(build), such as Draw-2.1(345). The three values are
    // filled in by one arg call, so a percent sign in one of them is not taken for a place marker.
    query.addQueryItem(QStringLiteral("--product"),
                       QStringLiteral("%1-%2(%3)")
                           .arg(app ? app->applicationShortName() : QCoreApplication::applicationName(),
                                QCoreApplication::applicationVersion(), app ? app->buildNumber() : QString()));
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(kHelpServicePort);
    url.setPath(QStringLiteral("/"));
    url.setQuery(query);
    // m_reply keeps just the newest request. An earlier one still running goes on, and the slots
    // find it through sender() instead of this field.
    m_reply = m_networkManager.get(QNetworkRequest(url));
    connect(m_reply, &QNetworkReply::finished, this, &MainWindow::httpRequestFinished);
    connect(m_reply, &QNetworkReply::readyRead, this, &MainWindow::httpReadyRead);
}

void MainWindow::onlineHelp()
{
    httpRequest(QStringLiteral("HelpCaller"));
}

void MainWindow::httpReadyRead()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (reply)
        qDebug() << reply->readAll();
}

void MainWindow::httpRequestFinished()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply)
        return;
    // finished is also emitted after a failed request, so errors are told here and the reply is
    // released on both paths.
    if (reply->error() != QNetworkReply::NoError)
        if (ZanCoreApplication* app = ZanCoreApplication::instance())
            app->displayError(reply->errorString(), tr("Online Help Error"), nullptr);
    // The reply is still emitting its signal at this point, so it must not be deleted directly.
    reply->deleteLater();
    // Another request may have been sent meanwhile; its pointer must then stay.
    if (reply == m_reply)
        m_reply = nullptr;
}

void MainWindow::openSite(const QString& path)
{
    const QString site = QSettings().value(QLatin1String(_WEB_SITE_ADDRESS)).toString();
    if (site.isEmpty())
        return;
    QUrl url(site);
    // Only web addresses go on to the desktop, which would otherwise open whatever program is
    // bound to another scheme, such as file.
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return;
    if (!path.isEmpty())
        url.setPath(path);
    QDesktopServices::openUrl(url);
}

void MainWindow::onAboutZAN()
{
    openSite(QString());
}

void MainWindow::onNews()
{
    openSite(QLatin1String(kNewsPath));
}

} // namespace ZanSystem
