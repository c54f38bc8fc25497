/*
 * Tests the application object's message boxes, file dialogs, document list and start-up file
 * handling. Modal dialogs would block a test, so a ModalAnswer is set up before each call that may
 * open one; it records what it sees and then answers. The tests share the one application object
 * and QSettings, so several set the document folder, a settings key or a static hook first. The
 * order matters: answer first, then the call, then the checks on what was recorded.
 */
#include "support/FrameworkFixture.h"
#include "LogCapture.h"

#include "ZanErrors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <boost/make_shared.hpp>

using namespace ZanSystem;
using ZanTest::ModalAnswer;

namespace {

// What recordBox() copied out of a message box. The copy is needed because the box is gone once
// the call that opened it returns.
struct SeenBox
{
    QString title;
    QString text;
    QWidget* parent = nullptr;
    QStringList buttons;
};

// Records the box and presses the button with `press` as text (or closes).
ModalAnswer* recordBox(SeenBox& seen, const QString& press = QString())
{
    // `seen` is captured by reference, so it must outlive the returned answer; the tests declare
    // it first for that reason. The caller owns the answer.
    return new ModalAnswer([&seen, press](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box)
            return;
        // Everything is read before a button is pressed, because pressing one ends the box.
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.parent = box->parentWidget();
        for (QAbstractButton* b : box->buttons())
            seen.buttons << b->text();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == press) {
                // Returns at once so that reject() below cannot overrule the button's result.
                b->click();
                return;
            }
        box->reject();
    });
}

class ApplicationTest : public ZanTest::FrameworkTest
{
};

} // namespace

// A message is shown as a box only when its setting is on, the call comes from the main thread and
// boxes are not suppressed. If one of these fails, the text goes to the log instead. Each row
// changes a single condition against the row that shows a box.
TEST_F(ApplicationTest, MessagesFollowSettingThreadAndSuppression)
{
    ZanTest::TestMainWindow window;
    struct Case { const char* key; bool on; bool worker; bool suppressed; bool box; };
    const Case cases[] = {
        {"notice/error/aggressive", true, false, false, true},
        {"notice/error/aggressive", false, false, false, false},
        {"notice/error/aggressive", true, true, false, false},
        {"notice/error/aggressive", true, false, true, false},
        {"notice/warning/aggressive", true, false, false, true},
        {"notice/warning/aggressive", false, false, false, false},
        {"notice/warning/aggressive", true, true, false, false},
    };
    for (const Case& c : cases) {
        // Names the row in any failure, as the checks in the loop are the same for all rows.
        SCOPED_TRACE(QStringLiteral("%1 on=%2 worker=%3 suppressed=%4")
                         .arg(QLatin1String(c.key)).arg(c.on).arg(c.worker).arg(c.suppressed).toStdString());
        QSettings().setValue(QLatin1String(c.key), c.on);
        ZanCoreApplication::setMessageBoxesSuppressed(c.suppressed);
        // The key decides which function is called: "notice/error/aggressive" leads to
        // displayError(), the other to displayWarning().
        const bool error = QByteArray(c.key).contains("error");
        ZanTest::LogCapture log;
        SeenBox seen;
        std::unique_ptr<ModalAnswer> answer(recordBox(seen));
        auto show = [&]() {
            if (error)
                app()->displayError(QStringLiteral("disk full"), QString(), nullptr);
            else
                app()->displayWarning(QStringLiteral("disk full"), QString(), nullptr);
        };
        if (c.worker) {
            // The lambda captures locals by reference, so the loop must not go on before the
            // thread has finished.
            QThread* worker = QThread::create(show);
            worker->start();
            ASSERT_TRUE(ZanTest::waitFor([&]() { return worker->isFinished(); }));
            delete worker;
        } else {
            show();
        }
        const QString title = error ? QStringLiteral("Error") : QStringLiteral("Warning");
        EXPECT_EQ(answer->count(), c.box ? 1 : 0);
        if (c.box) {
            EXPECT_EQ(seen.title, title);
            EXPECT_EQ(seen.text, QStringLiteral("disk full"));
            // No parent was given, so the main window stands in.
            EXPECT_EQ(seen.parent, &window);
            // Box and log exclude each other: a message that was shown is not logged as well.
            EXPECT_TRUE(log.lines().isEmpty());
        } else {
            // The log line carries the default title in front, for example "Error: disk full".
            EXPECT_TRUE(log.contains(title + QStringLiteral(": disk full"))) << log.lines().join('\n').toStdString();
        }
        // Keeps one row's setting from leaking into the next.
        QSettings().clear();
    }
}

TEST_F(ApplicationTest, GivenTitleAndParentAreKept)
{
    QWidget parent;
    SeenBox seen;
    std::unique_ptr<ModalAnswer> answer(recordBox(seen));
    app()->displayError(QStringLiteral("x"), QStringLiteral("Plot"), &parent);
    EXPECT_EQ(seen.title, QStringLiteral("Plot"));
    EXPECT_EQ(seen.parent, &parent);
}

// The yes-or-no form returns a bool and keeps an empty title. The form with named buttons returns
// the index of the pressed one and replaces an empty title with "Warning".
TEST_F(ApplicationTest, ConfirmContinueBothForms)
{
    {
        SeenBox seen;
        std::unique_ptr<ModalAnswer> answer(recordBox(seen, QStringLiteral("Continue")));
        EXPECT_TRUE(app()->confirmContinue(QStringLiteral("go on?"), QString(), nullptr));
        EXPECT_EQ(seen.title, QString()); // an empty title is kept
        EXPECT_TRUE(seen.buttons.contains(QStringLiteral("Continue")));
    }
    {
        SeenBox seen;
        // No button text was given, so the box is rejected, which counts as a refusal.
        std::unique_ptr<ModalAnswer> answer(recordBox(seen)); // cancelled
        EXPECT_FALSE(app()->confirmContinue(QStringLiteral("go on?"), QStringLiteral("T"), nullptr));
        EXPECT_EQ(seen.title, QStringLiteral("T"));
    }
    {
        SeenBox seen;
        std::unique_ptr<ModalAnswer> answer(recordBox(seen, QStringLiteral("Second")));
        // The indices start at 0, so "Second" gives 1.
        EXPECT_EQ(app()->confirmContinue(QStringLiteral("which?"), QString(), QStringLiteral("First"),
                                         QStringLiteral("Second"), QStringLiteral("Third"), nullptr),
                  1);
        EXPECT_EQ(seen.title, QStringLiteral("Warning"));
    }
    // With warnings switched off no box appears; the question is logged and -1 is returned, which
    // is no button's index.
    QSettings().setValue(QStringLiteral("notice/warning/aggressive"), false);
    ZanTest::LogCapture log;
    SeenBox seen;
    std::unique_ptr<ModalAnswer> answer(recordBox(seen));
    EXPECT_EQ(app()->confirmContinue(QStringLiteral("which?"), QString(), QStringLiteral("A"), QStringLiteral("B"),
                                     QString(), nullptr),
              -1);
    EXPECT_EQ(answer->count(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Warning: which?")));
}

// A main window alone is not enough: without a tool manager in it the call throws, as it does with
// no main window. keypadManager() returns null instead of throwing.
TEST_F(ApplicationTest, ToolManagerNeedsAWindowThatHasOne)
{
    ZanTest::TestMainWindow window;
    try {
        app()->toolManager();
        FAIL() << "no tool manager";
    } catch (const FatalError& e) {
        EXPECT_EQ(errorText(e), QStringLiteral("No Tool Manager exists yet"));
    }
    EXPECT_EQ(app()->keypadManager(), nullptr);
    app()->setMainWindow(nullptr);
    EXPECT_THROW(app()->toolManager(), FatalError);
}

namespace {

// One typed name, the file name expected back, and the position of the filter in the test's list.
struct SaveCase
{
    const char* typed;
    const char* expected;
    int filter; // the filter the user selects
};

// Answers a file dialog with `name` inside the dialog's start folder (or
// as given when absolute), after selecting `filter` when one is given, and
// records that start folder.
ModalAnswer* answerFile(const QString& name, QString* startFolder = nullptr, const QString& filter = QString())
{
    // The name and filter are copied into the answer, but `startFolder` is written through when
    // the dialog opens, so its target must still exist then.
    return new ModalAnswer([name, startFolder, filter](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog)
            return;
        // Read before accepting, since accepting a file elsewhere may change the dialog's folder.
        if (startFolder)
            *startFolder = dialog->directory().absolutePath();
        // The filter must be chosen before the dialog is accepted, because the extension is taken
        // from the filter selected at that moment.
        if (!filter.isEmpty())
            dialog->selectNameFilter(filter);
        ZanTest::acceptFileDialog(dialog,
                                  QDir::isAbsolutePath(name) ? name : dialog->directory().absoluteFilePath(name));
    }, true);
}

} // namespace

// The extension is compared without regard to case and a foreign one is not replaced: with the DXF
// filter "piece.DXF" stays as it is, while "piece.txt" becomes "piece.txt.dxf".
TEST_F(ApplicationTest, SaveNamesGetTheFilterExtension)
{
    QTemporaryDir dir;
    app()->setCurrentDocPath(dir.path());
    const QStringList filters{QStringLiteral("DXF files (*.dxf)"), QStringLiteral("Patterns (*.sty *.bas)"),
                              QStringLiteral("All files (*)")};
    const SaveCase cases[] = {
        {"piece", "piece.dxf", 0},
        {"piece.DXF", "piece.DXF", 0},
        {"piece.txt", "piece.txt.dxf", 0},
        // A name that fits any of the filter's patterns keeps its extension;
        // otherwise the first pattern's is appended.
        {"piece.bas", "piece.bas", 1},
        {"piece.STY", "piece.STY", 1},
        {"piece", "piece.sty", 1},
        {"piece.dxf", "piece.dxf.sty", 1},
        // The catch-all filter names no extension: nothing is appended.
        {"notes", "notes", 2},
    };
    for (const SaveCase& c : cases) {
        std::unique_ptr<ModalAnswer> answer(answerFile(QString::fromLatin1(c.typed), nullptr, filters.at(c.filter)));
        // Starts at a value that is no filter index, so a call that failed to write the selection
        // would be noticed.
        int selected = -2;
        const QString name = app()->getSaveFileName(filters, QStringLiteral("Save"), QString(), &selected, nullptr);
        EXPECT_EQ(QFileInfo(name).fileName(), QString::fromLatin1(c.expected)) << c.typed;
        EXPECT_EQ(selected, c.filter) << c.typed;
    }
}

// A refused name opens the dialog again instead of ending the call.
TEST_F(ApplicationTest, RefusedSaveNameAsksAgain)
{
    QTemporaryDir dir;
    app()->setCurrentDocPath(dir.path());
    int asked = 0;
    // Refuses the first name and takes the second. `asked` is 0 while the first dialog is answered
    // and 1 for the second, so the names typed are "try1" and "try2", and the second comes back as
    // "try2.dxf".
    ZanCoreApplication::setFileNameCheck([&](const QString&) { return ++asked > 1; });
    std::unique_ptr<ModalAnswer> answer(new ModalAnswer([&](QWidget* w) {
        if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
            ZanTest::acceptFileDialog(dialog,
                                      dialog->directory().absoluteFilePath(QStringLiteral("try%1").arg(asked + 1)));
        }
    }, true));
    const QString name = app()->getSaveFileName({QStringLiteral("DXF files (*.dxf)")}, QString(), QString(),
                                                nullptr, nullptr);
    // The check is held statically and refers to this test's local counter, so it must be removed
    // before the test ends.
    ZanCoreApplication::setFileNameCheck(nullptr);
    EXPECT_EQ(answer->count(), 2);
    EXPECT_EQ(QFileInfo(name).fileName(), QStringLiteral("try2.dxf"));
}

// The document folder follows the user's choice only when the caller left the start folder to the
// application. Each part resets the folder to `start`, picks a file in `other` and looks at where
// the folder ends up.
TEST_F(ApplicationTest, DocumentFolderMovesOnlyForNullAndRelativeDirs)
{
    QTemporaryDir dir;
    const QString start = dir.path() + QStringLiteral("/start");
    const QString other = dir.path() + QStringLiteral("/other");
    QDir().mkpath(start);
    QDir().mkpath(other);
    // Creates an empty file, since an open dialog accepts only files that exist.
    QFile(other + QStringLiteral("/shirt.dxf")).open(QIODevice::WriteOnly);

    // Open: a null dir starts in the document folder and moves it.
    app()->setCurrentDocPath(start);
    QString seenStart;
    {
        std::unique_ptr<ModalAnswer> answer(answerFile(other + QStringLiteral("/shirt.dxf"), &seenStart));
        EXPECT_EQ(app()->getOpenFileName({QStringLiteral("DXF (*.dxf)")}, QString(), QString(), nullptr, nullptr),
                  other + QStringLiteral("/shirt.dxf"));
    }
    // Shows that the dialog began in the document folder; the next check shows that the folder
    // then moved to the chosen file's.
    EXPECT_EQ(seenStart, start);
    EXPECT_EQ(app()->currentDocPath().absolutePath(), other);

    // Open with a dir: the document folder stays.
    app()->setCurrentDocPath(start);
    {
        std::unique_ptr<ModalAnswer> answer(answerFile(other + QStringLiteral("/shirt.dxf")));
        app()->getOpenFileName({QStringLiteral("DXF (*.dxf)")}, QString(), other, nullptr, nullptr);
    }
    EXPECT_EQ(app()->currentDocPath().absolutePath(), start);

    // Save with a relative name: starts in the document folder, then moves.
    {
        std::unique_ptr<ModalAnswer> answer(answerFile(other + QStringLiteral("/a.dxf"), &seenStart));
        app()->getSaveFileName({QStringLiteral("DXF (*.dxf)")}, QString(), QStringLiteral("a.dxf"), nullptr,
                               nullptr);
    }
    EXPECT_EQ(seenStart, start);
    EXPECT_EQ(app()->currentDocPath().absolutePath(), other);

    // Save with an absolute name: the folder stays.
    app()->setCurrentDocPath(start);
    {
        std::unique_ptr<ModalAnswer> answer(answerFile(other + QStringLiteral("/b.dxf")));
        app()->getSaveFileName({QStringLiteral("DXF (*.dxf)")}, QString(), other + QStringLiteral("/b.dxf"),
                               nullptr, nullptr);
    }
    EXPECT_EQ(app()->currentDocPath().absolutePath(), start);
}

// The list holds at most one document. Adding another replaces it in the same window, and adding
// the listed one again does nothing.
TEST_F(ApplicationTest, OneDocumentAtATime)
{
    ZanTest::TestMainWindow window;
    QSignalSpy added(app(), &ZanApplication::documentAdded);
    QSignalSpy removed(app(), &ZanApplication::documentRemoved);
    const DocumentPtr first = boost::make_shared<Document>();
    const DocumentPtr second = boost::make_shared<Document>();

    app()->addDocument(first);
    ZanTest::TestMdiChild* child = window.child();
    ASSERT_TRUE(child);
    EXPECT_EQ(child->document(), first);
    app()->addDocument(first);
    EXPECT_EQ(added.count(), 1);

    app()->addDocument(second);
    // The same child window is reused; only its document changes.
    EXPECT_EQ(window.child(), child);
    EXPECT_EQ(child->document(), second);
    EXPECT_EQ(app()->documents(), QList<DocumentPtr>{second});
    EXPECT_EQ(app()->activeDocument(), second);
    ASSERT_EQ(added.count(), 2);
    EXPECT_EQ(added.at(1).at(0).value<DocumentPtr>(), second);

    // `first` was already displaced by `second`, so removing it finds nothing and emits nothing.
    app()->removeDocument(first);
    EXPECT_EQ(removed.count(), 0);
    app()->removeDocument(second);
    EXPECT_EQ(removed.count(), 1);
    // A null document is not announced, so the count stays at 2.
    app()->emitDocumentAdded(DocumentPtr());
    EXPECT_EQ(added.count(), 2);

    // A listed document whose window went away cannot be replaced.
    app()->addDocument(first);
    // A plain widget takes the document window's place while `first` is still listed.
    window.createSubWindow(new QWidget);
    EXPECT_THROW(app()->addDocument(second), AssertionError);
    // The failed replacement leaves the list as it was.
    EXPECT_EQ(app()->documents(), QList<DocumentPtr>{first});
}

// A path goes to the main window only when that window exists, start-up is marked and the file
// exists. Otherwise it is put on mOpenFiles: twice for `existing` before the mark, then once for
// `missing` after it.
TEST_F(ApplicationTest, OpenFileListsPathsUntilStartUpIsMarked)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("a.sty"));
    QFile(existing).open(QIODevice::WriteOnly);
    const QString missing = dir.filePath(QStringLiteral("gone.sty"));

    app()->openFile(existing); // no main window yet
    ZanTest::TestMainWindow window;
    app()->openFile(existing); // before start-up
    Performance::instance()->markStartUp();
    app()->openFile(missing);
    app()->openFile(existing);
    EXPECT_EQ(ZanCoreApplication::mOpenFiles, (QStringList{existing, existing, missing}));
    EXPECT_EQ(window.calls, QStringList{QStringLiteral("openFile ") + existing});
}

// Emitting selectLanguage() opens a dialog whose combo box leaves out the first entry of the
// language list. The answer picks a row, ticks the permanent box and confirms.
TEST_F(ApplicationTest, LanguageOfOldTextsIsAskedAndKept)
{
    ZanTest::TestMainWindow window;
    const auto languages = app()->availableLangsForCompat();
    // With the first entry left out, three languages are the least that give the combo box a row 1
    // to choose.
    ASSERT_GE(languages.size(), 3);
    QStringList offered;
    std::unique_ptr<ModalAnswer> answer(new ModalAnswer([&](QWidget* w) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (!dialog)
            return;
        auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("selectLanguage"));
        for (int i = 0; i < combo->count(); ++i)
            offered << combo->itemText(i);
        combo->setCurrentIndex(1);
        dialog->findChild<QCheckBox*>(QStringLiteral("checkPermanent"))->setChecked(true);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }));
    emit app()->selectLanguage();
    EXPECT_EQ(offered.size(), languages.size() - 1);
    EXPECT_EQ(offered.first(), languages.at(1).second);
    EXPECT_EQ(app()->compatLocale(), 1);
    // With the permanent box ticked, the choice also reaches the settings, not just the running
    // application.
    EXPECT_EQ(QSettings().value(QStringLiteral("compat/locale")).toInt(), 1);
}
