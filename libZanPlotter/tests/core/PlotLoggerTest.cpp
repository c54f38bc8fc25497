/*
 * Lines logged on a worker thread are queued and handed to the logger's thread by a posted event,
 * while a line logged on that thread is written at once, behind whatever is still queued. The
 * tests log from both sides and read back through a LogCapture, where writtenLines() tells what is
 * out already and lines() also covers what posted events deliver. The last test needs the
 * application to quit and the process to end, so it runs in a child process.
 */
#include "LogCapture.h"
#include "TestSupport.h"

#include "PlotLogger.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

using ZanSystem::Plot::PlotLogger;

// Order is promised within one worker only. The four workers may interleave freely, so each one's
// lines are picked out by prefix and counted separately.
TEST(PlotLogger, WorkerLinesArriveWholeAndInOrder)
{
    PlotLogger::init();
    ZanTest::LogCapture capture;
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    QList<QThread*> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads << QThread::create([t] {
            for (int i = 0; i < kLines; ++i)
                PlotLogger::logErr(QStringLiteral("worker %1 line %2 ✓").arg(t).arg(i));
        });
        threads.last()->start();
    }
    // Joining every worker first ensures that all 4 * 200 = 800 lines are queued before the
    // capture is read.
    for (QThread* th : threads) {
        th->wait();
        delete th;
    }
    // Nothing is written before the GUI thread's event loop runs.
    const QStringList lines = capture.lines(ZanSystem::LogError);
    ASSERT_EQ(lines.size(), kThreads * kLines);
    for (int t = 0; t < kThreads; ++t) {
        int next = 0;
        const QString prefix = QStringLiteral("worker %1 line ").arg(t);
        for (const QString& l : lines) {
            if (!l.startsWith(prefix))
                continue;
            // A lost, repeated or swapped line puts the count out of step and fails here. The
            // check mark shows that text beyond Latin-1 survives.
            EXPECT_EQ(l, prefix + QString::number(next) + QStringLiteral(" ✓"));
            ++next;
        }
        EXPECT_EQ(next, kLines);
    }
}

TEST(PlotLogger, LevelsAndEmptyLines)
{
    ZanTest::LogCapture capture;
    PlotLogger::logWarn(QStringLiteral("careful"));
    // A null text still counts as one line, an empty one, and is not dropped.
    PlotLogger::logErr(QString());
    PlotLogger::log(QStringLiteral("detail"), ZanSystem::LogDebug);
    EXPECT_EQ(capture.lines(ZanSystem::LogWarning), QStringList{QStringLiteral("careful")});
    EXPECT_EQ(capture.lines(ZanSystem::LogError), QStringList{QString()});
    EXPECT_EQ(capture.lines(ZanSystem::LogDebug), QStringList{QStringLiteral("detail")});
}

TEST(PlotLogger, IgnoresOtherEvents)
{
    ZanTest::LogCapture capture;
    QEvent other(QEvent::Type(QEvent::User + 7));
    EXPECT_TRUE(PlotLogger::instance()->event(&other));
    EXPECT_TRUE(capture.lines().isEmpty());
}

TEST(PlotLogger, TheLoggersOwnThreadWritesAtOnce)
{
    PlotLogger::init();
    ZanTest::LogCapture capture;
    // The join fixes the order: the worker's line is queued before the warning is logged, so it
    // must be written first.
    std::thread([] { PlotLogger::logErr(QStringLiteral("from a worker")); }).join();
    // Start-up logs before any event loop runs: nothing of it may wait for one.
    PlotLogger::logWarn(QStringLiteral("no corresponding plotter model, config removed:Cutter"));
    EXPECT_EQ(capture.writtenLines(),
              (QStringList{QStringLiteral("from a worker"),
                           QStringLiteral("no corresponding plotter model, config removed:Cutter")}));
    // The worker's posted event finds its line written already.
    EXPECT_EQ(capture.lines().size(), 2);
}

// Lines posted from other threads and never delivered by an event loop are
// written when the application quits, and at the latest when the process ends.
TEST(PlotLoggerDeathTest, QueuedLinesAreWrittenOnQuitAndAtExit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The expected text pins the moment of each write: the first line must precede "quit done", so
    // aboutToQuit wrote it, and the second is queued after that, so only process exit can write
    // it. The optional group admits other output in between.
    EXPECT_EXIT(
        {
            PlotLogger::init();
            std::thread([] { PlotLogger::logErr(QStringLiteral("queued before quit")); }).join();
            if (!QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection))
                std::fputs("aboutToQuit not sent\n", stderr);
            std::fputs("quit done\n", stderr);
            std::thread([] { PlotLogger::logErr(QStringLiteral("queued at exit")); }).join();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "error: queued before quit\nquit done\n(.*\n)?error: queued at exit");
}
