/*
 * Operates the main window's own buttons, menus and dialogs and checks their effect on the
 * service, the jobs, the stored settings and the log. The fixture supplies the window, its form,
 * the server and an engine whose devices a test can set. A modal dialog holds up the click that
 * opened it, so the object that answers it must be in place before the click. Test jobs record the
 * calls made on them, and a test plays the engine's part by setting their status. QSettings
 * outlives a single window, so tests that depend on a key clear it first or remove it when done.
 */
#include "WindowFixture.h"

#include "ConnSettingsDialog.h"
#include "DeviceStatusListDialog.h"
#include "StopServiceConfirmDialog.h"

#include "DefaultLogger.h"
#include "InfoStatus.h"
#include "ZanLabel.h"
#include "ZanLocale.h"
#include "ZanSplashScreen.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTcpServer>
#include <QTimer>
#include <QUdpSocket>

using namespace ZanSystem;
using namespace ZanSystem::Vantrel;

namespace {

class Window : public WindowFixture
{
};

const QString kContext = QStringLiteral("ZanSystem::Vantrel::PlotMainWindow");

} // namespace

TEST_F(Window, StartsTheServiceOrShowsWhyNot)
{
    EXPECT_TRUE(m_ui->pbServerStart->isEnabled());
    EXPECT_FALSE(m_ui->pbServerStop->isEnabled());

    // Port 0 makes the system pick a free port. This socket then keeps it, so the service can't
    // listen on the same number and the start has to fail.
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::Any, 0));
    setPort(taken.serverPort());
    {
        SeenBox seen;
        // The answer object must exist before the click, since the click returns only when the
        // error box has been closed. It goes away with this block and has no part in the
        // successful start below.
        std::unique_ptr<ZanTest::ModalAnswer> answer(recordBox(seen));
        m_ui->pbServerStart->click();
        EXPECT_EQ(seen.count, 1);
        EXPECT_EQ(seen.title, QStringLiteral("Error"));
        EXPECT_EQ(seen.text, QStringLiteral("Cannot start service"));
    }
    EXPECT_FALSE(m_server->isListening());
    EXPECT_TRUE(m_ui->pbServerStart->isEnabled());
    EXPECT_FALSE(m_ui->pbServerStop->isEnabled());
    EXPECT_TRUE(m_window->folderWatchTimer().isActive()) << "the watch clock keeps running";
    EXPECT_TRUE(m_server->lastError().isEmpty()) << "the error was taken";

    m_engine->setDevices({plotter(QStringLiteral("P1"))});
    // Again the system picks the port, so this start doesn't depend on which ports are in use on
    // the machine.
    setPort(0);
    m_ui->pbServerStart->click();
    EXPECT_TRUE(m_server->isListening());
    EXPECT_FALSE(m_ui->pbServerStart->isEnabled());
    EXPECT_TRUE(m_ui->pbServerStop->isEnabled());
    // The engine's device is called "P1" but the window lists "B M", so the window has to take its
    // list from what the service offers and not straight from the engine.
    ASSERT_EQ(m_window->devices().size(), 1);
    EXPECT_EQ(m_window->devices().first().name, QStringLiteral("B M")) << "the service's offer";

    m_ui->pbServerStop->click();
    EXPECT_FALSE(m_server->isListening());
    EXPECT_TRUE(m_ui->pbServerStart->isEnabled());
    EXPECT_FALSE(m_ui->pbServerStop->isEnabled());
    // A successful stop ends the folder watch, whereas the failed start above left it running.
    EXPECT_FALSE(m_window->folderWatchTimer().isActive());
}

TEST_F(Window, DatagramChannelIsBuiltButNeverStarted)
{
    m_ui->pbServerStart->click();
    ASSERT_TRUE(m_server->isListening());
    // Starting the service leaves both threads idle. The socket object exists, but a bound UDP
    // socket would report BoundState, so the unconnected state shows that it holds no port.
    EXPECT_FALSE(m_server->udpThread().isRunning());
    EXPECT_FALSE(m_server->processThread().isRunning());
    EXPECT_EQ(m_server->udpThread().udpSocket()->state(), QAbstractSocket::UnconnectedState) << "never bound";
    EXPECT_EQ(UdpRecvData::m_run, 0);
    m_ui->pbServerStop->click();
}

TEST_F(Window, StopWithOnlyPausedJobsDoesNotAsk)
{
    m_ui->pbServerStart->click();
    ASSERT_TRUE(m_server->isListening());
    // One job is paused and the other is processing. Neither counts as waiting, so there is
    // nothing to ask about.
    addJob(QStringLiteral("held"), 1, PlotJobPaused);
    addJob(QStringLiteral("running"), 0, PlotJobProcessing);
    SeenBox seen;
    std::unique_ptr<ZanTest::ModalAnswer> answer(recordBox(seen));
    m_ui->pbServerStop->click();
    // Zero from the answer object itself means that no dialog at all came up for it to handle.
    EXPECT_EQ(answer->count(), 0);
    EXPECT_FALSE(m_server->isListening());
    EXPECT_TRUE(m_ui->pbServerStart->isEnabled());
}

TEST_F(Window, StopWithWaitingJobsFollowsTheDecision)
{
    struct Case
    {
        const char* button;
        bool listening;
        QStringList waitingCalls;
    };
    // The order of these entries is part of the test: the index is compared with userDecision(),
    // so pbCancel stands for 0, pbStopListening for 1 and pbStopListeningNCancelJobs for 2. Keep
    // the order in step with the dialog's values.
    const QList<Case> cases = {
        {"pbCancel", true, {}},
        {"pbStopListening", false, {}},
        {"pbStopListeningNCancelJobs", false, {QStringLiteral("cancel")}},
    };
    for (int i = 0; i < cases.size(); ++i) {
        const Case& c = cases.at(i);
        // Each round ends with the service stopped, so it has to be started anew here.
        m_ui->pbServerStart->click();
        ASSERT_TRUE(m_server->isListening()) << c.button;
        const TestJobPtr waiting = addJob(QStringLiteral("waiting"), 1);
        const TestJobPtr paused = addJob(QStringLiteral("paused"), 2, PlotJobPaused);
        // Matches no case, so a dialog of another type, for which the callback returns early,
        // fails the comparison with the index.
        int decision = -1;
        ZanTest::ModalAnswer answer([&](QWidget* widget) {
            auto* dialog = qobject_cast<StopServiceConfirmDialog*>(widget);
            if (!dialog)
                return;
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Stop"));
            dialog->findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
            // Read while the dialog surely exists; the window may have destroyed it by the time
            // the Stop click returns.
            decision = dialog->userDecision();
        });
        m_ui->pbServerStop->click();
        EXPECT_EQ(answer.count(), 1) << c.button;
        EXPECT_EQ(decision, i) << c.button;
        EXPECT_EQ(m_server->isListening(), c.listening) << c.button;
        EXPECT_EQ(m_ui->pbServerStart->isEnabled(), !c.listening) << c.button;
        EXPECT_EQ(m_ui->pbServerStop->isEnabled(), c.listening) << c.button;
        // The job is cancelled in the last case alone. Stopping the service by itself leaves
        // waiting jobs in the queue, and the paused job is left alone in all three cases.
        EXPECT_EQ(waiting->calls(), c.waitingCalls) << c.button;
        EXPECT_TRUE(paused->calls().isEmpty()) << c.button;
        // Clean for the next case: without waiting jobs Stop asks nothing.
        for (const TestJobPtr& job : {waiting, paused})
            job->setStatus(PlotJobFinished);
        // After pbCancel the service is still listening and this click stops it. In the other two
        // cases the button is already disabled, and click() on a disabled button does nothing.
        m_ui->pbServerStop->click();
        ASSERT_FALSE(m_server->isListening());
    }
}

TEST_F(Window, PriorityButtonsMoveWaitingJobsAndCautionOnProcessingOnes)
{
    const TestJobPtr waiting = addJob(QStringLiteral("waiting"), 1);
    ASSERT_EQ(m_ui->tblJobs->rowCount(), 1);
    select(0);
    EXPECT_TRUE(m_ui->pbJobUp->isEnabled());
    // Up asks for a step of -1 and Down for +1, because a smaller number is a place nearer the
    // front of the queue.
    m_ui->pbJobUp->click();
    m_ui->pbJobDown->click();
    // Each button reaches its slot once.
    EXPECT_EQ(waiting->calls(), (QStringList{"priority -1", "priority 1"}));

    waiting->setStatus(PlotJobPaused);
    SeenBox seen;
    {
        std::unique_ptr<ZanTest::ModalAnswer> answer(recordBox(seen));
        m_ui->pbJobUp->click();
        m_ui->pbJobDown->click();
        EXPECT_EQ(seen.count, 0) << "a paused job: silently nothing";
    }
    // Still the two calls from before: a paused job gets no priority change, and no box explains
    // why.
    EXPECT_EQ(waiting->calls().size(), 2);

    waiting->setStatus(PlotJobProcessing);
    // Both clicks report into the same record, so a count of 2 means one box for each button.
    for (QPushButton* button : {m_ui->pbJobUp, m_ui->pbJobDown}) {
        std::unique_ptr<ZanTest::ModalAnswer> answer(recordBox(seen));
        button->click();
    }
    EXPECT_EQ(seen.count, 2);
    EXPECT_EQ(seen.title, QStringLiteral("Caution"));
    EXPECT_EQ(seen.text, QStringLiteral("Priority of the processing jobs cannot be altered"));
    EXPECT_EQ(waiting->calls().size(), 2);
    {
        // The record holds the latest box, so the text compared above is Down's. Up's message ends
        // in a full stop and Down's doesn't, which is why Up is clicked once more and compared by
        // itself.
        std::unique_ptr<ZanTest::ModalAnswer> answer(recordBox(seen));
        m_ui->pbJobUp->click();
    }
    EXPECT_EQ(seen.text, QStringLiteral("Priority of the processing jobs cannot be altered."));
}

TEST_F(Window, PauseAndContinueFollowTheSelectedRow)
{
    const TestJobPtr waiting = addJob(QStringLiteral("waiting"), 1);
    const TestJobPtr running = addJob(QStringLiteral("running"), 0, PlotJobProcessing);
    // Without a selected row there is no job to act on, so the button starts disabled although the
    // table has rows.
    EXPECT_FALSE(m_ui->pbProcessControl->isEnabled());
    select(0);
    ASSERT_EQ(m_ui->tblJobs->selectedRow()->plotJob(), waiting);
    EXPECT_TRUE(m_ui->pbProcessControl->isEnabled());
    EXPECT_EQ(m_ui->pbProcessControl->text(), QStringLiteral("Pause"));
    // One button serves both actions and takes its meaning from the selected job: it pauses a
    // waiting job and continues a paused one. Its text and the device cell have to change within
    // the click, as no wait follows.
    m_ui->pbProcessControl->click();
    EXPECT_EQ(waiting->status(), PlotJobPaused);
    EXPECT_EQ(m_ui->pbProcessControl->text(), QStringLiteral("Continue"));
    EXPECT_EQ(m_ui->tblJobs->item(0, 0)->text(), QStringLiteral("Paused\nPlotter: Cutter"));
    m_ui->pbProcessControl->click();
    EXPECT_EQ(waiting->status(), PlotJobWaiting);
    EXPECT_EQ(m_ui->pbProcessControl->text(), QStringLiteral("Pause"));
    EXPECT_EQ(m_ui->tblJobs->item(0, 0)->text(), QStringLiteral("Plotter: Cutter"));

    // The second row's job is processing. The click must reach the job neither as a pause nor as a
    // continue, so the list of calls stays empty.
    select(1);
    m_ui->pbProcessControl->click();
    EXPECT_EQ(running->status(), PlotJobProcessing);
    EXPECT_TRUE(running->calls().isEmpty());
    EXPECT_EQ(m_ui->pbProcessControl->text(), QStringLiteral("Pause"));

    // The selected row leaves with its job: the job buttons go off.
    running->setStatus(PlotJobFinished);
    // The row leaves in a later pass of the event loop, and the buttons can't be checked before
    // that.
    ASSERT_TRUE(ZanTest::waitFor([&] { return m_ui->tblJobs->rowCount() == 1; }));
    for (QPushButton* button :
         {m_ui->pbJobUp, m_ui->pbJobDown, m_ui->pbJobCancel, m_ui->pbEdit, m_ui->pbProcessControl})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
}

TEST_F(Window, CancellingAPausedJobMarksItBeforeLettingItGo)
{
    const TestJobPtr paused = addJob(QStringLiteral("paused"), 1, PlotJobPaused);
    select(0);
    m_ui->pbJobCancel->click();
    // The order matters: the job has its cancel mark before it is continued. The other way round,
    // it would for a moment be an ordinary job that the queue may start.
    EXPECT_EQ(paused->calls(), (QStringList{"cancel", "continue", "priority 0"}));
    // The queue takes the continued job out as cancelled.
    paused->setStatus(PlotJobCancelled);
    EXPECT_TRUE(ZanTest::waitFor([&] { return m_ui->tblJobs->rowCount() == 0; }));

    const TestJobPtr waiting = addJob(QStringLiteral("waiting"), 1);
    select(0);
    m_ui->pbJobCancel->click();
    // A waiting job needs no "continue". The test job ends itself on this cancel, whereas the
    // status of the paused one had to be set by hand above.
    EXPECT_EQ(waiting->calls(), (QStringList{"cancel", "priority 0"}));
    EXPECT_TRUE(ZanTest::waitFor([&] { return m_ui->tblJobs->rowCount() == 0; })) << "the cancelled job's row left";
}

TEST_F(Window, EveryJobsEndIsLoggedOnceWithTheJobsNames)
{
    const TestJobPtr plotted = addJob(QStringLiteral("plotted"), 1);
    const TestJobPtr failed = addJob(QStringLiteral("failed"), 2);
    const TestJobPtr cancelled = addJob(QStringLiteral("cancelled"), 3);
    QStringList lines;
    // The observer writes into a local list by reference, so it has to be taken out again before
    // the list goes out of scope.
    setLogLineObserver([&lines](LogLevel, const QString& line) { lines << line; });
    // Going into processing is no end and adds no line: the three jobs give exactly three lines.
    plotted->setStatus(PlotJobProcessing);
    plotted->setStatus(PlotJobFinished);
    failed->setStatus(PlotJobError, QStringLiteral("cannot open the port"));
    // Ended rows leave on the event loop's next pass.
    ASSERT_TRUE(ZanTest::waitFor([&] { return m_ui->tblJobs->rowCount() == 1; }));
    // The rows of the two ended jobs are gone, so index 0 is now the job "cancelled".
    select(0);
    m_ui->pbJobCancel->click();
    // A status told again is no second end.
    cancelled->setStatus(PlotJobCancelled);
    setLogLineObserver(LogLineObserver());
    // The test jobs share their address, account and server job number, so the lines differ just
    // in the job's name and its outcome.
    const QString from = QStringLiteral(" from 10.0.0.7 (cutter) (server job 1)");
    EXPECT_EQ(lines, (QStringList{QStringLiteral("job \"plotted\"") + from + QStringLiteral(" plotted"),
                                  QStringLiteral("job \"failed\"") + from + QStringLiteral(" failed: cannot open the port"),
                                  QStringLiteral("job \"cancelled\"") + from + QStringLiteral(" cancelled")}))
        << lines.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Window, JobsAlreadyDoneOrEndingWhileAddedLeaveNoRow)
{
    // A job that has already ended when it is added must not get a row at all, so the count is
    // checked without a wait.
    addJob(QStringLiteral("done"), 1, PlotJobFinished);
    EXPECT_EQ(m_ui->tblJobs->rowCount(), 0);
    // The worker can end the job before, during or after the adding, and a single round hits just
    // one of these. Many rounds make it likely that each order comes up.
    for (int i = 0; i < 200; ++i) {
        const TestJobPtr job = makeJob(QStringLiteral("race"), QStringLiteral("Cutter"), 1);
        // The lambda holds its own copy of the job pointer, so the job stays alive for as long as
        // the thread uses it.
        std::thread worker([job] { job->setStatus(PlotJobFinished); });
        m_server->onPlotJobAdded(job);
        // A std::thread destroyed while still joinable ends the program, so the join has to come
        // before the end of each round.
        worker.join();
    }
    // A row made before its job's end was noticed is taken out by the event loop, so the test
    // waits for the count to reach zero.
    EXPECT_TRUE(ZanTest::waitFor([&] { return m_ui->tblJobs->rowCount() == 0; }));
    EXPECT_TRUE(m_ui->tblJobs->rows().isEmpty());
}

TEST_F(Window, ClosingAsksOnlyWhileRowsAreLeft)
{
    // Removing the group takes its keys with it, so "main_window/size" can be found afterwards
    // only if closing wrote it again.
    QSettings().remove(QStringLiteral("main_window"));
    SeenBox seen;
    {
        std::unique_ptr<ZanTest::ModalAnswer> answer(recordBox(seen));
        EXPECT_TRUE(m_window->close());
        EXPECT_EQ(seen.count, 0);
    }
    EXPECT_TRUE(QSettings().contains(QStringLiteral("main_window/size")));

    // The window was closed above and is shown again, so that staying visible after the refused
    // close means something.
    m_window->show();
    addJob(QStringLiteral("left"), 1);
    QSettings().remove(QStringLiteral("main_window"));
    {
        // Answering No makes the window ignore its close event, and close() then returns false.
        std::unique_ptr<ZanTest::ModalAnswer> answer(recordBox(seen, QMessageBox::No));
        EXPECT_FALSE(m_window->close());
    }
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.title, QStringLiteral("Confirmation"));
    EXPECT_EQ(seen.text, QStringLiteral("There are some plot jobs not finished, are you sure to quit?"));
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_TRUE(QSettings().contains(QStringLiteral("main_window/size"))) << "written before the question";
    {
        ZanTest::ModalAnswer answer([](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box) {
                // No is the default button, so pressing Enter by habit keeps the program running.
                // The callback has to press Yes itself to get the window closed.
                EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
                box->button(QMessageBox::Yes)->click();
            }
        });
        EXPECT_TRUE(m_window->close());
    }
}

TEST_F(Window, FormAndMenusCarryTheirNamesAndTexts)
{
    EXPECT_EQ(m_window->objectName(), QStringLiteral("MainWindow"));
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Vantrel"));
    EXPECT_FALSE(m_window->windowIcon().isNull());
    QStringList headers;
    for (int column = 0; column < m_ui->tblJobs->columnCount(); ++column)
        headers << m_ui->tblJobs->horizontalHeaderItem(column)->text();
    EXPECT_EQ(headers, (QStringList{"Device", "Priority", "Document", "Size", "Progress", "Account", "IP Address",
                                    "Submit Time"}));
    // Tab order of the form: the named widgets in the order the focus chain meets them.
    const QStringList tabbed = {"tblJobs", "pbAdd", "pbJobUp", "pbJobDown", "pbJobCancel", "pbServerStart",
                                "pbServerStop"};
    QStringList order;
    QWidget* widget = m_ui->tblJobs;
    // The focus chain is a ring, so the walk ends when it is back at the table. Widgets without a
    // place in the list are passed over and each name is taken once, so new widgets in between
    // don't disturb the result.
    do {
        if (tabbed.contains(widget->objectName()) && !order.contains(widget->objectName()))
            order << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != m_ui->tblJobs);
    EXPECT_EQ(order, tabbed);

    const struct { QMenu* menu; const char* title; } menus[] = {
        {m_ui->menuLanguage, "Language"}, {m_ui->menuOptions, "Options"}, {m_ui->menuUnit, "Unit"},
        {m_ui->menuHelp, "Help"}};
    for (const auto& entry : menus) {
        // Stops at a missing menu with its title, where the next line would use a null pointer.
        ASSERT_TRUE(entry.menu) << entry.title;
        EXPECT_EQ(entry.menu->title(), QString::fromLatin1(entry.title));
    }
    const struct { QAction* action; const char* text; } actions[] = {
        {m_ui->actDeviceConfigs, "Device Configurations..."},
        {m_ui->actDeviceStatus, "Disable/Enable Devices..."},
        {m_ui->actAutoLang, "Auto"},
        {m_ui->actConnSettings, "Connection Settings..."},
        {m_ui->actAbout, "About Vantrel..."},
        {m_ui->action_Quit, "&Quit"},
        {m_ui->actMm, "Millimeter"},
        {m_ui->actCm, "Centimeter"},
        {m_ui->actIn, "Inch"},
        {m_ui->actionCheckUpdates, "&Check Updates..."}};
    for (const auto& entry : actions) {
        ASSERT_TRUE(entry.action) << entry.text;
        EXPECT_EQ(entry.action->text(), QString::fromLatin1(entry.text));
    }
    EXPECT_EQ(m_ui->actAutoLang->toolTip(), QStringLiteral("Auto Language"));
    EXPECT_EQ(m_ui->action_Quit->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    // The action must also be reachable by its object name under the menu bar, so that name is as
    // fixed as the member.
    EXPECT_EQ(m_window->menuBar()->findChild<QAction*>(QStringLiteral("actionCheckUpdates")), m_ui->actionCheckUpdates);

    // A language change retranslates: the update action loses its ampersand.
    QEvent change(QEvent::LanguageChange);
    // sendEvent delivers the event before it returns, so the new texts can be read right away
    // without a wait.
    QCoreApplication::sendEvent(m_window.get(), &change);
    EXPECT_EQ(m_ui->actionCheckUpdates->text(), QStringLiteral("Check Updates..."));
    EXPECT_EQ(m_ui->pbServerStart->text(), QStringLiteral("Start"));
}

TEST_F(Window, LanguageMenuChecksTheStoredLanguageOrAuto)
{
    // A code no available language has.
    ZanCoreApplication::instance()->setLanguage(QStringLiteral("xx"), true);
    // A window of its own is needed, because the stored code has to be in place before the
    // language menu is set up and its entry checked.
    PlotMainWindow window;
    window.reInitialization();
    PlotMainWindow::MainWindowUi* ui = window.ui();
    ASSERT_TRUE(ui->menuLanguage);
    // The entries are found by object names made of "language" and the name of the entry, so
    // changing that scheme breaks the search.
    QAction* autoEntry = ui->menuLanguage->findChild<QAction*>(QStringLiteral("language<Auto>"));
    QAction* german = ui->menuLanguage->findChild<QAction*>(QStringLiteral("languageDeutsch"));
    ASSERT_TRUE(autoEntry && german);
    // A stored code that matches no entry falls back to Auto, so the menu isn't left without a
    // check mark.
    EXPECT_TRUE(autoEntry->isChecked());
    EXPECT_FALSE(german->isChecked());

    window.show();
    german->trigger();
    // The entry is named after the language, but the setting stores its short code "de".
    EXPECT_EQ(QSettings().value(QStringLiteral("language")).toString(), QStringLiteral("de"));
    EXPECT_TRUE(german->isChecked());
    // The core's language change reaches the window.
    EXPECT_TRUE(ZanTest::waitFor([&] { return ui->actionCheckUpdates->text() == QStringLiteral("Check Updates..."); }));
    // The setting would outlast this window and turn up as a German choice in whatever reads it
    // next.
    QSettings().remove(QStringLiteral("language"));
}

TEST_F(Window, UnitMenuKeepsCentimetresOrInches)
{
    // The menu's update does more than set check marks: it also replaces a stored millimetre unit
    // with centimetres, so calling it can change the user's setting.
    ZanLocale::setUserUnit(LengthUnit::millimeter);
    m_window->updateUnitMenu();
    EXPECT_EQ(ZanLocale::userUnit(), LengthUnit::centimeter);
    EXPECT_TRUE(m_ui->actCm->isChecked());
    EXPECT_FALSE(m_ui->actIn->isChecked());
    // Triggering an entry changes the unit and moves the check mark; the two entries must not be
    // checked together.
    m_ui->actIn->trigger();
    EXPECT_EQ(ZanLocale::userUnit(), LengthUnit::inch);
    EXPECT_TRUE(m_ui->actIn->isChecked());
    EXPECT_FALSE(m_ui->actCm->isChecked());
    m_ui->actCm->trigger();
    EXPECT_EQ(ZanLocale::userUnit(), LengthUnit::centimeter);
    EXPECT_TRUE(m_ui->actCm->isChecked());
    EXPECT_FALSE(m_ui->actIn->isChecked());
}

TEST_F(Window, ConnectionSettingsAskAgainUntilThePortIsValid)
{
    QSettings().remove(QStringLiteral("conn_settings/public_address_url"));
    // One entry for each time the dialog opens: 0 is just below the range, 65536 is just above
    // 65535, "port" is no number, and 8080 is accepted. The first three must each lead to one
    // error box and a new round.
    QStringList typed = {QStringLiteral("0"), QStringLiteral("65536"), QStringLiteral("port"), QStringLiteral("8080")};
    QStringList errors;
    bool portEnabled = false;
    ZanTest::ModalAnswer answer(
        [&](QWidget* widget) {
            // The same callback meets both the settings dialog and the error boxes, so it has to
            // tell them apart by type.
            if (auto* box = qobject_cast<QMessageBox*>(widget)) {
                errors << box->windowTitle() + QStringLiteral(": ") + box->text();
                box->button(QMessageBox::Ok)->click();
                return;
            }
            auto* dialog = qobject_cast<ConnSettingsDialog*>(widget);
            // takeFirst() must not be called on an empty list, so a dialog that opens once too
            // often is left unanswered here.
            if (!dialog || typed.isEmpty())
                return;
            auto* port = dialog->findChild<QLineEdit*>(QStringLiteral("leListeningPort"));
            portEnabled = port->isEnabled();
            port->setText(typed.takeFirst());
            dialog->findChild<QLineEdit*>(QStringLiteral("leClientPassword"))->setText(QStringLiteral("s3cret"));
            dialog->accept();
        },
        true);
    m_ui->actConnSettings->trigger();
    // An empty list shows that the dialog opened for all four entries, and so that the last one
    // was reached.
    EXPECT_TRUE(typed.isEmpty());
    EXPECT_TRUE(portEnabled);
    const QString error = QStringLiteral("Error: Please enter a port number from 1 to 65535.");
    EXPECT_EQ(errors, (QStringList{error, error, error}));
    EXPECT_EQ(m_server->connSettings().listeningPort, 8080);
    EXPECT_EQ(m_server->connSettings().clientPassword, QStringLiteral("s3cret"));
    // Saves the settings again with the password cleared, so the typed one doesn't stay in the
    // store.
    PlotServer::ConnSettings settings = m_server->connSettings();
    settings.clientPassword.clear();
    m_server->saveConnSettings(settings);
}

TEST_F(Window, DeviceStatusIsStoredOnlyAfterOk)
{
    m_engine->setDevices({plotter(QStringLiteral("P1"))});
    // A status stored earlier could have the device switched off already, and the test needs it
    // enabled at the start.
    QSettings().remove(QStringLiteral("device_status"));
    ASSERT_EQ(m_server->deviceStatusList().size(), 1);
    ASSERT_TRUE(m_server->deviceStatusList().first().isEnabled);
    // Reject has to come first: the device is then still enabled when the accepted round begins.
    // In the other order the rejected round would find it disabled already and prove nothing.
    for (bool ok : {false, true}) {
        ZanTest::ModalAnswer answer([ok](QWidget* widget) {
            auto* dialog = qobject_cast<DeviceStatusListDialog*>(widget);
            if (!dialog)
                return;
            auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("tblPlotter"));
            QTableWidgetItem* check = table->item(0, 1);
            check->setCheckState(Qt::Unchecked);
            // setCheckState() changes the item but doesn't emit itemClicked, which a user's click
            // would, so the signal is sent by hand.
            emit table->itemClicked(check);
            if (ok)
                dialog->accept();
            else
                dialog->reject();
        });
        m_ui->actDeviceStatus->trigger();
        // With ok false the unchecked box is dropped and the device stays enabled; with ok true it
        // is stored as disabled.
        EXPECT_EQ(m_server->deviceStatusList().first().isEnabled, !ok);
    }
    QSettings().remove(QStringLiteral("device_status"));
}

TEST_F(Window, AboutShowsOneSplashScreenForItsDefaultTime)
{
    // The splash screen has no parent and can't be found as a child of the window, so the
    // application's top-level widgets are searched.
    const auto splashes = [] {
        QList<ZanSplashScreen*> found;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* splash = qobject_cast<ZanSplashScreen*>(widget))
                found << splash;
        return found;
    };
    // Splash screens from elsewhere may already exist, so the test looks at the increase: two
    // triggers may add just one.
    const int before = splashes().size();
    m_ui->actAbout->trigger();
    m_ui->actAbout->trigger();
    const QList<ZanSplashScreen*> shown = splashes();
    ASSERT_EQ(shown.size(), before + 1) << "made once, kept";
    ZanSplashScreen* splash = shown.last();
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->m_displayTime, 5000);
    EXPECT_EQ(splash->parentWidget(), nullptr);
}

TEST_F(Window, DeviceConfigurationsRefreshTheDeviceListAfterEitherButton)
{
    // The list has to be read anew after OK as well as after Cancel, so both ways out get the same
    // checks.
    for (bool ok : {false, true}) {
        const QString name = ok ? QStringLiteral("Added") : QStringLiteral("Cancelled");
        m_engine->setDevices({plotter(name)});
        QSettings().remove(QStringLiteral("device_status"));
        ZanTest::ModalAnswer answer([ok](QWidget* widget) {
            if (auto* dialog = qobject_cast<QDialog*>(widget)) {
                EXPECT_EQ(dialog->objectName(), QStringLiteral("DeviceConfigsDialog"));
                ok ? dialog->accept() : dialog->reject();
            }
        });
        m_ui->actDeviceConfigs->trigger();
        EXPECT_EQ(answer.count(), 1);
        ASSERT_EQ(m_window->devices().size(), 1);
        EXPECT_EQ(m_window->devices().first().brand, QStringLiteral("B"));
        // Blocked signals would leave the timer active but without effect, and folders would go
        // unwatched unnoticed, so the block must be lifted whichever button closed the dialog.
        EXPECT_FALSE(m_window->folderWatchTimer().signalsBlocked());
    }
}

TEST_F(Window, StatusBarHoldsTheHelpLabelAndTheInformationBox)
{
    ASSERT_TRUE(m_window->helpLabel());
    ASSERT_TRUE(m_window->infobox());
    // The box is handed out through a pointer that gives no direct access to the widget.
    // dynamic_cast finds the widget part of the same object and gives null if it has none.
    auto* box = dynamic_cast<QWidget*>(m_window->infobox());
    ASSERT_TRUE(box);
    // The cast gives both list entries one type, which a braced list in a range-based for needs.
    for (QWidget* widget : {static_cast<QWidget*>(m_window->helpLabel()), box}) {
        EXPECT_EQ(widget->parentWidget(), m_window->statusBar());
        EXPECT_TRUE(widget->isVisible());
    }
}

TEST_F(Window, ExitEndsEveryUnfinishedJobAndNamesItInTheLog)
{
    m_ui->pbServerStart->click();
    ASSERT_TRUE(m_server->isListening());
    // One job for each way to end: "waiting" is cancelled directly, "paused" has to be continued
    // after its cancel, "sending" finishes by itself in time, and "stuck" uses up the time limit
    // and is cancelled then.
    const TestJobPtr waiting = addJob(QStringLiteral("waiting"), 1);
    const TestJobPtr paused = addJob(QStringLiteral("paused"), 2, PlotJobPaused);
    const TestJobPtr sending = addJob(QStringLiteral("sending"), 0, PlotJobProcessing);
    const TestJobPtr stuck = addJob(QStringLiteral("stuck"), 0, PlotJobProcessing);

    // The program being sent reaches its end; the others end once cancelled,
    // as the engine's do (a paused one when it continues into its cancel).
    QTimer::singleShot(50, [sending] { sending->setStatus(PlotJobFinished); });
    // Plays the engine's part for "paused" and "stuck", ending each once its cancel call has been
    // recorded. It can tick only if finishJobsAtExit() lets the event loop run while it waits.
    QTimer ending;
    QObject::connect(&ending, &QTimer::timeout, [paused, stuck] {
        for (const TestJobPtr& job : {paused, stuck}) {
            // isDone() keeps the repeated ticks from setting the status a second time.
            if (job->calls().contains(QStringLiteral("cancel")) && !job->isDone())
                job->setStatus(PlotJobCancelled);
        }
    });
    ending.start(10);
    QStringList lines;
    setLogLineObserver([&lines](LogLevel, const QString& line) { lines << line; });
    // "sending" ends after about 50 ms, well inside the limit of 2000, so of the two processing
    // jobs only "stuck" reaches it.
    m_window->finishJobsAtExit(2000);
    // A copy of the lines after the first call; the observer keeps adding to the list itself, so
    // any extra line from the second call shows up as a difference.
    const QStringList firstLines = lines;
    m_window->finishJobsAtExit(2000);
    setLogLineObserver(LogLineObserver());

    EXPECT_FALSE(m_server->isListening());
    EXPECT_EQ(waiting->calls(), QStringList{QStringLiteral("cancel")});
    // As with the cancel button, the mark comes before the release, but here no priority change
    // follows.
    EXPECT_EQ(paused->calls(), (QStringList{QStringLiteral("cancel"), QStringLiteral("continue")}));
    EXPECT_TRUE(sending->calls().isEmpty()) << "the program being sent was let finish";
    EXPECT_EQ(stuck->calls(), QStringList{QStringLiteral("cancel")});
    const QString from = QStringLiteral(" from 10.0.0.7 (cutter) (server job 1)");
    // filter() matches parts of lines, so other lines may be in the log, but each of these
    // outcomes must appear exactly once.
    for (const QString& expected :
         {QStringLiteral("job \"waiting\"") + from + QStringLiteral(" was not plotted: cancelled"),
          QStringLiteral("job \"paused\"") + from + QStringLiteral(" was not plotted: cancelled"),
          QStringLiteral("job \"sending\"") + from + QStringLiteral(" finished"),
          QStringLiteral("job \"stuck\"") + from + QStringLiteral(" did not finish in time: cancelled")})
        EXPECT_TRUE(firstLines.filter(expected).size() == 1) << expected.toStdString() << "\n"
                                                             << firstLines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines, firstLines) << "a second time finds nothing left";
}
