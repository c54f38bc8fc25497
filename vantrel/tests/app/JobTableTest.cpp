/*
 * Drives the job table widget and its rows with test jobs and compares the texts, order, selection
 * and row count that come out. A test fills the table or a single row, changes the jobs through
 * their setters and reads the cells back. Cell texts follow a job's signal at once, sorting waits
 * for a tick of the table's timer, and ended rows leave when the event loop runs. The tests
 * therefore check once before and once after such a wait, and a change in that timing breaks them
 * even if the final content is right.
 */
#include "TestJob.h"

#include "PlotJobTableRow.h"
#include "PlotJobTableWidget.h"

#include "TestSupport.h"

#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Vantrel;

namespace {

class JobTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_table.setColumnCount(PlotJobTableRow::kColumnCount);
        // The timer is found by its object name, so renaming it in the widget leaves the spy
        // without a sender. Qt calls directly connected slots in the order of connection, and the
        // spy connects after the table has been built, so a counted tick is one the table has
        // already handled.
        m_ticks.reset(new QSignalSpy(m_table.findChild<QTimer*>(QStringLiteral("sortTimer")), &QTimer::timeout));
    }

    // The table takes over the row, which is freed once its job has ended. Use the returned
    // pointer only while that job is still in the table.
    PlotJobTableRow* add(const TestJobPtr& job)
    {
        PlotJobTableRow* row = new PlotJobTableRow(job);
        m_table.addRow(row);
        return row;
    }

    // Waits for the next tick of the table's clock (its own slot runs first).
    bool nextTick()
    {
        // Counting starts from the present number, so an earlier tick can't satisfy the wait: with
        // 4 ticks seen, a fifth has to come.
        const int seen = m_ticks->count();
        return ZanTest::waitFor([&] { return m_ticks->count() > seen; }, 3000);
    }

    QString cell(int row, int column) const
    {
        const QTableWidgetItem* item = m_table.item(row, column);
        return item ? item->text() : QStringLiteral("<none>");
    }

    QStringList column(int index) const
    {
        QStringList texts;
        for (int row = 0; row < m_table.rowCount(); ++row)
            texts << cell(row, index);
        return texts;
    }

    PlotJobTableWidget m_table;
    // Declared after the table, so it is destroyed first, while the timer it watches still exists.
    std::unique_ptr<QSignalSpy> m_ticks;
};

} // namespace

TEST_F(JobTable, CellsShowEachJobAsItStands)
{
    struct Case
    {
        const char* what;
        TestJobPtr job;
        PlotJobStatus status;
        double progress;
        int bytes;
        QString error;
        QStringList cells; // columns 0 to 4
    };
    // Only the paused state adds a line above the device text; it also replaces the queue place in
    // the priority column.
    const QString paused = QStringLiteral("Paused");
    // Sizes change unit at 1024 and drop the remainder: 1023 stays in bytes, 1024 is 1 KB and 2047
    // is still 1 KB. Progress is a fraction shown as a whole percentage: 0.125 is 12.5 and gives
    // 13%, 0.994 is 99.4 and gives 99%. A waiting or paused job shows "Pending" whatever its
    // progress is.
    const QList<Case> cases = {
        {"bytes below a KB", makeJob("cut 1", "Cutter", 3), PlotJobWaiting, 0.0, 1023, QString(),
         {"Plotter: Cutter", "3 job(s) ahead", "cut 1", "1023 B", "Pending"}},
        {"one KB", makeJob("cut 2", "Cutter", 1), PlotJobWaiting, 0.0, 1024, QString(),
         {"Plotter: Cutter", "1 job(s) ahead", "cut 2", "1 KB", "Pending"}},
        {"rounded down to the KB", makeJob("cut 3", "Cutter", 2), PlotJobWaiting, 0.0, 2047, QString(),
         {"Plotter: Cutter", "2 job(s) ahead", "cut 3", "1 KB", "Pending"}},
        {"processing, a half rounded away", makeJob("print", "Office", 1, PlotDevicePrinterType), PlotJobProcessing,
         0.125, 4096, QString(), {"Printer: Office", "Processing", "print", "4 KB", "13%"}},
        {"processing, rounded down", makeJob("p", "Cutter", 1), PlotJobProcessing, 0.994, 10, QString(),
         {"Plotter: Cutter", "Processing", "p", "10 B", "99%"}},
        {"paused", makeJob("held", "Cutter", 2), PlotJobPaused, 0.0, 10, QString(),
         {paused + "\nPlotter: Cutter", paused, "held", "10 B", "Pending"}},
        {"an error", makeJob("bad", "Cutter", 1), PlotJobError, 0.0, 10, QStringLiteral("line lost"),
         {"Plotter: Cutter", "", "bad", "10 B", "Error:line lost"}},
        {"finished", makeJob("done", "Cutter", 1), PlotJobFinished, 1.0, 10, QString(),
         {"Plotter: Cutter", "", "done", "10 B", ""}},
        {"cancelled", makeJob("gone", "Cutter", 1), PlotJobCancelled, 0.0, 10, QString(),
         {"Plotter: Cutter", "", "gone", "10 B", ""}},
        {"a network device", makeJob("far", "Remote", 1, PlotDeviceNetworkType), PlotJobWaiting, 0.0, 0, QString(),
         {"Unknown: Remote", "1 job(s) ahead", "far", "0 B", "Pending"}},
    };
    for (const Case& c : cases) {
        c.job->setRawSize(c.bytes);
        c.job->setProgress(c.progress);
        // This row is in no table, so its items are read through the row itself, and it must work
        // without a table around it.
        PlotJobTableRow row(c.job);
        // The row follows the job's signals, not only its first look.
        c.job->setStatus(c.status, c.error);
        row.updateItems();
        QStringList cells;
        for (int column = 0; column < 5; ++column)
            cells << row.item(column)->text();
        EXPECT_EQ(cells, c.cells) << c.what;
        EXPECT_EQ(row.item(PlotJobTableRow::AccountColumn)->text(), QStringLiteral("cutter")) << c.what;
        EXPECT_EQ(row.item(PlotJobTableRow::AddressColumn)->text(), QStringLiteral("10.0.0.7")) << c.what;
        EXPECT_EQ(row.item(PlotJobTableRow::SubmitTimeColumn)->text(),
                  c.job->submitDateTime().toString(Qt::TextDate)) << c.what;
        for (int column = 0; column < PlotJobTableRow::kColumnCount; ++column)
            EXPECT_EQ(row.item(column)->textAlignment(), int(Qt::AlignHCenter | Qt::AlignVCenter)) << c.what;
        EXPECT_EQ(PlotJobTableRow::getRow(row.item(3)), &row) << c.what;
    }
    // An item that no row made, and null, which a table returns for an empty cell, both give a
    // null row, so callers can pass on whatever the table hands them.
    QTableWidgetItem foreign;
    EXPECT_EQ(PlotJobTableRow::getRow(&foreign), nullptr);
    EXPECT_EQ(PlotJobTableRow::getRow(nullptr), nullptr);
}

TEST_F(JobTable, SortsByDeviceThenQueuePlaceOnlyOnATickThatNeedsIt)
{
    add(makeJob("b2", "plotter", 2));
    add(makeJob("a1", "Plotter", 1));
    const TestJobPtr third = makeJob("b1", "plotter", 1);
    add(third);
    add(makeJob("a0", "Plotter", 0));
    // Rows come at the end until the clock sorts them.
    EXPECT_EQ(column(PlotJobTableRow::DocumentColumn), (QStringList{"b2", "a1", "b1", "a0"}));
    ASSERT_TRUE(nextTick());
    // Rows of one device stand together and are ordered by queue place within it: "Plotter" with 0
    // and 1, then "plotter" with 1 and 2.
    EXPECT_EQ(column(PlotJobTableRow::DocumentColumn), (QStringList{"a0", "a1", "b1", "b2"}));

    // A progress signal changes the cell in place and sorts nothing.
    QTableWidgetItem* before = m_table.item(2, 0);
    // Row 2 belongs to "b1". Finding the same item object there after a whole tick shows that its
    // row kept its place.
    third->setProgress(0.5);
    ASSERT_TRUE(nextTick());
    EXPECT_EQ(m_table.item(2, 0), before);

    // A priority signal sorts at the next tick.
    third->setPriority(5);
    EXPECT_EQ(cell(2, PlotJobTableRow::PriorityColumn), QStringLiteral("5 job(s) ahead"));
    EXPECT_EQ(cell(2, PlotJobTableRow::DocumentColumn), QStringLiteral("b1"));
    // The cell already reads 5 while the row still stands before "b2", whose place is 2. The tick
    // puts 2 before 5 and so swaps the two.
    ASSERT_TRUE(nextTick());
    EXPECT_EQ(column(PlotJobTableRow::DocumentColumn), (QStringList{"a0", "a1", "b2", "b1"}));
}

TEST_F(JobTable, APausedRowStaysRedAndBoldAfterAResort)
{
    const TestJobPtr held = makeJob("held", "Cutter", 2);
    PlotJobTableRow* row = add(held);
    ASSERT_TRUE(nextTick());
    row->pause();
    EXPECT_EQ(held->status(), PlotJobPaused);
    // On the font weight scale from 0 to 99, 75 is bold and the 50 checked at the end is normal.
    const auto devicePaused = [&](int index) {
        const QTableWidgetItem* item = m_table.item(index, PlotJobTableRow::DeviceColumn);
        return item->foreground().color() == QColor(255, 0, 0) && item->font().weight() == 75;
    };
    EXPECT_TRUE(devicePaused(0));
    EXPECT_EQ(cell(0, PlotJobTableRow::PriorityColumn), QStringLiteral("Paused"));
    // "Alpha" sorts before "Cutter", so the paused row has to move from index 0 to 1 and take its
    // colour and weight along.
    add(makeJob("first", "Alpha", 1));
    ASSERT_TRUE(nextTick());
    ASSERT_EQ(cell(1, PlotJobTableRow::DocumentColumn), QStringLiteral("held"));
    EXPECT_TRUE(devicePaused(1));
    row->continuee();
    EXPECT_EQ(held->status(), PlotJobWaiting);
    const QTableWidgetItem* device = m_table.item(1, PlotJobTableRow::DeviceColumn);
    EXPECT_EQ(device->foreground().color(), QColor(Qt::black));
    EXPECT_EQ(device->font().weight(), 50);
}

TEST_F(JobTable, ARowLeavesWhenItsJobIsDoneAndTakesTheSelectionWithIt)
{
    const TestJobPtr first = makeJob("first", "Cutter", 1);
    const TestJobPtr second = makeJob("second", "Cutter", 2);
    PlotJobTableRow* firstRow = add(first);
    add(second);
    QSignalSpy selection(&m_table, &PlotJobTableWidget::rowSelectionChanged);
    m_table.selectRow(0);
    EXPECT_EQ(m_table.selectedRow(), firstRow);
    EXPECT_EQ(m_table.selectedRows(), QList<PlotJobTableRow*>{firstRow});
    EXPECT_EQ(selection.count(), 1);
    m_table.setSelectedRow(firstRow);
    EXPECT_EQ(selection.count(), 1) << "the same row again is no change";

    // Rows of ended jobs leave together, once the event loop comes round.
    m_table.show();
    // The status is set without the event loop running in between, so the ended row must still be
    // counted: "first", "second" and this one make 3.
    for (PlotJobStatus done : {PlotJobFinished, PlotJobCancelled, PlotJobError}) {
        const TestJobPtr job = makeJob("short", "Cutter", 3);
        add(job);
        job->setStatus(done);
        // Until it leaves, the ended row shows no place in the queue.
        ASSERT_EQ(m_table.rowCount(), 3) << int(done);
        const QModelIndex place = m_table.model()->index(2, PlotJobTableRow::PriorityColumn);
        // What the painting reads.
        EXPECT_EQ(m_table.model()->data(place).toString(), QString()) << int(done);
        EXPECT_TRUE(ZanTest::waitFor([&] { return m_table.rowCount() == 2; })) << int(done);
    }
    QList<TestJobPtr> burst;
    for (int i = 0; i < 5; ++i)
        burst << makeJob(QStringLiteral("burst %1").arg(i), "Cutter", 4 + i);
    for (const TestJobPtr& job : burst)
        add(job);
    // Two runs of neighbouring rows and one alone, and the selected row among them.
    for (const TestJobPtr& job : {burst.at(0), burst.at(1), burst.at(3), first})
        job->setStatus(PlotJobFinished);
    // Rows 0 to 6 are "first", "second" and "burst 0" to "burst 4"; the ended ones are 0, 2, 3 and
    // 5. Taking a row out shifts the indexes below it, so the removal has to allow for that or it
    // would hit rows of live jobs.
    EXPECT_EQ(m_table.rowCount(), 7) << "not one by one";
    ASSERT_TRUE(ZanTest::waitFor([&] { return m_table.rowCount() == 3; }));
    EXPECT_EQ(m_table.rows().size(), 3);
    EXPECT_EQ(m_table.selectedRow(), nullptr);
    // The first signal came from selectRow and the second from the selected row leaving.
    EXPECT_EQ(selection.count(), 2);
    EXPECT_EQ(column(PlotJobTableRow::DocumentColumn), (QStringList{"second", "burst 2", "burst 4"}));
    // The rows left behind must report their new positions: "burst 4" moves from 6 to 2.
    for (int i = 0; i < m_table.rows().size(); ++i)
        EXPECT_EQ(m_table.rows().at(i)->rowIndexInTable(), i);
    // The finished row is freed; a late signal of its job reaches nothing.
    first->setProgress(1.0);
}

TEST_F(JobTable, CountsAndCancelsOnlyWaitingJobs)
{
    const TestJobPtr waiting = makeJob("w", "Cutter", 1);
    const TestJobPtr paused = makeJob("p", "Cutter", 2);
    const TestJobPtr processing = makeJob("r", "Cutter", 0);
    const TestJobPtr alsoWaiting = makeJob("w2", "Other", 1);
    for (const TestJobPtr& job : {waiting, paused, processing, alsoWaiting})
        add(job);
    // The jobs change state after their rows were added, so the count has to go by the present
    // status. That leaves "w" and "w2", on two different devices.
    paused->setStatus(PlotJobPaused);
    processing->setStatus(PlotJobProcessing);
    EXPECT_EQ(m_table.waitingjobCount(), 2);
    m_table.cancelWaitingJobs();
    EXPECT_EQ(waiting->calls(), QStringList{"cancel"});
    EXPECT_EQ(alsoWaiting->calls(), QStringList{"cancel"});
    EXPECT_TRUE(paused->calls().isEmpty());
    EXPECT_TRUE(processing->calls().isEmpty());
    // The test sets no status here: the cancel call itself ends a waiting test job, and the paused
    // and the processing row remain.
    EXPECT_TRUE(ZanTest::waitFor([&] { return m_table.rowCount() == 2; }));
    EXPECT_EQ(m_table.waitingjobCount(), 0);
}
