/*
 * Drives a test window through startUp() and checks which path it takes: a local start that starts
 * the updater and opens files, or a share start that signs in, fetches a work through the
 * connector and opens or creates it. The items StartItems reads from the arguments decide the
 * path, so their decoding is tested separately too. Sign-in, settings loader and connector are
 * replaced by recording ones. A process-wide mark lets start-up complete once, so a body that
 * needs another full start clears it first.
 */
#include "UpdaterFixture.h"

#include "StartItems.h"

#include "ZanErrors.h"

#include <QTemporaryDir>
#include <QUrlQuery>

using namespace ZanSystem;
using ZanTest::TestMainWindow;

namespace {

class StartUpTest : public ZanTest::UpdaterTest
{
protected:
    void SetUp() override
    {
        UpdaterTest::SetUp();
        // Counts its calls instead of loading settings: a share start makes one, a local start
        // none. It captures this fixture, so TearDown() has to take it out again.
        setShareSettingsLoader([this]() { ++m_settingsLoads; });
        connector.auth.domain = QStringLiteral("north");
    }
    void TearDown() override
    {
        setShareSettingsLoader(nullptr);
        setShareProgram(false);
        UpdaterTest::TearDown();
    }
    // A sign-in that answers `ok` and records what it got.
    void signInAnswers(bool ok)
    {
        // `work` is an output: it is filled on success alone and read through StartItems, so
        // "work=w%201" comes back as "w 1".
        MainWindow::setSignInHandler([this, ok](const QStringList& args, QString& work) {
            m_signIns << args.join(QLatin1Char(' '));
            if (ok)
                work = StartItems(args).value(QStringLiteral("work"));
            return ok;
        });
    }

    int m_settingsLoads = 0;
    QStringList m_signIns;
};

// The three items that together make a share start; "w7" is the work the connector is then asked
// for, seen as "get w7".
const QStringList kShareArgs{QStringLiteral("user=ann"), QStringLiteral("work=w7"), QStringLiteral("sharename=c")};

} // namespace

TEST(ZanApplicationConnector, ABaseConnectorIsThereAndAnswersNothing)
{
    ConnectorImpl* base = ConnectorImpl::instance();
    ASSERT_TRUE(base);
    EXPECT_FALSE(base->get(QStringLiteral("w")).first);
    EXPECT_TRUE(base->get(QStringLiteral("w")).second.isEmpty());
    EXPECT_FALSE(base->put(QStringLiteral("w"), "x", {}, {}, {}, {}, {}, {}, {}));
    EXPECT_TRUE(base->authInfo().user.isEmpty());
}

// Each argument is one item, its key and value decoded as a URL query's
// item of that argument alone reads them.
TEST(StartItems, KeysAndValuesAreDecodedAsAQueryDoes)
{
    const char* const args[] = {
        "work=w%201", "user%20name=a%2Bb+c", "name=%C3%A9t%C3%A9", "a%3Db=c%3Dd", "flag%21", "x=%FF",
        // a stray "%" leaves the whole text as it is
        "bad=%zz%41", "p=100%", "q=%4", "nul=%00x",
    };
    // QUrlQuery serves as the reference here. For "a%3Db=c%3Dd" both split at the bare "=" and
    // decode afterwards, giving key "a=b" and value "c=d"; a "+" stays a plus.
    for (const char* arg : args) {
        const QString text = QString::fromUtf8(arg);
        const StartItems items({text});
        ASSERT_EQ(items.items().size(), 1) << arg;
        EXPECT_EQ(items.items().first(), QUrlQuery(text).queryItems(QUrl::FullyDecoded).value(0)) << arg;
    }
    EXPECT_EQ(StartItems({QStringLiteral("work=w%201")}).value(QStringLiteral("work")), QStringLiteral("w 1"));
    // Decoded after the split: an escaped "&" or "=" makes no further item.
    const StartItems escaped({QStringLiteral("a=b%26user%3Dy"), QStringLiteral("work%3Dz")});
    EXPECT_EQ(escaped.items(), (QList<QPair<QString, QString>>{{QStringLiteral("a"), QStringLiteral("b&user=y")},
                                                              {QStringLiteral("work=z"), QString()}}));
    EXPECT_FALSE(escaped.hasItem(QStringLiteral("user")));
}

TEST_F(StartUpTest, LocalStartChecksUpdatesSilentlyAndOpensExistingFiles)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.sty"));
    const QString b = dir.filePath(QStringLiteral("b.mar"));
    QFile(a).open(QIODevice::WriteOnly);
    QFile(b).open(QIODevice::WriteOnly);
    TestMainWindow window;
    window.startUp({b, QStringLiteral("user=a"), dir.filePath(QStringLiteral("none")), a});
    EXPECT_TRUE(Performance::instance()->startUpMarked());
    // Files come in argument order, b before a. The lone "user=a" and the path "none", which does
    // not exist, are passed over.
    EXPECT_EQ(window.calls, (QStringList{QStringLiteral("reInitialization"), QStringLiteral("openFile ") + b,
                                         QStringLiteral("openFile ") + a}));
    const QStringList args = startedWith();
    // Five arguments mean program path, name, version, one further text and language; a requested
    // check would insert "checkupdates" as a sixth.
    ASSERT_EQ(args.size(), 5);
    EXPECT_FALSE(args.contains(QStringLiteral("checkupdates")));
    EXPECT_EQ(args.last(), QLocale::system().name());

    window.startUp({a}); // once per process
    EXPECT_EQ(window.calls.size(), 3);
}

TEST_F(StartUpTest, WithoutAllThreeShareItemsItIsALocalStart)
{
    signInAnswers(true);
    // An empty value counts as a missing one, as in "sharename=". In the last case the text before
    // "=" is "x&user", which does not give the key "user".
    const QList<QStringList> cases{
        {},
        {QStringLiteral("user=a"), QStringLiteral("work=b")},
        {QStringLiteral("user=a"), QStringLiteral("work=b"), QStringLiteral("sharename=")},
        // One item per argument: a value never makes further items.
        {QStringLiteral("user=a&work=b&sharename=c")},
        {QStringLiteral("x&user=y"), QStringLiteral("work=b"), QStringLiteral("sharename=c")},
    };
    for (const QStringList& args : cases) {
        Performance::instance()->clearStartUpMarkForTests();
        TestMainWindow window;
        window.startUp(args);
        EXPECT_EQ(window.calls, QStringList{QStringLiteral("reInitialization")}) << args.join(' ').toStdString();
        EXPECT_TRUE(m_signIns.isEmpty()) << args.join(' ').toStdString();
    }
    EXPECT_EQ(m_settingsLoads, 0);
}

TEST_F(StartUpTest, ShareStartOpensOrCreatesTheWork)
{
    signInAnswers(true);
    struct Case { QByteArray reply; QString expected; };
    const Case cases[] = {
        {"zan:///?{workname:\"Coat\",workdata:\"  piece data \",}",
         QStringLiteral("openShare Coat|{workname:\"Coat\",workdata:\"  piece data \",}|w7|north")},
        {"{workname:\"Coat\",workdata:\"   \",}", QStringLiteral("newFile Coat|w7|north|")},
        {"[{other:1,},{workname:\"Vest\",},]", QStringLiteral("newFile Vest|w7|north|")},
    };
    for (const Case& c : cases) {
        Performance::instance()->clearStartUpMarkForTests();
        connector.reply = c.reply;
        // The connector outlives the loop body, so its calls are cleared per case; sign-ins and
        // settings loads are left to add up to three.
        connector.calls.clear();
        TestMainWindow window;
        window.startUp(kShareArgs);
        EXPECT_EQ(window.calls, (QStringList{QStringLiteral("reInitialization"), c.expected}));
        EXPECT_EQ(connector.calls, QStringList{QStringLiteral("get w7")});
    }
    EXPECT_EQ(m_signIns.size(), 3);
    EXPECT_EQ(m_signIns.first(), kShareArgs.join(' '));
    EXPECT_EQ(m_settingsLoads, 3);
}

TEST_F(StartUpTest, ShareStartAsksForTheDecodedWork)
{
    signInAnswers(true);
    connector.reply = "{workname:\"Coat\",workdata:\"d\",}";
    TestMainWindow window;
    window.startUp({QStringLiteral("user=ann"), QStringLiteral("work=w%201"), QStringLiteral("sharename=c")});
    EXPECT_EQ(connector.calls, QStringList{QStringLiteral("get w 1")});
}

TEST_F(StartUpTest, FailedSignInLeavesStartUpOpenForARetry)
{
    signInAnswers(false);
    TestMainWindow window;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.sty"));
    QFile(file).open(QIODevice::WriteOnly);
    window.startUp(kShareArgs);
    // A refused sign-in ends startUp() before the window is touched and leaves the mark unset, so
    // the same window can try again.
    EXPECT_FALSE(Performance::instance()->startUpMarked());
    EXPECT_TRUE(window.calls.isEmpty());
    app()->openFile(file);
    EXPECT_EQ(ZanCoreApplication::mOpenFiles, QStringList{file});

    connector.reply = "{workname:\"Coat\",workdata:\"d\",}";
    signInAnswers(true);
    window.startUp(kShareArgs);
    EXPECT_TRUE(Performance::instance()->startUpMarked());
    // The file held in mOpenFiles is not among the two calls: the retry opens the shared work
    // alone.
    ASSERT_EQ(window.calls.size(), 2);
    EXPECT_TRUE(window.calls.at(1).startsWith(QStringLiteral("openShare Coat|")));
}

TEST_F(StartUpTest, ShareProgramOpensNothingLocally)
{
    setShareProgram(true);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.sty"));
    QFile(file).open(QIODevice::WriteOnly);
    TestMainWindow window;
    window.startUp({file});
    // The file exists, so a local start would open it; the share flag prevents that while start-up
    // still completes and is marked.
    EXPECT_EQ(window.calls, QStringList{QStringLiteral("reInitialization")});
    EXPECT_TRUE(Performance::instance()->startUpMarked());
}

TEST_F(StartUpTest, UnreadableReplyAndMissingConnector)
{
    signInAnswers(true);
    connector.reply = "{workname:";
    {
        // Shown, and the program goes on without the work.
        QStringList shown;
        ZanCoreApplication::setMessageBoxesSuppressed(true);
        ZanCoreApplication::setDisplayObserver([&](ZanCoreApplication::DisplayKind kind, const QString& text) {
            shown << QStringLiteral("%1 %2").arg(int(kind)).arg(text);
            return false;
        });
        TestMainWindow window;
        EXPECT_NO_THROW(window.startUp(kShareArgs));
        // The observer refers to the local `shown`, so it is removed before the block ends.
        ZanCoreApplication::setDisplayObserver(nullptr);
        ZanCoreApplication::setMessageBoxesSuppressed(false);
        EXPECT_TRUE(Performance::instance()->startUpMarked());
        EXPECT_EQ(window.calls, QStringList{QStringLiteral("reInitialization")});
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.first().startsWith(QStringLiteral("0 The work w7 cannot be opened: "))) << shown.first().toStdString();
    }
    // The start above set the mark; left in place, it would make the next startUp() return early,
    // before the assertion about the missing connector.
    Performance::instance()->clearStartUpMarkForTests();
    ConnectorImpl::setInstance(nullptr);
    TestMainWindow window;
    EXPECT_THROW(window.startUp({}), AssertionError);
    EXPECT_FALSE(Performance::instance()->startUpMarked());
}
