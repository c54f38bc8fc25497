/*
 * Shows plot jobs in two tables, one for those under way and one for those that are over. A job
 * enters through updatePlotJobList, which also listens to its status; updateJobStatus moves it to
 * the finished list once it has ended. After a change the tables are refilled from the two lists,
 * so a row number is also the job's index in its list. The Cancel button relies on that to find
 * the jobs behind the selected rows.
 */
#include "PlotJobListWidgetImpl.h"

#include "ui_PlotJobList.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLocale>
#include <QSet>
#include <QTableWidget>

#include <algorithm>

namespace ZanSystem {
namespace Plot {

namespace {

const char* const kContext = "ZanSystem::Plot::PlotJobListWidgetImpl";

// The order must match headerTexts and the array of texts in updateTableContent, which are both
// filled by position. ColumnCount stays last, as it gives the number of columns.
enum Column {
    ColumnClient = 0,
    ColumnLocation,
    ColumnDocument,
    ColumnStatus,
    ColumnDevice,
    ColumnSize,
    ColumnPort,
    ColumnSubmitted,
    ColumnStarted,
    ColumnFinished,
    ColumnCount
};

const QStringList& headerTexts()
{
    // Translated once, when the first table is filled.
    static const QStringList texts = {
        QCoreApplication::translate(kContext, "Client"),       QCoreApplication::translate(kContext, "Location"),
        QCoreApplication::translate(kContext, "Document Name"), QCoreApplication::translate(kContext, "Status"),
        QCoreApplication::translate(kContext, "Device"),       QCoreApplication::translate(kContext, "Size (Bytes)"),
        QCoreApplication::translate(kContext, "Port"),         QCoreApplication::translate(kContext, "Submitted"),
        QCoreApplication::translate(kContext, "Started"),      QCoreApplication::translate(kContext, "Finished")};
    return texts;
}

QString statusText(PlotJobStatus status)
{
    switch (status) {
    case PlotJobWaiting:
        return QCoreApplication::translate(kContext, "Waiting");
    case PlotJobProcessing:
        return QCoreApplication::translate(kContext, "Processing");
    // The three ways a job can end share one text, so the table does not tell a failed job from a
    // finished one.
    case PlotJobFinished:
    case PlotJobCancelled:
    case PlotJobError:
        return QCoreApplication::translate(kContext, "Done");
    default:
        return QString();
    }
}

// Decides when updateJobStatus moves a job; the same three states that statusText shows as "Done".
bool isOver(PlotJobStatus status)
{
    return status == PlotJobFinished || status == PlotJobCancelled || status == PlotJobError;
}

} // namespace

QString dateToString(const QDateTime& time)
{
    // A job that has not started or ended yet may have no valid time, and gets dashes instead.
    if (!time.isValid())
        return QStringLiteral("- - -");
    return QLocale::system().toString(time, QLocale::ShortFormat);
}

// Refills the whole table, one row per job in list order. Lowering the row count drops surplus
// rows, and setItem deletes the cell it replaces, so repeated calls do not pile up items.
void updateTableContent(QTableWidget* table, const QList<PlotJobImplPtr>& jobs)
{
    table->setColumnCount(ColumnCount);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    table->setHorizontalHeaderLabels(headerTexts());
    table->setRowCount(jobs.size());
    for (int row = 0; row < jobs.size(); ++row) {
        const PlotJobImplPtr& job = jobs.at(row);
        const QString texts[ColumnCount] = {job->clientInfo().account,
                                            job->deviceInfo().location,
                                            job->jobInfo().name,
                                            statusText(job->status()),
                                            job->deviceInfo().name,
                                            QString::number(job->jobInfo().rawDataSize),
                                            QString(),
                                            dateToString(job->submitDateTime()),
                                            dateToString(job->startDateTime()),
                                            dateToString(job->endDateTime())};
        for (int column = 0; column < ColumnCount; ++column) {
            if (column == ColumnPort) {
                // The port column stays blank. takeItem hands the cell over to the caller, so it
                // must be deleted here; deleting null does nothing when there was none.
                delete table->takeItem(row, column);
                continue;
            }
            auto* cell = new QTableWidgetItem(texts[column]);
            // Cells are editable by default; the table is for reading.
            cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
            table->setItem(row, column, cell);
        }
    }
}

class PlotJobListWidgetImpl::Private
{
public:
    Ui_PlotJobList ui;
    QList<PlotJobImplPtr> processing;
    QList<PlotJobImplPtr> finished;
};

PlotJobListWidgetImpl::PlotJobListWidgetImpl(QWidget* parent)
    : PlotJobListWidget(parent)
    , m_d(new Private)
{
    m_d->ui.setupUi(this);
    // Both lists are still empty, so this just sets up the columns and headers.
    updateTableContent(m_d->ui.tableProcessing, m_d->processing);
    updateTableContent(m_d->ui.tableFinished, m_d->finished);
}

PlotJobListWidgetImpl::~PlotJobListWidgetImpl()
{
    delete m_d;
}

void PlotJobListWidgetImpl::updatePlotJobList(const PlotJobImplPtr& job)
{
    if (!job)
        return;
    connect(job.get(), &AbstractPlotJob::statusChanged, this, &PlotJobListWidgetImpl::updateJobStatus);
    m_d->processing.append(job);
    updateTableContent(m_d->ui.tableProcessing, m_d->processing);
}

void PlotJobListWidgetImpl::updateJobStatus()
{
    // The job is known only through sender(), so the slot does nothing when called directly
    // instead of by a job's signal.
    auto* job = qobject_cast<PlotJobImpl*>(sender());
    if (!job)
        return;
    for (int i = 0; i < m_d->processing.size(); ++i) {
        // A job no longer in this list, having been moved earlier, matches nothing, and the tables
        // are merely refilled with its present status.
        if (m_d->processing.at(i).get() != job)
            continue;
        // A cancelled job is over too: it would otherwise stay "Done" under
        // "Processing" for good.
        if (isOver(job->status()))
            m_d->finished.append(m_d->processing.takeAt(i));
        break;
    }
    updateTableContent(m_d->ui.tableProcessing, m_d->processing);
    updateTableContent(m_d->ui.tableFinished, m_d->finished);
}

void PlotJobListWidgetImpl::on_buttonCancel_clicked()
{
    // The selection is given as cells: a fully selected row yields nine, one for each column but
    // the blank port. Collecting distinct rows keeps a job from being cancelled nine times.
    QList<int> rows;
    for (const QTableWidgetItem* cell : m_d->ui.tableProcessing->selectedItems())
        if (!rows.contains(cell->row()))
            rows.append(cell->row());
    // All jobs first: each cancel refills the table at once.
    QList<PlotJobImplPtr> jobs;
    for (int row : rows)
        if (row >= 0 && row < m_d->processing.size())
            jobs.append(m_d->processing.at(row));
    // Works on copied pointers, because a cancel may lead to updateJobStatus, which takes jobs out
    // of the processing list and shifts its indexes.
    for (const PlotJobImplPtr& job : jobs)
        job->cancel();
}

} // namespace Plot
} // namespace ZanSystem
