#pragma once

#include "Server/PlotDeviceStatus.h"

#include <QDialog>

class QTableWidget;
class QTableWidgetItem;
class Ui_DeviceStatusListDialog;

namespace ZanSystem {
namespace Vantrel {

// Enables or disables each plotter and printer for the service; edits a
// copy of the list, which the main window stores after Ok.
class DeviceStatusListDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DeviceStatusListDialog(QWidget* parent = nullptr);
    ~DeviceStatusListDialog() override;

    void setDeivceStatusList(const PlotDeviceStatusList& list);
    PlotDeviceStatusList deivceStatusList() const { return m_statusList; }

private slots:
    void on_table_itemClicked(QTableWidgetItem* item);

private:
    void appendEntry(QTableWidget* table, const PlotDeviceStatus& status, int index);
    void showEmptyNote(QTableWidget* table, const QString& text);

    Ui_DeviceStatusListDialog* m_ui;
    PlotDeviceStatusList m_statusList;
};

} // namespace Vantrel
} // namespace ZanSystem
