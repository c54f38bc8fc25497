#pragma once

#include "AbstractPlotJob.h"

#include <QObject>
#include <QString>
#include <QTableWidgetItem>

namespace ZanSystem {
namespace Vantrel {

// One job of the job table: its eight cells, kept current from the job's
// signals (which arrive queued on the GUI thread).
class PlotJobTableRow : public QObject
{
    Q_OBJECT
public:
    // A cell that knows its row.
    class Item : public QTableWidgetItem
    {
    public:
        explicit Item(PlotJobTableRow* row) : QTableWidgetItem(0), m_row(row) {}
        PlotJobTableRow* owner() const { return m_row; }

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
    static QString jobProgressString(const AbstractPlotJobPtr& job);
    static QString sizeString(int bytes);

    void pause();
    void continuee();

signals:
    void plotJobDone();
    void plotJobPriorityChanged(int priority);

public slots:
    void on_plotJob_statusChanged(const QString& errorMessage);
    void on_plotJob_progressChanged(double progress);
    void on_plotJob_priorityChanged(int priority);

private:
    void showPaused(bool paused);

    Item* m_items[kColumnCount];
    AbstractPlotJobPtr m_job;
    bool m_itemsOwned = false;
};

} // namespace Vantrel
} // namespace ZanSystem
