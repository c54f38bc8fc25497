#include "PlotJobTableWidget.h"

#include "AppLimits.h"
#include "Vantrel.h"

#include <QHeaderView>
#include <QSet>

#include <algorithm>

namespace ZanSystem {
namespace Vantrel {

PlotJobTableWidget::PlotJobTableWidget(QWidget* parent)
    : QTableWidget(parent)
{
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    horizontalHeader()->setSectionsClickable(false);
    connect(this, &QTableWidget::itemSelectionChanged, this, &PlotJobTableWidget::on_itemSelectionChanged);
    // A child, so that tests can follow its ticks.
    m_sortTimer.setParent(this);
    m_sortTimer.setObjectName(QStringLiteral("sortTimer"));
    m_sortTimer.setInterval(AppLimits::kSortIntervalMs);
    connect(&m_sortTimer, &QTimer::timeout, this, &PlotJobTableWidget::on_sortTimer_timeout);
    m_sortTimer.start();
}

PlotJobTableWidget::~PlotJobTableWidget()
{
    blockSignals(true);
    clearContents();
    for (PlotJobTableRow* row : m_rows)
        row->forgetItems();
    qDeleteAll(m_rows);
}

void PlotJobTableWidget::addRow(PlotJobTableRow* row)
{
    connect(row, &PlotJobTableRow::plotJobDone, this, &PlotJobTableWidget::on_row_plotJobDone);
    connect(row, &PlotJobTableRow::plotJobPriorityChanged, this,
            &PlotJobTableWidget::on_row_plotJobPriorityChanged);
    const int index = rowCount();
    insertRow(index);
    for (int column = 0; column < PlotJobTableRow::kColumnCount; ++column)
        setItem(index, column, row->item(column));
    row->itemsPlaced();
    m_rows.append(row);
    m_needsSort = true;
}

void PlotJobTableWidget::detachRow(PlotJobTableRow* row)
{
    const bool selected = row == m_selectedRow;
    if (selected)
        setSelectedRow(nullptr);
    const int index = row->rowIndexInTable();
    if (index >= 0) {
        // The view would select the next row in its place: the selection goes.
        const bool blocked = blockSignals(true);
        QTableWidget::removeRow(index);
        if (selected)
            clearSelection();
        blockSignals(blocked);
    }
    row->forgetItems();
    m_rows.removeAll(row);
    disconnect(row, nullptr, this, nullptr);
}

void PlotJobTableWidget::removeRow(PlotJobTableRow* row)
{
    detachRow(row);
    delete row;
}

void PlotJobTableWidget::on_row_plotJobDone()
{
    PlotJobTableRow* row = qobject_cast<PlotJobTableRow*>(sender());
    if (!row || !m_rows.contains(row))
        return;
    // The row is inside its own signal: freed once that has returned.
    detachRow(row);
    row->deleteLater();
}

void PlotJobTableWidget::sortRows()
{
    std::stable_sort(m_rows.begin(), m_rows.end(), rowLessThen);
    const bool blocked = blockSignals(true);
    clearContents();
    setRowCount(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i) {
        PlotJobTableRow* row = m_rows.at(i);
        row->recreateItems();
        for (int column = 0; column < PlotJobTableRow::kColumnCount; ++column)
            setItem(i, column, row->item(column));
        row->itemsPlaced();
        if (row->isPaused())
            row->pause();
    }
    if (m_selectedRow)
        setCurrentCell(m_selectedRow->rowIndexInTable(), 0);
    blockSignals(blocked);
}

QList<PlotJobTableRow*> PlotJobTableWidget::selectedRows() const
{
    QList<PlotJobTableRow*> rows;
    const QModelIndexList indexes = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    for (const QModelIndex& index : indexes) {
        for (PlotJobTableRow* row : m_rows) {
            if (row->rowIndexInTable() == index.row() && !rows.contains(row))
                rows.append(row);
        }
    }
    return rows;
}

void PlotJobTableWidget::setSelectedRow(PlotJobTableRow* row)
{
    if (row == m_selectedRow)
        return;
    m_selectedRow = row;
    emit rowSelectionChanged();
}

int PlotJobTableWidget::waitingjobCount() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](PlotJobTableRow* row) {
        return row->plotJob()->status() == PlotJobWaiting;
    }));
}

void PlotJobTableWidget::cancelWaitingJobs()
{
    // A copy: a cancelled job may leave the table while we go.
    const QList<PlotJobTableRow*> rows = m_rows;
    for (PlotJobTableRow* row : rows) {
        if (row->plotJob()->status() == PlotJobWaiting)
            row->plotJob()->cancel();
    }
}

void PlotJobTableWidget::on_itemSelectionChanged()
{
    const QList<QTableWidgetItem*> items = selectedItems();
    setSelectedRow(items.isEmpty() ? nullptr : PlotJobTableRow::getRow(items.first()));
}

void PlotJobTableWidget::on_row_plotJobPriorityChanged(int)
{
    m_needsSort = true;
}

void PlotJobTableWidget::on_sortTimer_timeout()
{
    if (m_needsSort) {
        sortRows();
        m_needsSort = false;
    }
    if (m_scrollToSelected) {
        m_scrollToSelected = false;
        if (m_selectedRow)
            scrollToItem(m_selectedRow->item(PlotJobTableRow::DeviceColumn));
    }
}

} // namespace Vantrel
} // namespace ZanSystem
