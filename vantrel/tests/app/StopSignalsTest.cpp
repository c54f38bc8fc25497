// SIGTERM and SIGINT at the window program, with its service started and
// jobs waiting: the same stop as the headless service's.
#include "WindowFixture.h"

#include "StopSignals.h"

#include "LogCapture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <csignal>
#include <memory>

using namespace ZanSystem;
using namespace ZanSystem::Vantrel;

namespace {

constexpr int kSendingMs = 50;      // ms until the program being sent reaches its end
constexpr int kSecondSignalMs = 20; // ms until a second signal comes, while the first is dealt with
constexpr int kGiveUpMs = 20000;    // ms after which the loop is ended by the test

// The signals' handling of this process as the test found it, put back
// after it: the stop leaves them ignored, and later children would inherit that.
class WindowStop : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        for (int i = 0; i < 2; ++i)
            ::sigaction(kSignals[i], nullptr, &m_found[i]);
    }
    void TearDown() override
    {
        for (int i = 0; i < 2; ++i)
            ::sigaction(kSignals[i], &m_found[i], nullptr);
        WindowFixture::TearDown();
    }

    static constexpr int kSignals[2] = {SIGTERM, SIGINT};
    struct sigaction m_found[2];
};

} // namespace

TEST_F(WindowStop, SigtermStopsTheServiceNamesTheWaitingJobsClosesTheWindowAndEndsWithZero)
{
    m_ui->pbServerStart->click();
    ASSERT_TRUE(m_server->isListening());
    const TestJobPtr first = addJob(QStringLiteral("first"), 1);
    const TestJobPtr second = addJob(QStringLiteral("second"), 2);
    const TestJobPtr sending = addJob(QStringLiteral("sending"), 0, PlotJobProcessing);
    ASSERT_EQ(m_ui->tblJobs->rowCount(), 3);

    ZanTest::LogCapture log;
    SeenBox seen;
    std::unique_ptr<ZanTest::ModalAnswer> answer(recordBox(seen));
    std::unique_ptr<StopSignals> stopSignals(new StopSignals(m_window.get()));
    ASSERT_TRUE(stopSignals->isReady());

    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    QTimer::singleShot(kSecondSignalMs, [] { ::raise(SIGINT); });
    QTimer::singleShot(kSendingMs, [sending] { sending->setStatus(PlotJobFinished); });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(-99); });
    giveUp.start(kGiveUpMs);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    // The window's close in the loop posted the application's quit, which
    // the program meets as it ends; the later tests of this one must not.
    QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::Quit);
    // After the loop, with the window and the application still to go: the
    // signal is heard at the end, and none ends the process before its own end.
    ::raise(SIGTERM);
    stopSignals.reset();
    for (int signal : kSignals) {
        struct sigaction action;
        ASSERT_EQ(::sigaction(signal, nullptr, &action), 0);
        EXPECT_NE(action.sa_handler, SIG_DFL) << signal;
    }

    EXPECT_FALSE(m_server->isListening());
    EXPECT_FALSE(m_window->isVisible()) << "the window closed";
    EXPECT_EQ(seen.count, 0) << "without asking: " << seen.text.toStdString();
    EXPECT_EQ(first->calls(), QStringList{QStringLiteral("cancel")});
    EXPECT_EQ(second->calls(), QStringList{QStringLiteral("cancel")});
    EXPECT_TRUE(sending->calls().isEmpty()) << "the program being sent was let finish";
    const QString from = QStringLiteral(" from 10.0.0.7 (cutter) (server job 1)");
    const QStringList lines = log.lines();
    for (const QString& expected :
         {QStringLiteral("signal 15: stopping the service"),
          QStringLiteral("signal 2: the service is stopping already"),
          QStringLiteral("signal 15: the service is stopping already"),
          QStringLiteral("at exit: job \"first\"") + from + QStringLiteral(" was not plotted: cancelled"),
          QStringLiteral("at exit: job \"second\"") + from + QStringLiteral(" was not plotted: cancelled"),
          QStringLiteral("at exit: job \"sending\"") + from + QStringLiteral(" is being sent"),
          QStringLiteral("at exit: job \"sending\"") + from + QStringLiteral(" finished")})
        EXPECT_EQ(lines.filter(expected).size(), 1) << expected.toStdString() << "\n"
                                                    << lines.join(QLatin1Char('\n')).toStdString();
}
