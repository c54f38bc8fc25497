/*
 * Checks that a thread asking for a sheet is held until its own message box is dismissed, whether
 * by OK or by closing the window. An AskingThread calls the notifier from a worker thread and
 * raises its flag once the call returns. Meanwhile SheetMessages hands each box to the test's
 * callback, which inspects and dismisses it and compares the flag before and after. The last test
 * makes the call on the GUI thread itself.
 */
#include "Device/Plotter/ManualFeedSheetNotifier.h"
#include "SheetMessages.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using ZanSystem::Plot::ManualFeedSheetNotifier;
using ZanTest::SheetMessages;

namespace {

// A job-queue thread that asks for a sheet and notes when it was let go.
struct AskingThread
{
    explicit AskingThread(const QString& plotter)
        : thread(QThread::create([this, plotter] {
              ManualFeedSheetNotifier::instance()->notifyAndWait(plotter);
              released = true;
          }))
    {
        thread->start();
    }
    // The lambda writes to the flag through this, so the thread should have ended before the
    // members go; the wait itself gives up after 10 s.
    ~AskingThread() { thread->wait(10000); }

    std::atomic<bool> released {false};
    std::unique_ptr<QThread> thread;
};

QString sheetText(const QString& plotter)
{
    return QStringLiteral("Please change paper for plotter %1, press OK to continue.").arg(plotter);
}

class ManualFeedSheetNotifierTest : public ::testing::Test
{
protected:
    void SetUp() override { ManualFeedSheetNotifier::init(); }
};

} // namespace

TEST_F(ManualFeedSheetNotifierTest, HoldsTheAskingThreadUntilOkIsClicked)
{
    const QString plotter = QStringLiteral("Cutter 2 Ωмаш");
    bool heldWhileShown = false;
    bool plainBox = false;
    AskingThread* asking = nullptr;
    // Set up before the thread starts so that its box cannot be missed. The callback reaches the
    // thread through the pointer, which must be set before the first box is handed over.
    SheetMessages messages([&](QMessageBox* box) {
        heldWhileShown = !asking->released;
        plainBox = box->windowTitle().isEmpty() && box->icon() == QMessageBox::NoIcon
            && box->buttons().size() == 1 && box->button(QMessageBox::Ok);
        return SheetMessages::clickOk(box);
    });
    AskingThread thread(plotter);
    asking = &thread;

    ASSERT_TRUE(ZanTest::waitFor([&] { return thread.released.load(); }));
    EXPECT_TRUE(heldWhileShown);
    EXPECT_TRUE(plainBox);
    EXPECT_EQ(messages.texts(), QStringList {sheetText(plotter)});
}

TEST_F(ManualFeedSheetNotifierTest, ClosingTheWindowReleasesLikeOk)
{
    SheetMessages messages([](QMessageBox* box) { return box->close(); });
    AskingThread thread(QStringLiteral("Roll plotter"));
    ASSERT_TRUE(ZanTest::waitFor([&] { return thread.released.load(); }));
    EXPECT_EQ(messages.texts(), QStringList {sheetText(QStringLiteral("Roll plotter"))});
}

TEST_F(ManualFeedSheetNotifierTest, EachThreadIsReleasedByItsOwnMessage)
{
    std::unique_ptr<AskingThread> a;
    std::unique_ptr<AskingThread> b;
    const auto threadOf = [&](QMessageBox* box) {
        return box->text() == sheetText(QStringLiteral("A")) ? a.get() : b.get();
    };
    // Close the message shown last (the innermost modal one) first: its
    // thread goes on, the other waits until its own message is closed.
    AskingThread* closedFirst = nullptr;
    bool otherHeld = false;
    SheetMessages messages([&](QMessageBox* box) {
        if (!closedFirst) {
            // With one box open there is no other thread to compare with, so false leaves the box
            // for a later call until both are up.
            if (SheetMessages::visibleBoxes().size() < 2 || box != QApplication::activeModalWidget())
                return false;
            closedFirst = threadOf(box);
            return SheetMessages::clickOk(box);
        }
        // Looking at the other thread sooner would prove nothing: it has to be still held after
        // the first one went on.
        if (!closedFirst->released)
            return false;
        otherHeld = !threadOf(box)->released;
        return SheetMessages::clickOk(box);
    });
    a = std::make_unique<AskingThread>(QStringLiteral("A"));
    b = std::make_unique<AskingThread>(QStringLiteral("B"));

    ASSERT_TRUE(ZanTest::waitFor([&] { return a->released && b->released; }));
    EXPECT_TRUE(otherHeld);
    EXPECT_EQ(messages.texts().size(), 2);
}

TEST_F(ManualFeedSheetNotifierTest, AskedOnTheGuiThreadShowsTheMessageWithoutDeadlock)
{
    SheetMessages messages(&SheetMessages::clickOk);
    // The call returns only once the box is dismissed, so the clicking callback must already be in
    // place.
    ManualFeedSheetNotifier::instance()->notifyAndWait(QStringLiteral("Local"));
    EXPECT_EQ(messages.texts(), QStringList {sheetText(QStringLiteral("Local"))});
}
