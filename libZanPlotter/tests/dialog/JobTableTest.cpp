/*
 * Feeds plot jobs into the job list widget and reads the cells of its two tables. A job is handed
 * over once; later status changes are made on the job itself and must reach its row without
 * another call. Jobs that fail or are cancelled move from the processing table to the finished
 * one, and the tests wait for that move. The last test checks which widgets the engine creates per
 * call and which it shares.
 */
#include "DialogFixture.h"

#include "Dialog/PlotJobListWidgetImpl.h"
#include "PlotJobImpl.h"
#include "PlotDeviceWidget.h"
#include "SettingsWidget.h"

#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>
#include <QPushButton>
#include <QThread>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace DialogTest;

namespace {

// The job gets an empty device pointer, so the table has to cope with a job that has no device.
PlotJobImplPtr makeJob(const QString& name)
{
    PlotJobInfo info;
    info.name = name;
    info.rawDataSize = 1234;
    PlotClientInfo client;
    client.account = QStringLiteral("cutter");
    return PlotJobImplPtr(new PlotJobImpl(info, client, boost::shared_ptr<PlotDevice>()));
}

// A missing item and an empty one both give an empty text; a test that needs the difference asks
// the table for the item.
QString cell(QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text() : QString();
}

// Members are initialised in the order declared, so the widget must stay first: the lookups below
// search it. The tables belong to the widget.
struct Table
{
    PlotJobListWidgetImpl widget;
    QTableWidget* processing = widget.findChild<QTableWidget*>(QStringLiteral("tableProcessing"));
    QTableWidget* finished = widget.findChild<QTableWidget*>(QStringLiteral("tableFinished"));
};

} // namespace

TEST(JobTable, NewTableShowsTwoEmptyTablesWithTheTenHeaders)
{
    Table t;
    const QStringList expected = {"Client", "Location", "Document Name", "Status", "Device",
                                  "Size (Bytes)", "Port", "Submitted", "Started", "Finished"};
    for (QTableWidget* table : {t.processing, t.finished}) {
        ASSERT_TRUE(table);
        EXPECT_EQ(table->rowCount(), 0);
        // Asserted before the loop, since a missing header item would be null and is dereferenced
        // there.
        ASSERT_EQ(table->columnCount(), expected.size());
        for (int c = 0; c < expected.size(); ++c)
            EXPECT_EQ(table->horizontalHeaderItem(c)->text(), expected.at(c));
    }
    auto* tabs = t.widget.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Processing"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Finished"));
}

TEST(JobTable, AJobRowShowsItsFieldsAndUnsetTimesAsDashes)
{
    Table t;
    const PlotJobImplPtr job = makeJob(QStringLiteral("marker 12"));
    t.widget.updatePlotJobList(job);
    ASSERT_EQ(t.processing->rowCount(), 1);
    EXPECT_EQ(cell(t.processing, 0, 0), QStringLiteral("cutter"));
    EXPECT_EQ(cell(t.processing, 0, 2), QStringLiteral("marker 12"));
    EXPECT_EQ(cell(t.processing, 0, 3), QStringLiteral("Waiting"));
    EXPECT_EQ(cell(t.processing, 0, 5), QStringLiteral("1234"));
    // The port cell has no item at all, which differs from an empty text and from the dashes of an
    // unset time.
    EXPECT_EQ(t.processing->item(0, 6), nullptr);
    // The submission time is already set for a new job; only the start and finish times show
    // dashes.
    EXPECT_NE(cell(t.processing, 0, 7), QStringLiteral("- - -"));
    EXPECT_EQ(cell(t.processing, 0, 8), QStringLiteral("- - -"));
    EXPECT_EQ(cell(t.processing, 0, 9), QStringLiteral("- - -"));
    EXPECT_FALSE(t.processing->item(0, 0)->flags() & Qt::ItemIsEditable);
}

TEST(JobTable, StatusTextsFollowTheJob)
{
    const struct {
        PlotJobStatus status;
        const char* text;
    } cases[] = {{PlotJobWaiting, "Waiting"}, {PlotJobProcessing, "Processing"}, {PlotJobPaused, ""}};
    for (const auto& c : cases) {
        // A new table and job for each status, so no earlier change affects the row.
        Table t;
        const PlotJobImplPtr job = makeJob(QStringLiteral("job"));
        t.widget.updatePlotJobList(job);
        // Set after the job was handed over, so the new text can only come from the row following
        // the job.
        job->setStatus(c.status);
        EXPECT_EQ(cell(t.processing, 0, 3), QString::fromLatin1(c.text)) << c.status;
        EXPECT_EQ(t.processing->rowCount(), 1);
    }
}

TEST(JobTable, AJobSetToErrorFromAnotherThreadLandsOnFinished)
{
    Table t;
    const PlotJobImplPtr job = makeJob(QStringLiteral("failing"));
    t.widget.updatePlotJobList(job);
    // The lambda copies the job pointer, so the thread does not depend on the local variable.
    QThread* worker = QThread::create([job]() { job->setStatus(PlotJobError); });
    worker->start();
    // The change comes from another thread, so the row is waited for rather than read at once.
    ASSERT_TRUE(ZanTest::waitFor([&]() { return t.finished->rowCount() == 1; }));
    // Destroying a QThread that is still running aborts the program, so the wait must precede the
    // delete.
    worker->wait();
    delete worker;
    EXPECT_EQ(t.processing->rowCount(), 0);
    // A failed job reads "Done" too; the status column does not tell it from a cancelled one.
    EXPECT_EQ(cell(t.finished, 0, 3), QStringLiteral("Done"));
    EXPECT_EQ(cell(t.finished, 0, 2), QStringLiteral("failing"));
}

TEST(JobTable, CancelAsksEachSelectedJobOnceAndACancelledJobMovesToFinished)
{
    Table t;
    const PlotJobImplPtr a = makeJob(QStringLiteral("a"));
    const PlotJobImplPtr b = makeJob(QStringLiteral("b"));
    const PlotJobImplPtr c = makeJob(QStringLiteral("c"));
    for (const PlotJobImplPtr& job : {a, b, c})
        t.widget.updatePlotJobList(job);
    // Several cells of row 0, and one of row 2.
    t.processing->setSelectionMode(QAbstractItemView::MultiSelection);
    // Single cells are selected rather than whole rows. The three cells must come down to two
    // jobs: row 0 is a and row 2 is c, while b stays untouched.
    t.processing->setSelectionBehavior(QAbstractItemView::SelectItems);
    t.processing->item(0, 0)->setSelected(true);
    t.processing->item(0, 2)->setSelected(true);
    t.processing->item(2, 3)->setSelected(true);
    t.widget.findChild<QPushButton*>(QStringLiteral("buttonCancel"))->click();
    EXPECT_TRUE(a->isCancelRequested());
    EXPECT_FALSE(b->isCancelRequested());
    EXPECT_TRUE(c->isCancelRequested());

    // The queue reports the cancel: the job is over, not left under "Processing".
    a->setStatus(PlotJobCancelled);
    ASSERT_TRUE(ZanTest::waitFor([&]() { return t.finished->rowCount() == 1; }));
    // c has only been asked to cancel, so it stays with b; the rows close up and b becomes row 0.
    ASSERT_EQ(t.processing->rowCount(), 2);
    EXPECT_EQ(cell(t.processing, 0, 2), QStringLiteral("b"));
    EXPECT_EQ(cell(t.finished, 0, 2), QStringLiteral("a"));
    EXPECT_EQ(cell(t.finished, 0, 3), QStringLiteral("Done"));
}

TEST(EngineWidgets, HostsGetNewPagesAndListsPerCallAndOneJobTable)
{
    ASSERT_TRUE(engine());
    // The caller owns each page, as the missing parent below confirms, so the smart pointers
    // delete them.
    std::unique_ptr<SettingsWidget> s1(engine()->settingsWidget());
    std::unique_ptr<SettingsWidget> s2(engine()->settingsWidget());
    ASSERT_TRUE(s1 && s2);
    EXPECT_NE(s1.get(), s2.get());
    EXPECT_EQ(s1->parent(), nullptr);
    std::unique_ptr<PlotDeviceWidget> d1(engine()->deviceWidget());
    std::unique_ptr<PlotDeviceWidget> d2(engine()->deviceWidget());
    ASSERT_TRUE(d1 && d2);
    EXPECT_NE(d1.get(), d2.get());
    ASSERT_TRUE(engine()->jobListWidget());
    // Two calls give the same widget. It is shared, so unlike the pages above it is not put in an
    // owning pointer.
    EXPECT_EQ(engine()->jobListWidget(), engine()->jobListWidget());
    // The plug-in has no device page of the share service.
    EXPECT_EQ(engine()->deviceWidgetZanshare(), nullptr);
}
