/*
 * Checks three services of the main window: the recent files menu, the merging of registered tool
 * widgets into a host's XML configuration, and the online help request. The menu is driven by
 * emitting its signal, the merge by editing a string in place, and the help request by a small
 * HTTP server on the local machine that records what arrives. Registered widgets are static and
 * outlive a window, so the fixture clears them after each test. The help test uses one fixed port
 * for both its success and its failure half, which therefore run in that order within a single
 * test.
 */
#include "support/FrameworkFixture.h"
#include "LogCapture.h"

#include <QAction>
#include <QDomDocument>
#include <QMenu>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrlQuery>

using namespace ZanSystem;
using ZanTest::TestMainWindow;

namespace {

class ServicesTest : public ZanTest::FrameworkTest
{
protected:
    void TearDown() override
    {
        // Registrations pile up in this static list; left in place, they would be merged into the
        // configuration of a later test.
        MainWindow::customWidgets().clear();
        FrameworkTest::TearDown();
    }
};

class RecentWindow : public TestMainWindow
{
public:
    // Records the path instead of opening the file, so a test can see which entry was chosen.
    void recentFileSelected(const QString& path) override { chosen << path; }
    QStringList chosen;
};

} // namespace

TEST_F(ServicesTest, RecentFilesMenuIsRebuiltFromTheSetting)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("b")));
    const QString a = dir.filePath(QStringLiteral("shirt.sty"));
    const QString b = dir.filePath(QStringLiteral("b/shirt.v2.sty"));
    const QString gone = dir.filePath(QStringLiteral("gone.mar"));
    // The temporary QFile creates an empty file and closes it at the end of the statement. The
    // path in gone is never created, which gives the menu one missing file.
    QFile(a).open(QIODevice::WriteOnly);
    QFile(b).open(QIODevice::WriteOnly);
    QSettings().setValue(QStringLiteral("main_window/recent"), QStringList{a, b, gone});
    RecentWindow window;
    QMenu menu;
    window.setRecentFilesMenu(&menu);
    // The menu is never popped up, so the signal that makes the window rebuild it is sent by hand.
    emit menu.aboutToShow();
    const QList<QAction*> actions = menu.actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions.at(0)->text(), QStringLiteral("shirt"));
    // Just the last extension is cut, so shirt.v2.sty becomes shirt.v2.
    EXPECT_EQ(actions.at(1)->text(), QStringLiteral("shirt.v2"));
    EXPECT_EQ(actions.at(2)->statusTip(), gone);
    EXPECT_TRUE(actions.at(0)->isEnabled());
    // A missing file keeps its place in the menu but cannot be chosen.
    EXPECT_FALSE(actions.at(2)->isEnabled());
    actions.at(1)->trigger();
    EXPECT_EQ(window.chosen, QStringList{b});

    QFile::remove(a);
    // File existence is checked again at each showing. The actions are fetched anew because the
    // rebuild may have deleted those in the earlier list.
    emit menu.aboutToShow();
    EXPECT_FALSE(menu.actions().at(0)->isEnabled());
}

TEST_F(ServicesTest, CustomToolsMergeIntoTheHostConfiguration)
{
    // The toolbox has a counterpart of the same mode in the host configuration, while the toolbar
    // and the extra element have none. That covers both outcomes: merging into an existing element
    // and appending a new one.
    MainWindow::registerCustomToolWidgets(
        "<config><toolbox mode=\"edit\"><tool id=\"a\"/></toolbox><toolbar title=\"new\"><tool id=\"b\"/></toolbar>"
        "<extra/></config>");
    MainWindow::registerCustomToolWidgets("<config><toolbox mode=\"edit\"><tool id=\"c\"/></toolbox></config>");
    struct Case { const char* host; };
    // In the second host a declaration and a comment come before the root element, so a merge that
    // took the first node for the root would fail.
    const Case cases[] = {
        {"<config><toolbox mode=\"edit\"><tool id=\"h\"/></toolbox></config>"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- tools -->\n"
         "<config><toolbox mode=\"edit\"><tool id=\"h\"/></toolbox></config>"},
    };
    for (const Case& c : cases) {
        QString config = QString::fromLatin1(c.host);
        MainWindow::appendCustomTools(config);
        QDomDocument merged;
        // Parsing succeeds only with a single root element, so simply joining the texts would not
        // pass.
        ASSERT_TRUE(merged.setContent(config)) << config.toStdString();
        const QDomElement root = merged.documentElement();
        EXPECT_EQ(root.tagName(), QStringLiteral("config"));
        QStringList children;
        for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            children << e.tagName() + QLatin1Char(':') + e.attribute(QStringLiteral("mode"))
                    + e.attribute(QStringLiteral("title"));
        // Missing attributes read as empty strings, so each entry is the tag, a colon and
        // whichever of mode or title is set. One toolbox:edit shows that the two registered
        // toolboxes went into the host's own.
        EXPECT_EQ(children, (QStringList{QStringLiteral("toolbox:edit"), QStringLiteral("toolbar:new"),
                                         QStringLiteral("extra:")}));
        QStringList tools;
        const QDomElement box = root.firstChildElement(QStringLiteral("toolbox"));
        for (QDomElement t = box.firstChildElement(); !t.isNull(); t = t.nextSiblingElement())
            tools << t.attribute(QStringLiteral("id"));
        // The host's tool comes first, followed by the registered ones in the order of
        // registration.
        EXPECT_EQ(tools, (QStringList{QStringLiteral("h"), QStringLiteral("a"), QStringLiteral("c")}));
    }
}

namespace {

// A help service stand-in: answers every request with 200 and keeps the
// request lines.
class HelpService : public QTcpServer
{
public:
    HelpService()
    {
        connect(this, &QTcpServer::newConnection, [this]() {
            QTcpSocket* socket = nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, [this, socket]() {
                // A request may arrive in several pieces, so they are collected until the blank
                // line that ends the headers. The buffer is shared by all connections, so requests
                // must come one after another.
                m_buffer += socket->readAll();
                if (!m_buffer.contains("\r\n\r\n"))
                    return;
                requests << QString::fromLatin1(m_buffer.left(m_buffer.indexOf("\r\n")));
                m_buffer.clear();
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
                // Closes only after the pending answer has been written.
                socket->disconnectFromHost();
            });
        });
    }
    QStringList requests;

private:
    QByteArray m_buffer;
};

} // namespace

TEST_F(ServicesTest, HelpRequestCarriesItsItemsInOrderAndReportsAClosedPort)
{
    HelpService service;
    // The window sends its help request to this fixed port, so the test cannot move to a free one
    // and is skipped if another program holds it.
    if (!service.listen(QHostAddress::LocalHost, 10086))
        GTEST_SKIP() << "port 10086 is taken";
    // Contains & and = on purpose: unescaped, the value would break up into "ann" and a further
    // item "co" with the value 1.
    connector.auth.user = QStringLiteral("ann&co=1");
    connector.auth.domain = QStringLiteral("north");
    app()->setLanguage(QStringLiteral("de_DE"), false);
    TestMainWindow window;
    ZanTest::LogCapture log;
    window.onlineHelp();
    // Waits for the request to arrive and for the window to let go of its reply, so that anything
    // logged at the end of the exchange is already captured.
    ASSERT_TRUE(ZanTest::waitFor([&]() { return !service.requests.isEmpty() && !window.helpReply(); }));
    const QString line = service.requests.first();
    ASSERT_TRUE(line.startsWith(QStringLiteral("GET /?"))) << line.toStdString();
    // The middle part of "GET /?... HTTP/1.1" is the path with its query; the host is put in front
    // to make a complete URL.
    const QUrl url(QStringLiteral("http://127.0.0.1") + line.section(QLatin1Char(' '), 1, 1));
    const QList<QPair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    QStringList keys;
    for (const auto& item : items)
        keys << item.first;
    EXPECT_EQ(keys, (QStringList{QStringLiteral("callback"), QStringLiteral("tool"), QStringLiteral("--email"),
                                 QStringLiteral("--share"), QStringLiteral("--lang"), QStringLiteral("--product")}));
    EXPECT_EQ(items.at(0).second, QStringLiteral("sharestatus"));
    EXPECT_EQ(items.at(1).second, QStringLiteral("HelpCaller"));
    EXPECT_EQ(items.at(2).second, QStringLiteral("ann&co=1"));
    EXPECT_EQ(items.at(3).second, QStringLiteral("north"));
    EXPECT_EQ(items.at(4).second, QStringLiteral("de_DE"));
    EXPECT_EQ(items.at(5).second, QStringLiteral("%1-%2(%3)").arg(app()->applicationShortName(),
                                                                   QCoreApplication::applicationVersion(),
                                                                   app()->buildNumber()));
    // A successful answer logs nothing at any level, so an error counted later belongs to the
    // second half.
    EXPECT_TRUE(log.lines().isEmpty());
    app()->setLanguage(QString(), false);

    // In the same test, so that no other test holds the port meanwhile: a
    // closed port gives one error.
    service.close();
    // The failure would otherwise open a message box and wait for an answer that no one gives.
    ZanCoreApplication::setMessageBoxesSuppressed(true);
    window.onlineHelp();
    ASSERT_TRUE(ZanTest::waitFor([&]() { return !window.helpReply(); }));
    const QStringList errors = log.lines(LogError);
    ASSERT_EQ(errors.size(), 1);
    // Only the prefix is compared, because the rest is the network error text, which can vary by
    // system.
    EXPECT_TRUE(errors.first().startsWith(QStringLiteral("Online Help Error: "))) << errors.first().toStdString();
}
