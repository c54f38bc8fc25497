#pragma once

#include "AbstractPlotJob.h"

#include <QObject>
#include <QString>
#include <QTableWidgetItem>

namespace ZanSystem {
namespace Vantrel {

// One job of the job table: its eight cells, kept current from the job's
// status and progress signals (which arrive queued on the GUI thread). Its
// place in the queue is read, not signalled: every job taken from a queue
// renumbers all that wait behind it, and one queued signal per waiting job
// per renumbering would keep the window's thread behind the queue. The
// Priority cell shows the place whenever the table paints it, and the
// table's clock looks at the places for its sorting (lookAtPriority).
class PlotJobTableRow : public QObject
{
    Q_OBJECT
public:
    // A cell that knows its row. Cells sort by their row's place in the
    // table's order (setSortPlace).
    class Item : public QTableWidgetItem
    {
    public:
        explicit Item(PlotJobTableRow* row) : QTableWidgetItem(0), m_row(row) {}
        PlotJobTableRow* owner() const { return m_row; }
        bool operator<(const QTableWidgetItem& other) const override;

    private:
        PlotJobTableRow* m_row;
    };

    static constexpr int kColumnCount = 8;
    enum Column {
        DeviceColumn = 0,
        PriorityColumn,
        DocumentColumn,
        SizeColumn,
        ProgressColumn,
        AccountColumn,
        AddressColumn,
        SubmitTimeColumn
    };

    explicit PlotJobTableRow(const AbstractPlotJobPtr& job);
    ~PlotJobTableRow() override;

    const AbstractPlotJobPtr& plotJob() const { return m_job; }
    QString deviceName() const;
    bool isPaused() const;
    // Table row of the Device cell; -1 when it is in no table.
    int rowIndexInTable() const;
    Item* item(int column) const { return m_items[column]; }

    // The row of one of its cells; null for a null or foreign cell.
    static PlotJobTableRow* getRow(QTableWidgetItem* item);

    // Fresh cells; the old ones are the table's (placed) or the row's own.
    void recreateItems();
    // The cells went into a table, which owns them from now on.
    void itemsPlaced() { m_itemsOwned = false; }
    // The table deleted the cells and the row has left it: it shows nothing more.
    void forgetItems();
    void updateItems();

    QString deviceDisplayName() const;
    // The Priority cell's text, from the job's place as it is now; empty
    // once the job has ended.
    QString priorityText() const;
    static QString jobProgressString(const AbstractPlotJobPtr& job);
    static QString sizeString(int bytes);

    // The job's place when it was last looked at (at construction, then by
    // lookAtPriority), which the table sorts by.
    int priority() const { return m_priority; }
    // Reads the job's place; true when it changed since the last look.
    bool lookAtPriority();
    void setSortPlace(int place) { m_sortPlace = place; }

    void pause();
    void continuee();

signals:
    void plotJobDone();

public slots:
    void on_plotJob_statusChanged(const QString& errorMessage);
    void on_plotJob_progressChanged(double progress);

private:
    void showPaused(bool paused);

    Item* m_items[kColumnCount];
    AbstractPlotJobPtr m_job;
    bool m_itemsOwned = false;
    int m_priority;
    int m_sortPlace = 0;
};

} // namespace Vantrel
} // namespace ZanSystem
