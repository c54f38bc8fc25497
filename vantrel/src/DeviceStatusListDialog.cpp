/*
 * Sorts one list of device states into two tables, plotters and printers, and lets the user tick
 * devices on or off. The dialog works on its own copy of the list: a click on a check box writes
 * straight into that copy, which the caller reads back afterwards. A row is tied to the copy by
 * the list index stored in its check item, as row numbers differ from list positions.
 */
#include "DeviceStatusListDialog.h"

#include "ui_DeviceStatusListDialog.h"

#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace ZanSystem {
namespace Vantrel {

namespace {
const int kEnabledColumn = 1;
}

DeviceStatusListDialog::DeviceStatusListDialog(QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui_DeviceStatusListDialog)
{
    m_ui->setupUi(this);
    for (QTableWidget* table : {m_ui->tblPlotter, m_ui->tblPrinter}) {
        table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        // Both tables share this slot, so the slot finds the device from the clicked item and not
        // from the sender.
        connect(table, &QTableWidget::itemClicked, this, &DeviceStatusListDialog::on_table_itemClicked);
    }
    m_ui->tabWidget->setCurrentWidget(m_ui->tabPrinter);
}

DeviceStatusListDialog::~DeviceStatusListDialog()
{
    delete m_ui;
}

void DeviceStatusListDialog::appendEntry(QTableWidget* table, const PlotDeviceStatus& status, int index)
{
    const int row = table->rowCount();
    table->insertRow(row);
    table->setItem(row, 0, new QTableWidgetItem(status.deviceInfo.name));
    QTableWidgetItem* check = new QTableWidgetItem;
    check->setFlags(check->flags() | Qt::ItemIsUserCheckable);
    // For a list of plotter, printer, plotter, the third device lands in row 1 of the plotter
    // table but carries index 2.
    check->setData(Qt::DecorationRole, index);
    check->setCheckState(status.isEnabled ? Qt::Checked : Qt::Unchecked);
    table->setItem(row, kEnabledColumn, check);
}

void DeviceStatusListDialog::showEmptyNote(QTableWidget* table, const QString& text)
{
    QVBoxLayout* layout = new QVBoxLayout(table);
    QLabel* label = new QLabel(text, table);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    layout->addWidget(label);
}

void DeviceStatusListDialog::setDeivceStatusList(const PlotDeviceStatusList& list)
{
    m_statusList = list;
    for (QTableWidget* table : {m_ui->tblPlotter, m_ui->tblPrinter}) {
        table->clearContents();
        table->setRowCount(0);
    }
    // The index counts the whole list, including devices of other types that get no row, so it
    // fits m_statusList.
    for (int i = 0; i < list.size(); ++i) {
        const PlotDeviceStatus& status = list.at(i);
        if (status.deviceInfo.type == PlotDevicePlotterType)
            appendEntry(m_ui->tblPlotter, status, i);
        else if (status.deviceInfo.type == PlotDevicePrinterType)
            appendEntry(m_ui->tblPrinter, status, i);
    }
    // A widget holds one layout, so an existing one means the note was added by an earlier call.
    if (m_ui->tblPlotter->rowCount() == 0 && !m_ui->tblPlotter->layout())
        showEmptyNote(m_ui->tblPlotter, tr("No Plotter"));
    if (m_ui->tblPrinter->rowCount() == 0 && !m_ui->tblPrinter->layout())
        showEmptyNote(m_ui->tblPrinter, tr("No Printer"));
}

void DeviceStatusListDialog::on_table_itemClicked(QTableWidgetItem* item)
{
    if (!item || item->column() != kEnabledColumn)
        return;
    bool isNumber = false;
    const int index = item->data(Qt::DecorationRole).toInt(&isNumber);
    if (!isNumber || index < 0 || index >= m_statusList.size())
        return;
    // Copies the state instead of toggling it, so a click that leaves the box unchanged changes
    // nothing here.
    m_statusList[index].isEnabled = item->checkState() == Qt::Checked;
}

} // namespace Vantrel
} // namespace ZanSystem
