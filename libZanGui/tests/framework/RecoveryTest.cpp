/*
 * Drives AutoRecoveryWidget against real folders on disk, checking what its scan lists, what its
 * tree shows and what a removal leaves behind. A test writes auto-save folders under a temporary
 * root with folder(), then builds a panel, whose constructor scans that root, and reads the result
 * through infos(). The tree stays empty until updateContent() or updateTreeContent() is called, so
 * row-based checks need one of them first. Removal goes either through the delete button, with a
 * ModalAnswer closing its box, or straight through removeAutoSave(). The auto-save root and the
 * current program are application-wide, so the fixture sets them before each test and resets them
 * after it.
 */
#include "support/FrameworkFixture.h"
#include "LogCapture.h"
#include "Pictures.h"

#include "AutoRecoveryTreeWidget.h"
#include "AutoRecoveryWidget.h"

#include <QDateTime>
#include <QDockWidget>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QToolButton>

using namespace ZanSystem;
using ZanTest::ModalAnswer;

namespace {

// The app_type a folder's description must carry to be listed here; a folder with another number,
// such as 2, belongs to a different program.
constexpr short kApp = 1;

class RecoveryTest : public ZanTest::FrameworkTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the application settings below
        // are changed and reset inside its lifetime.
        FrameworkTest::SetUp();
        m_root = m_dir.filePath(QStringLiteral("autosave"));
        // Each test gets its own fixture object and so its own m_dir, which means the root starts
        // out empty.
        QDir().mkpath(m_root);
        app()->setAutoSave(m_root);
        ZanCoreApplication::setCurrentApp(kApp);
    }
    void TearDown() override
    {
        // Cleared while the directory still exists: m_dir deletes it only when the fixture object
        // is destroyed, after TearDown().
        app()->setAutoSave(QString());
        ZanCoreApplication::setCurrentApp(0);
        FrameworkTest::TearDown();
    }
    // An auto-save folder D with its description and copies, the first
    // copy oldest.
    QString folder(const QString& d, const QJsonObject& info, const QStringList& copies, const QString& base = {})
    {
        // The folder name doubles as the name of the description, so "mine" holds mine.zanbkinfo.
        // A non-empty base puts the folder somewhere other than the root, for tests of what must
        // not be touched.
        const QDir dir((base.isEmpty() ? m_root : base) + QLatin1Char('/') + d);
        QDir().mkpath(dir.path());
        writeFile(dir.filePath(d + QStringLiteral(".zanbkinfo")), QJsonDocument(info).toJson());
        // Files written in one quick run could share a time stamp, so the times are set by hand:
        // two copies get 100 and 90 seconds ago, which makes the last one in the list the newest.
        // With steps of 10 seconds, ten copies still lie in the past.
        QDateTime when = QDateTime::currentDateTime().addSecs(-100);
        for (const QString& copy : copies) {
            writeFile(dir.filePath(copy), "copy");
            QFile file(dir.filePath(copy));
            // setFileTime() needs an open file. ReadWrite keeps the content, where WriteOnly alone
            // would truncate it. writeFile() has already closed its own handle, so no late flush
            // moves the time again.
            file.open(QIODevice::ReadWrite);
            file.setFileTime(when, QFileDevice::FileModificationTime);
            when = when.addSecs(10);
        }
        return dir.path();
    }
    static void writeFile(const QString& path, const QByteArray& data)
    {
        // Opening with WriteOnly truncates, so writing to an existing path replaces its content;
        // the first test uses this to spoil a valid description. The destructor flushes and closes
        // the file.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(data);
    }
    // An empty docPath describes a document that was never saved, whose copies are matched under
    // the name Untitled.
    static QJsonObject info(int app, const QString& docPath)
    {
        QJsonObject o;
        o.insert(QStringLiteral("app_type"), app);
        o.insert(QStringLiteral("doc_path"), docPath);
        return o;
    }
    // Reduces the panel's entries to bare file names; the first tuple element is the path of the
    // copy. The panel's order is kept, so a test expecting several entries sorts them before
    // comparing.
    static QStringList copies(const AutoRecoveryWidget& panel)
    {
        QStringList out;
        for (const auto& entry : panel.infos())
            out << QFileInfo(std::get<0>(entry)).fileName();
        return out;
    }
    // Null when the tree is empty or its first document has no copies. deleteFirstRow() relies on
    // a row being there, so the tree must be filled before it is called.
    static QTreeWidgetItem* firstChildRow(const AutoRecoveryWidget& panel)
    {
        QTreeWidgetItem* top = panel.treeWidget()->topLevelItem(0);
        return top ? top->child(0) : nullptr;
    }
    // Presses the accept button of the confirmation box.
    static void acceptBox(QWidget* w)
    {
        // Buttons are matched by role, which does not depend on the language of their text. The
        // role must be AcceptRole, as an Ok button has; a standard Yes button has YesRole and
        // would not be pressed.
        if (auto* box = qobject_cast<QMessageBox*>(w))
            for (QAbstractButton* b : box->buttons())
                if (box->buttonRole(b) == QMessageBox::AcceptRole)
                    b->click();
    }
    // Selects the panel's first copy row and deletes it, confirmed.
    static void deleteFirstRow(AutoRecoveryWidget& panel)
    {
        // In place before the slot runs, because the confirmation box holds up the call until
        // something closes it.
        ModalAnswer yes(acceptBox);
        firstChildRow(panel)->setSelected(true);
        // Calls the slot by name on the same thread, so the deletion is finished when this
        // returns.
        QMetaObject::invokeMethod(&panel, "on_buttonDelete_clicked");
    }

    QTemporaryDir m_dir;
    QString m_root;
};

} // namespace

// Six folders are written and two entries are expected: "mine" with the newer of its two copies,
// and "untitled". Each of the other four breaks one condition: the program number, a copy named
// after the document, a description that parses, or one that is a JSON object.
TEST_F(RecoveryTest, ScanListsOnlyThisProgramsFoldersWithCopies)
{
    folder(QStringLiteral("mine"), info(kApp, QStringLiteral("/p/shirt.sty")),
           {QStringLiteral("1.shirt.sty"), QStringLiteral("2.shirt.sty")});
    folder(QStringLiteral("other"), info(2, QStringLiteral("/p/coat.sty")), {QStringLiteral("1.coat.sty")});
    // The copy belongs to skirt while the description names vest, so the folder counts as having
    // no copies.
    folder(QStringLiteral("nocopy"), info(kApp, QStringLiteral("/p/vest.sty")), {QStringLiteral("1.skirt.sty")});
    folder(QStringLiteral("untitled"), info(kApp, QString()), {QStringLiteral("7.Untitled.sty")});
    // Written as a valid folder first, which would be listed; overwriting the description is then
    // the sole reason for it to be passed over.
    const QString broken = folder(QStringLiteral("broken"), info(kApp, QString()), {QStringLiteral("1.Untitled.sty")});
    writeFile(broken + QStringLiteral("/broken.zanbkinfo"), "not json");
    const QString array = folder(QStringLiteral("array"), info(kApp, QString()), {QStringLiteral("1.Untitled.sty")});
    // Valid JSON, but an array instead of an object, so parsing alone is not enough to accept a
    // description.
    writeFile(array + QStringLiteral("/array.zanbkinfo"), "[1]");

    AutoRecoveryWidget panel;
    QStringList listed = copies(panel);
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("2.shirt.sty"), QStringLiteral("7.Untitled.sty")}));
    EXPECT_EQ(panel.treeWidget()->topLevelItemCount(), 0); // filled only on request
    EXPECT_TRUE(panel.haveFilesToRecover());
    // The empty path asks about an unsaved document and is answered by the "untitled" folder.
    EXPECT_TRUE(panel.haseFileToRecover(QString()));
    // The extension is ignored but the directory is not: shirt.bas in /p finds the copy of
    // /p/shirt.sty, while /q/shirt.sty finds nothing.
    EXPECT_TRUE(panel.haseFileToRecover(QStringLiteral("/p/shirt.bas")));
    EXPECT_FALSE(panel.haseFileToRecover(QStringLiteral("/q/shirt.sty")));

    // Given a path, the tree is narrowed to that document, one of the two listed;
    // updateTreeContent() further down brings back both.
    panel.updateContent(QStringLiteral("/p/shirt.sty"));
    ASSERT_EQ(panel.treeWidget()->topLevelItemCount(), 1);
    QTreeWidgetItem* top = panel.treeWidget()->topLevelItem(0);
    EXPECT_EQ(top->text(0), QStringLiteral("shirt"));
    // Exact equality also proves that a document row cannot be selected, so a selection for
    // deletion consists of copy rows.
    EXPECT_EQ(top->flags(), Qt::ItemIsEnabled);
    EXPECT_TRUE(top->isExpanded());
    ASSERT_EQ(top->childCount(), 1);
    // The row text has the form 2024/05/07 09:30:00(Recovery), with nothing before or after it.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\(Recovery\\)$"))
                    .match(top->child(0)->text(0)).hasMatch())
        << top->child(0)->text(0).toStdString();
    // The copy's full path travels in this item role, because the visible text holds just the
    // time.
    EXPECT_TRUE(top->child(0)->data(0, Qt::UserRole + 1).toString().endsWith(QStringLiteral("mine/2.shirt.sty")));

    panel.updateTreeContent();
    EXPECT_EQ(panel.treeWidget()->topLevelItemCount(), 2);
    QStringList texts;
    for (int i = 0; i < 2; ++i)
        texts << panel.treeWidget()->topLevelItem(i)->text(0);
    // The sort is case-sensitive, so "Untitled" comes before "shirt".
    texts.sort();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Untitled"), QStringLiteral("shirt")}));
}

TEST_F(RecoveryTest, DeleteButtonAndRowMarkersDrawTheirPictures)
{
    folder(QStringLiteral("mine"), info(kApp, QStringLiteral("/p/shirt.sty")), {QStringLiteral("1.shirt.sty")});
    AutoRecoveryWidget panel;
    panel.updateContent();
    panel.show();

    auto* button = panel.findChild<QToolButton*>(QStringLiteral("buttonDelete"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->iconSize(), QSize(16, 12));
    const QImage shot = button->grab().toImage();
    // Each picture is compared with its own corner pixel: an evenly filled area would give 0, so a
    // count above that means something was drawn.
    EXPECT_GT(ZanTest::pixelsUnlike(shot, shot.pixelColor(0, 0)), 0);

    // The marker of a row with copies, open and then closed.
    AutoRecoveryTreeWidget* tree = panel.treeWidget();
    // With animation on, the second grab could catch the row halfway through closing.
    tree->setAnimated(false);
    QTreeWidgetItem* top = tree->topLevelItem(0);
    ASSERT_TRUE(top && top->isExpanded());
    auto marker = [tree, top] {
        // Grabs just the indentation strip left of the row text, where the marker is drawn, so a
        // difference between the two images comes from the marker.
        const QRect row = tree->visualItemRect(top);
        return tree->viewport()->grab(QRect(0, row.top(), tree->indentation(), row.height())).toImage();
    };
    const QImage open = marker();
    top->setExpanded(false);
    const QImage closed = marker();
    EXPECT_GT(ZanTest::pixelsUnlike(open, open.pixelColor(0, 0)), 0);
    EXPECT_GT(ZanTest::pixelsUnlike(closed, closed.pixelColor(0, 0)), 0);
    EXPECT_NE(open, closed);
}

TEST_F(RecoveryTest, LockedFoldersAreSkippedAndStaleLocksGo)
{
    const QString held = folder(QStringLiteral("held"), info(kApp, QStringLiteral("/p/a.sty")), {QStringLiteral("1.a.sty")});
    QLockFile lock(held + QStringLiteral("/held.zanlock"));
    // Held by this live process until the end of the test, so the scan must neither list the
    // folder nor remove the lock file.
    ASSERT_TRUE(lock.tryLock(0));

    const QString stale = folder(QStringLiteral("stale"), info(kApp, QStringLiteral("/p/b.sty")), {QStringLiteral("1.b.sty")});
    QProcess child;
    child.start(QStringLiteral("/bin/true"), QStringList());
    ASSERT_TRUE(child.waitForFinished());
    // A lock is stale when its process has ended. If QProcess no longer reports an id for the
    // finished child, 999999 is written instead.
    const qint64 endedPid = child.processId() > 0 ? child.processId() : 999999;
    // Follows the layout of QLockFile: process id, application name, host name, one per line. The
    // host must be this machine, since a process id can only be checked locally.
    writeFile(stale + QStringLiteral("/stale.zanlock"),
              QByteArray::number(endedPid) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n'
                  + QSysInfo::machineHostName().toUtf8() + '\n');

    AutoRecoveryWidget panel;
    EXPECT_EQ(copies(panel), QStringList{QStringLiteral("1.b.sty")});
    // The stale lock is gone once construction is over, which also shows that the panel keeps no
    // lock on the folders it lists.
    EXPECT_FALSE(QFile::exists(stale + QStringLiteral("/stale.zanlock")));
    EXPECT_TRUE(QFile::exists(held + QStringLiteral("/held.zanlock")));
}

TEST_F(RecoveryTest, DeleteRemovesTheFolderOrWarns)
{
    const QString plain = folder(QStringLiteral("plain"), info(kApp, QStringLiteral("/p/a.sty")),
                                 {QStringLiteral("1.a.sty"), QStringLiteral("2.a.sty")});
    AutoRecoveryWidget panel;
    panel.updateContent();
    QTreeWidgetItem* row = firstChildRow(panel);
    ASSERT_TRUE(row);

    // Declined: nothing goes.
    {
        ModalAnswer no([](QWidget* w) { if (auto* box = qobject_cast<QMessageBox*>(w)) box->reject(); });
        // The selection survives the refusal, so the second press below deletes the same row
        // without selecting it again.
        row->setSelected(true);
        QMetaObject::invokeMethod(&panel, "on_buttonDelete_clicked");
    }
    EXPECT_TRUE(QFileInfo::exists(plain));
    EXPECT_EQ(panel.treeWidget()->topLevelItemCount(), 1);

    QString asked;
    {
        // The text is read before the box is accepted, while the box is still open.
        ModalAnswer yes([&](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w))
                asked = box->text();
            acceptBox(w);
        });
        QMetaObject::invokeMethod(&panel, "on_buttonDelete_clicked");
    }
    // The folder holds two copies but the question counts 1: the number follows the selected rows,
    // not the files that will go.
    EXPECT_EQ(asked, QStringLiteral("1 auto save(s) will be deleted, do you want to continue?"));
    EXPECT_FALSE(QFileInfo::exists(plain));
    EXPECT_EQ(panel.treeWidget()->topLevelItemCount(), 0);
    EXPECT_FALSE(panel.haveFilesToRecover());
}

TEST_F(RecoveryTest, LeftoverFilesKeepTheFolderWithAWarning)
{
    // The first name in files is the copy the panel must list; left names what has to remain once
    // it is removed.
    struct Case { const char* docPath; QStringList files; QStringList left; };
    const Case cases[] = {
        // A file outside the copies' pattern stays.
        {"/p/a.sty", {"1.a.sty", "notes.txt"}, {"notes.txt"}},
        // Wildcards in the document name are taken literally.
        {"/p/a*", {"1.a*", "1.abc"}, {"1.abc"}},
    };
    for (const Case& c : cases) {
        const QString d = folder(QStringLiteral("f"), info(kApp, QString::fromLatin1(c.docPath)), c.files);
        AutoRecoveryWidget panel;
        ASSERT_EQ(copies(panel).size(), 1) << c.docPath;
        EXPECT_EQ(copies(panel).first(), c.files.first());
        // Started after the scan, so the single warning counted below comes from the removal.
        ZanTest::LogCapture log;
        // Skips the button and its confirmation box; the argument is the path of the copy, not of
        // the folder.
        panel.removeAutoSave(std::get<0>(panel.infos().first()));
        EXPECT_TRUE(QFileInfo::exists(d));
        QStringList left = QDir(d).entryList(QDir::Files);
        // The description is not among the remaining files, so it is deleted even when the folder
        // itself has to stay.
        EXPECT_EQ(left, c.left) << c.docPath;
        ASSERT_EQ(log.lines(LogWarning).size(), 1);
        EXPECT_EQ(log.lines(LogWarning).first(),
                  QStringLiteral("RecoveryLock: Unable to remove %1 most likely due to the presence of read-only "
                                 "files.").arg(QFileInfo(d).absoluteFilePath()));
        EXPECT_FALSE(panel.haveFilesToRecover());
        // Both cases use the folder name "f"; without this, notes.txt from the first would turn up
        // among the leftovers of the second.
        QDir(d).removeRecursively();
    }
}

TEST_F(RecoveryTest, ReadOnlyFolderWarnsAndTheRowGoes)
{
    const QString d = folder(QStringLiteral("ro"), info(kApp, QStringLiteral("/p/a.sty")), {QStringLiteral("1.a.sty")});
    // Without write permission the folder can still be entered and read, so the scan lists it, but
    // no entry in it can be removed.
    QFile::setPermissions(d, QFile::ReadOwner | QFile::ExeOwner);
    // Permissions do not bind a privileged user; as root the build runs
    // this test as an unprivileged one.
    QFile probe(d + QStringLiteral("/probe"));
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        GTEST_SKIP() << "the folder stays writable for this user";
    }
    AutoRecoveryWidget panel;
    panel.updateContent();
    ZanTest::LogCapture log;
    deleteFirstRow(panel);
    // Made writable again before the checks, so that m_dir can delete the tree at the end.
    QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The row disappears although the files are still on disk; the warning is what tells the user
    // about them.
    EXPECT_EQ(panel.treeWidget()->topLevelItemCount(), 0);
    EXPECT_EQ(log.lines(LogWarning).size(), 1);
    EXPECT_TRUE(QFileInfo::exists(d));
}

// The scan lists hidden copies, so deleting takes them and the folder.
TEST_F(RecoveryTest, ListedHiddenCopiesGoWithTheirFolder)
{
    const QString d = folder(QStringLiteral("hidden"), info(kApp, QStringLiteral("/p/skirt.sty")),
                             {QStringLiteral(".1.skirt.sty"), QStringLiteral(".skirt.sty")});
    AutoRecoveryWidget panel;
    panel.updateContent();
    // Both names end in .skirt.sty, and in the second one nothing stands before that ending, yet
    // it counts as a copy and is listed as the newer one.
    ASSERT_EQ(copies(panel), QStringList{QStringLiteral(".skirt.sty")});
    EXPECT_EQ(panel.treeWidget()->topLevelItem(0)->text(0), QStringLiteral("skirt"));
    ZanTest::LogCapture log;
    deleteFirstRow(panel);
    EXPECT_EQ(panel.treeWidget()->topLevelItemCount(), 0);
    EXPECT_TRUE(log.lines(LogWarning).isEmpty()) << log.lines(LogWarning).join('\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(d));
}

// A linked copy is no regular file of the folder: neither it nor what it
// points at is deleted, so the folder stays.
TEST_F(RecoveryTest, LinkedCopiesAreNotFollowed)
{
    const QString outside = m_dir.filePath(QStringLiteral("target.sty"));
    writeFile(outside, "keep");
    const QString d = folder(QStringLiteral("links"), info(kApp, QStringLiteral("/p/skirt.sty")),
                             {QStringLiteral("1.skirt.sty")});
    // The name fits the copies' pattern and the target was written just now, while 1.skirt.sty is
    // dated 100 seconds back. A scan that followed links would therefore list the link as the
    // newest copy.
    ASSERT_TRUE(QFile::link(outside, d + QStringLiteral("/.2.skirt.sty")));
    AutoRecoveryWidget panel;
    ASSERT_EQ(copies(panel), QStringList{QStringLiteral("1.skirt.sty")});
    ZanTest::LogCapture log;
    panel.removeAutoSave(std::get<0>(panel.infos().first()));
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QFileInfo(d + QStringLiteral("/.2.skirt.sty")).isSymLink());
    EXPECT_FALSE(QFile::exists(d + QStringLiteral("/1.skirt.sty")));
    EXPECT_EQ(log.lines(LogWarning).size(), 1);
}

TEST_F(RecoveryTest, NothingOutsideTheRootIsDeleted)
{
    const QString outside = m_dir.filePath(QStringLiteral("outside"));
    folder(QStringLiteral("ext"), info(kApp, QStringLiteral("/p/a.sty")), {QStringLiteral("1.a.sty")}, outside);
    const QString inside = folder(QStringLiteral("ext"), info(kApp, QStringLiteral("/p/a.sty")),
                                  {QStringLiteral("1.a.sty")});
    AutoRecoveryWidget panel;
    ASSERT_EQ(copies(panel).size(), 1);
    // Kept as a string because the folder is about to be swapped for a link. The path then still
    // reads as lying below the root but leads to outside/ext/1.a.sty, so comparing path text would
    // not stop the deletion.
    const QString listedCopy = std::get<0>(panel.infos().first());

    // A copy path outside the root.
    panel.removeAutoSave(outside + QStringLiteral("/ext/1.a.sty"));
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/ext/1.a.sty")));
    // The listed folder replaced by a link to the outside one.
    QDir(inside).removeRecursively();
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/ext"), inside));
    panel.removeAutoSave(listedCopy);
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/ext/1.a.sty")));
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/ext/ext.zanbkinfo")));
    EXPECT_FALSE(panel.removeRecoveryInfo(listedCopy));
    // A linked folder is never listed.
    AutoRecoveryWidget rescanned;
    // The link leads to a folder with a valid description and copy, so being a link is the sole
    // reason it is not listed.
    EXPECT_FALSE(rescanned.haveFilesToRecover());
}

TEST_F(RecoveryTest, DoubleClickHandsTheCopyToTheMainWindow)
{
    ZanTest::TestMainWindow window;
    auto* dock = new QDockWidget(&window);
    auto* panel = new AutoRecoveryWidget;
    // The dock takes ownership of the panel and the window owns the dock, so neither is deleted
    // here.
    dock->setWidget(panel);
    // The dock must be visible now, or the final check that it was hidden would prove nothing.
    window.show();
    EXPECT_EQ(AutoRecoveryWidget::getAutoRecoveryWidget(), panel);
    // Created after the panel was built, so updateTreeContent() has to read the disk again to find
    // it.
    const QString d = folder(QStringLiteral("doc"), info(kApp, QStringLiteral("/p/a.sty")), {QStringLiteral("3.a.sty")});
    panel->updateTreeContent();
    ASSERT_EQ(panel->treeWidget()->topLevelItemCount(), 1);
    QTreeWidgetItem* top = panel->treeWidget()->topLevelItem(0);
    // A document row stands for no single copy, so double-clicking it must not reach the window.
    QMetaObject::invokeMethod(panel, "on_treeAutoRecovery_itemDoubleClicked", Q_ARG(QTreeWidgetItem*, top));
    EXPECT_TRUE(window.calls.isEmpty());

    QMetaObject::invokeMethod(panel, "on_treeAutoRecovery_itemDoubleClicked",
                              Q_ARG(QTreeWidgetItem*, firstChildRow(*panel)));
    EXPECT_EQ(window.calls, QStringList{QStringLiteral("recoveryFile %1|/p/a.sty").arg(d + QStringLiteral("/3.a.sty"))});
    EXPECT_EQ(panel->treeWidget()->topLevelItemCount(), 0);
    EXPECT_FALSE(panel->haveFilesToRecover());
    // The entry leaves the list but the folder stays, since the window was just handed a path
    // inside it.
    EXPECT_TRUE(QFileInfo::exists(d));
    EXPECT_FALSE(dock->isVisible());
}
