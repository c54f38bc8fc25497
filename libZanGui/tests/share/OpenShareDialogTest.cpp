/*
 * Drives the share dialog through its child widgets, found by object name, and compares what they
 * show with what the test server holds. The dialog loads its lists while it is being constructed,
 * so a test has to prepare the server's works and replies, the session and the running program
 * before declaring it. After that, clicks and directly emitted signals stand in for the user,
 * ModalAnswer replies to nested modal dialogs, and the fixture's `confirm` and `shown` supply
 * answers and collect messages. Request counts on the server reveal whether the dialog asked again
 * or used what it already knew.
 */
#include "ShareFixture.h"
#include "Pictures.h"

#include "service/OpenShareDialog.h"

#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QComboBox>
#include <QToolButton>
#include <QToolTip>

using namespace ZanSystem;
using namespace ZanTest;

namespace {

// The look-up helpers do not check for null, so renaming a widget in the dialog ends in a crash
// here and not in a failed expectation.
class OpenShareDialogTest : public ShareTest
{
protected:
    void SetUp() override
    {
        // The base set-up creates shareConnector, so it has to run before the session is put into
        // it.
        ShareTest::SetUp();
        AuthInfo session;
        session.user = QStringLiteral("ann");
        session.password = QStringLiteral("pw");
        session.domain = QStringLiteral("north");
        shareConnector->setAuthInfo(session);
    }
    // A locked work "Locked" (uuid "w9") beside the others of the store.
    void addLockedWork()
    {
        // The copy keeps w2's type and store, so the new row is a marker in north.10, the store
        // the dialog opens on. Call this before constructing the dialog, which reads the works at
        // that point.
        ShareTableServer::Work locked = server->work(QStringLiteral("w2"));
        locked.uuid = QStringLiteral("w9");
        locked.name = QStringLiteral("Locked");
        locked.locked = true;
        server->addWork(locked);
    }
    static QTableWidget* table(QWidget* dialog) { return dialog->findChild<QTableWidget*>(QStringLiteral("tableWork")); }
    static QListWidget* list(QWidget* dialog, const char* name) { return dialog->findChild<QListWidget*>(QLatin1String(name)); }
    // Matches the whole name in column 0, case included, and gives the first hit. An unknown name
    // yields -1, for which QTableWidget::item() returns null, so tests that dereference the result
    // rely on the name being listed.
    static int rowOf(QWidget* dialog, const QString& name)
    {
        for (int row = 0; row < table(dialog)->rowCount(); ++row)
            if (table(dialog)->item(row, 0)->text() == name)
                return row;
        return -1;
    }
    // Includes hidden rows and needs an item in column c of every row.
    static QStringList column(QWidget* dialog, int c)
    {
        QStringList texts;
        for (int row = 0; row < table(dialog)->rowCount(); ++row)
            texts << table(dialog)->item(row, c)->text();
        return texts;
    }
};

} // namespace

TEST_F(OpenShareDialogTest, OpeningFillsUserSharesStoresAndWorks)
{
    OpenShareDialog dialog(nullptr, 0, true);
    EXPECT_EQ(dialog.size(), QSize(890, 600));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Open Share"));
    ASSERT_EQ(list(&dialog, "listUser")->count(), 1);
    EXPECT_EQ(list(&dialog, "listUser")->item(0)->text(), QStringLiteral("ann"));
    ASSERT_EQ(list(&dialog, "listShare")->count(), 2);
    EXPECT_EQ(list(&dialog, "listShare")->item(1)->text(), QStringLiteral("South Shop"));
    EXPECT_EQ(list(&dialog, "listShare")->currentRow(), 0);
    // The current share is "north", whose stores are Cut and Sew; the first of them becomes
    // current and decides which works are listed.
    ASSERT_EQ(list(&dialog, "listStore")->count(), 2);
    EXPECT_EQ(list(&dialog, "listStore")->currentItem()->text(), QStringLiteral("Cut"));
    QTableWidget* works = table(&dialog);
    ASSERT_EQ(works->rowCount(), 3);
    QStringList headers;
    for (int c = 0; c < works->columnCount(); ++c)
        headers << works->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers, (QStringList{QStringLiteral("Work Name"), QStringLiteral("Type"), QStringLiteral("Modified by"),
                                    QStringLiteral("Modified"), QStringLiteral("Owner"), QStringLiteral("Created")}));
    // The server was given w1 to w3 as pattern, marker, pattern; the table puts both patterns
    // ahead of the marker, so rows do not follow the order of insertion.
    EXPECT_EQ(column(&dialog, 1), (QStringList{QStringLiteral("Pattern"), QStringLiteral("Pattern"), QStringLiteral("Marker")}));
    EXPECT_EQ(column(&dialog, 4), (QStringList{QStringLiteral("ann"), QStringLiteral("ann"), QStringLiteral("ann")}));
    QDateTime utc = QDateTime::fromString(QStringLiteral("2026-06-07 08:09:10"), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // setTimeSpec keeps the clock reading and changes only its zone, so 08:09:10 is taken as UTC.
    // On a machine two hours ahead the cell must read 10:09:10; computing the expectation keeps
    // the test independent of the local zone.
    utc.setTimeSpec(Qt::UTC);
    EXPECT_EQ(works->item(0, 3)->text(), utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // The server holds four works, but Coat lies in south.20, so the total covers the current
    // store alone.
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("labelInfo"))->text(), QStringLiteral("Total: 3"));
    // One look-up per user, however many rows name them.
    EXPECT_EQ(server->count(QStringLiteral("username")), 1);
    EXPECT_EQ(dialog.authInfo().domain, QStringLiteral("north"));
    EXPECT_FALSE(server->sawPlainFrame());
}

// A row that cannot be picked stays listed with Qt::NoItemFlags. Kind 1 leaves patterns and kind 2
// leaves markers, while kind 0 lets the running program decide: 1 drops the markers, 0 and 2 allow
// both. For {0, 1}, Shirt can be picked and Shirt marker cannot.
TEST_F(OpenShareDialogTest, RowsThatCanBePickedFollowTheProgramKind)
{
    struct Case { int kind; short running; bool pattern; bool marker; };
    const Case cases[] = {{0, 0, true, true}, {1, 0, true, false}, {0, 1, true, false},
                          {2, 2, false, true}, {2, 0, false, true}, {0, 2, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.running);
        ZanCoreApplication::setCurrentApp(c.running);
        OpenShareDialog dialog(nullptr, c.kind, true);
        // Column 2 here and column 0 below sample the flags outside the name cell as well.
        EXPECT_EQ(table(&dialog)->item(rowOf(&dialog, QStringLiteral("Shirt")), 2)->flags() != Qt::NoItemFlags, c.pattern);
        EXPECT_EQ(table(&dialog)->item(rowOf(&dialog, QStringLiteral("Shirt marker")), 0)->flags() != Qt::NoItemFlags, c.marker);
    }
}

// The list shrinks to one share when kind 1 meets a session share and browsing all is off. The
// other three cases change one of these conditions each, and both shares come back.
TEST_F(OpenShareDialogTest, OnlyTheSessionShareUnlessBrowsingAll)
{
    struct Case { int kind; bool browseAll; QString session; int shares; };
    const Case cases[] = {{1, false, QStringLiteral("north"), 1}, {0, false, QStringLiteral("north"), 2},
                          {1, false, QString(), 2}, {1, true, QStringLiteral("north"), 2}};
    for (const Case& c : cases) {
        AuthInfo session = shareConnector->authInfo();
        session.domain = c.session;
        shareConnector->setAuthInfo(session);
        OpenShareDialog dialog(nullptr, c.kind, c.browseAll);
        EXPECT_EQ(list(&dialog, "listShare")->count(), c.shares);
    }
}

// A failed answer is not remembered. Three rows name user 1 as owner and as last modifier, so 3 x
// 2 = 6 requests go out where one successful look-up would do.
TEST_F(OpenShareDialogTest, AFailedUserLookUpIsAskedAgain)
{
    server->setUserLookupFails(1, true);
    OpenShareDialog dialog(nullptr, 0, true);
    EXPECT_EQ(column(&dialog, 4), (QStringList{QString(), QString(), QString()}));
    EXPECT_EQ(server->count(QStringLiteral("username")), 6);
}

TEST_F(OpenShareDialogTest, RowsAndButtonsShowTheirPictures)
{
    addLockedWork();
    OpenShareDialog dialog(nullptr, 0, true);
    // QIcon has no equality operator, so icons are rendered at a fixed size to images that can be
    // compared.
    auto picture = [](const QIcon& icon) { return icon.pixmap(24, 24).toImage(); };
    // An icon that is not null can still draw nothing, so visible pixels are counted instead of
    // testing isNull().
    auto draws = [&picture](const QIcon& icon) { return ZanTest::visiblePixels(picture(icon)) > 0; };
    ASSERT_GT(list(&dialog, "listStore")->count(), 0);
    EXPECT_TRUE(draws(list(&dialog, "listUser")->item(0)->icon()));
    EXPECT_TRUE(draws(list(&dialog, "listShare")->item(0)->icon()));
    EXPECT_TRUE(draws(list(&dialog, "listStore")->item(0)->icon()));
    const QImage pattern = picture(table(&dialog)->item(rowOf(&dialog, QStringLiteral("Shirt")), 0)->icon());
    const QImage marker = picture(table(&dialog)->item(rowOf(&dialog, QStringLiteral("Shirt marker")), 0)->icon());
    EXPECT_GT(ZanTest::visiblePixels(pattern), 0);
    EXPECT_GT(ZanTest::visiblePixels(marker), 0);
    EXPECT_NE(pattern, marker);
    EXPECT_TRUE(draws(dialog.findChild<QToolButton*>(QStringLiteral("buttonNew"))->icon()));
    auto* lock = dialog.findChild<QToolButton*>(QStringLiteral("buttonLock"));
    table(&dialog)->itemClicked(table(&dialog)->item(rowOf(&dialog, QStringLiteral("Locked")), 0));
    EXPECT_TRUE(draws(lock->icon()));
}

TEST_F(OpenShareDialogTest, UnlockSearchAndSelection)
{
    addLockedWork();
    OpenShareDialog dialog(nullptr, 0, true);
    // Shown so that the last check can tell a dialog that stayed open from one that was not on
    // screen at all.
    dialog.show();
    auto* lock = dialog.findChild<QToolButton*>(QStringLiteral("buttonLock"));
    const int row = rowOf(&dialog, QStringLiteral("Locked"));
    table(&dialog)->setCurrentCell(row, 0);
    // Emitting the signal does not move the selection, so the current cell is set first; a real
    // click would do both.
    table(&dialog)->itemClicked(table(&dialog)->item(row, 0));
    EXPECT_TRUE(lock->isEnabled());
    EXPECT_EQ(dialog.selectedFileId(), QStringLiteral("w9"));
    EXPECT_EQ(dialog.selectedFileName(), QStringLiteral("Locked"));
    // The fixture's observer answers the unlock question with this flag; left at false, the answer
    // would be no.
    confirm = true;
    lock->click();
    EXPECT_FALSE(server->work(QStringLiteral("w9")).locked);
    lock->click(); // the flag is clear now: nothing is asked
    EXPECT_EQ(server->count(QStringLiteral("unlock")), 1);
    EXPECT_TRUE(lock->isEnabled());
    table(&dialog)->itemClicked(table(&dialog)->item(rowOf(&dialog, QStringLiteral("Shirt")), 0));
    EXPECT_FALSE(lock->isEnabled());

    auto* search = dialog.findChild<QLineEdit*>(QStringLiteral("editSearch"));
    // Upper case against the stored "Locked" shows that the filter ignores case. Rows are hidden,
    // not removed, so 1 of the 4 stays visible and the row numbers remain valid.
    search->setText(QStringLiteral("LOCKED"));
    int visible = 0;
    for (int r = 0; r < table(&dialog)->rowCount(); ++r)
        visible += table(&dialog)->isRowHidden(r) ? 0 : 1;
    EXPECT_EQ(visible, 1);
    search->clear();
    EXPECT_FALSE(table(&dialog)->isRowHidden(0));

    table(&dialog)->clearSelection();
    dialog.accept(); // nothing selected: stays open
    EXPECT_TRUE(dialog.isVisible());
}

// Two attempts lead to one creatework request, so the taken name is refused before the server is
// asked to create anything. The leading 1 in the message is the display kind that the fixture's
// observer writes in front.
TEST_F(OpenShareDialogTest, NewWorkIsCreatedUnlessTheNameIsTaken)
{
    OpenShareDialog dialog(nullptr, 0, true);
    dialog.show();
    for (const QString& name : {QStringLiteral("Trousers"), QStringLiteral("Shirt")}) {
        // Has to exist before the click, which does not return while the modal input dialog is
        // open.
        ModalAnswer answer([&](QWidget* modal) {
            if (auto* input = qobject_cast<QInputDialog*>(modal)) {
                input->setTextValue(name);
                input->accept();
            }
        });
        dialog.findChild<QToolButton*>(QStringLiteral("buttonNew"))->click();
    }
    EXPECT_EQ(table(&dialog)->rowCount(), 4);
    EXPECT_NE(rowOf(&dialog, QStringLiteral("Trousers")), -1);
    EXPECT_EQ(server->count(QStringLiteral("creatework")), 1);
    EXPECT_EQ(shown.last(), QStringLiteral("1 This location already contains the same name file."));
}

// Accepting a pattern here opens a second dialog for the marker's store and name. Afterwards two
// ids are available: selectedFileId() remains the pattern w1, and markerId() names the newly
// created work of type M.
TEST_F(OpenShareDialogTest, PatternPickedInTheMarkerProgramAsksForANewMarker)
{
    ZanCoreApplication::setCurrentApp(2);
    OpenShareDialog dialog(nullptr, 0, true);
    dialog.show();
    table(&dialog)->selectRow(rowOf(&dialog, QStringLiteral("Shirt")));
    // Counts visits to the naming dialog, since the callback can run more than once: step 0 enters
    // a taken name, step 1 a free one. Modal widgets without an editName return early and leave
    // the count alone.
    int step = 0;
    QString tip;
    ModalAnswer answer(
        [&](QWidget* modal) {
            auto* name = modal->findChild<QLineEdit*>(QStringLiteral("editName"));
            if (!name)
                return;
            auto* ok = modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
            if (step == 0) {
                EXPECT_EQ(modal->findChild<QComboBox*>(QStringLiteral("comboStore"))->currentText(), QStringLiteral("Cut"));
                name->setText(QStringLiteral("shirt")); // taken, ignoring case
                ok->click();
                // Read at once, because a tooltip disappears by itself.
                tip = QToolTip::text();
            } else if (step == 1) {
                name->setText(QStringLiteral("Shirt lay"));
                ok->click();
            }
            ++step;
        },
        true);
    dialog.accept();
    EXPECT_EQ(tip, QStringLiteral("This location already contains the same name file."));
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.selectedFileId(), QStringLiteral("w1"));
    ASSERT_FALSE(dialog.markerId().isEmpty());
    EXPECT_EQ(server->work(dialog.markerId()).name, QStringLiteral("Shirt lay"));
    EXPECT_EQ(server->work(dialog.markerId()).type, QStringLiteral("M"));
}

TEST_F(OpenShareDialogTest, UnparsableListIsShownAndTheDialogStaysUsable)
{
    // The reply breaks off inside its braces. Stores stay empty along with works, so both lists
    // depend on this one answer.
    server->setReply(QStringLiteral("worklist"), "zan:///?{name: ");
    OpenShareDialog dialog(nullptr, 0, true);
    EXPECT_EQ(list(&dialog, "listStore")->count(), 0);
    EXPECT_EQ(table(&dialog)->rowCount(), 0);
    // An assertion, because first() must not be called on an empty list.
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("0 ")));
}

TEST_F(OpenShareDialogTest, AnUnparsableUserNameIsAFailedLookUpNotABrokenList)
{
    // The same broken text costs only the names here: all three rows remain, their owner cells are
    // empty and no message is displayed.
    server->setReply(QStringLiteral("username"), "zan:///?{name: ");
    OpenShareDialog dialog(nullptr, 0, true);
    QTableWidget* works = table(&dialog);
    ASSERT_EQ(works->rowCount(), 3);
    for (int row = 0; row < works->rowCount(); ++row) {
        ASSERT_NE(works->item(row, 0), nullptr) << row;
        EXPECT_FALSE(works->item(row, 0)->text().isEmpty());
    }
    EXPECT_EQ(column(&dialog, 4), (QStringList{QString(), QString(), QString()}));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(OpenShareDialogTest, LogOffWithoutADocumentOnlyClosesTheDialog)
{
    // Declared before the dialog so that the dialog is destroyed first; a parent destroyed earlier
    // would try to delete a child that lives on the stack.
    TestMainWindow window;
    OpenShareDialog dialog(&window, 0, true);
    dialog.show();
    confirm = true;
    list(&dialog, "listUser")->itemDoubleClicked(list(&dialog, "listUser")->item(0));
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    // Rejected is 0, which is also the result of a dialog that has not finished, so this check is
    // the one that proves it closed.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(shareConnector->authInfo().user, QStringLiteral("ann"));
}
