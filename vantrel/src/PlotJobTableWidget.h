#pragma once

#include "PlotJobTableRow.h"

#include <QList>
#include <QSet>
#include <QTableWidget>
#include <QTimer>

namespace ZanSystem {
namespace Vantrel {

// The job table: one row per job not yet done, sorted by device and queue
// place on a 500 ms tick and only when a row came or a priority changed.
// Its work follows what changed, not the length of the queues: the rows
// read their places on the tick, a sort moves the cells it has rather than
// making new ones, and the rows of jobs that ended leave together.
class PlotJobTableWidget : public QTableWidget
{
    Q_OBJECT
public:
    explicit PlotJobTableWidget(QWidget* parent = nullptr);
    ~PlotJobTableWidget() override;

    // Takes the row; it leaves (and is deleted) when its job is done.
    void addRow(PlotJobTableRow* row);
    void removeRow(PlotJobTableRow* row);
    void sortRows();

    PlotJobTableRow* selectedRow() const { return m_selectedRow; }
    QList<PlotJobTableRow*> selectedRows() const;
    void setSelectedRow(PlotJobTableRow* row);
    void scrollToSelectedRow() { m_scrollToSelected = true; }

    const QList<PlotJobTableRow*>& rows() const { return m_rows; }
    // Jobs waiting in a queue (paused ones are not).
    int waitingjobCount() const;
    void cancelWaitingJobs();

signals:
    void rowSelectionChanged();

private slots:
    void on_itemSelectionChanged();
    void on_row_plotJobDone(PlotJobTableRow* row);
    void on_sortTimer_timeout();
    void removeDoneRows();

private:
    // Takes the row out of the table and the list; the caller frees it.
    void detachRow(PlotJobTableRow* row);

    QTimer m_sortTimer;
    PlotJobTableRow* m_selectedRow = nullptr;
    bool m_needsSort = false;
    bool m_scrollToSelected = false;
    // In the table's order.
    QList<PlotJobTableRow*> m_rows;
    // Rows whose job ended, removed together at the next pass of the event
    // loop: jobs end in bursts (a stop cancels thousands).
    QSet<PlotJobTableRow*> m_doneRows;
    QTimer m_removeTimer;
};

} // namespace Vantrel
} // namespace ZanSystem
