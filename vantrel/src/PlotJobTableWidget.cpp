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
    m_removeTimer.setSingleShot(true);
    m_removeTimer.setInterval(0);
    connect(&m_removeTimer, &QTimer::timeout, this, &PlotJobTableWidget::removeDoneRows);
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
    // The row by name, not by sender(): that walks every row connected.
    connect(row, &PlotJobTableRow::plotJobDone, this, [this, row] { on_row_plotJobDone(row); });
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
    m_doneRows.remove(row);
    disconnect(row, nullptr, this, nullptr);
}

void PlotJobTableWidget::removeRow(PlotJobTableRow* row)
{
    detachRow(row);
    delete row;
}

void PlotJobTableWidget::on_row_plotJobDone(PlotJobTableRow* row)
{
    // The row is inside its own signal: it leaves once that has returned.
    m_doneRows.insert(row);
    m_removeTimer.start();
}

void PlotJobTableWidget::removeDoneRows()
{
    if (m_doneRows.isEmpty())
        return;
    const bool selectedGoes = m_selectedRow && m_doneRows.contains(m_selectedRow);
    if (selectedGoes)
        setSelectedRow(nullptr);
    // From the bottom, one removal for each run of neighbouring rows: the
    // table's rows are m_rows in order.
    const bool blocked = blockSignals(true);
    QList<PlotJobTableRow*> kept;
    kept.reserve(m_rows.size() - m_doneRows.size());
    int runEnd = -1;
    for (int i = m_rows.size() - 1; i >= -1; --i) {
        const bool done = i >= 0 && m_doneRows.contains(m_rows.at(i));
        if (done && runEnd < 0)
            runEnd = i + 1;
        if (!done && runEnd >= 0) {
            model()->removeRows(i + 1, runEnd - i - 1);
            runEnd = -1;
        }
    }
    if (selectedGoes)
        clearSelection();
    blockSignals(blocked);
    for (PlotJobTableRow* row : qAsConst(m_rows)) {
        if (!m_doneRows.contains(row)) {
            kept.append(row);
            continue;
        }
        row->forgetItems();
        disconnect(row, nullptr, this, nullptr);
        delete row;
    }
    m_rows = kept;
    m_doneRows.clear();
}

void PlotJobTableWidget::sortRows()
{
    // Jobs come last in their queue and leave from its head: mostly the
    // order still holds, and then nothing moves.
    if (std::is_sorted(m_rows.begin(), m_rows.end(), rowLessThen))
        return;
    std::stable_sort(m_rows.begin(), m_rows.end(), rowLessThen);
    // The cells move with their rows: the model sorts them by the rows' new places.
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows.at(i)->setSortPlace(i);
    const bool blocked = blockSignals(true);
    model()->sort(PlotJobTableRow::DeviceColumn);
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

void PlotJobTableWidget::on_sortTimer_timeout()
{
    // The rows read their places here, once a tick, however often the
    // queues renumbered since.
    bool placesChanged = false;
    for (PlotJobTableRow* row : qAsConst(m_rows)) {
        if (row->lookAtPriority())
            placesChanged = true;
    }
    if (placesChanged) {
        m_needsSort = true;
        viewport()->update();
    }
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
