#pragma once

#include "PlotJobImpl.h"

#include "PlotJobListWidget.h"

#include <QList>

class QTableWidget;

namespace ZanSystem {
namespace Plot {

// Fills `table` with one row per job.
void updateTableContent(QTableWidget* table, const QList<PlotJobImplPtr>& jobs);
// A valid time in the system's short form, otherwise "- - -".
QString dateToString(const QDateTime& time);

// The engine's own view of the jobs handed to it: "Processing" with a
// Cancel button and "Finished".
class PlotJobListWidgetImpl : public PlotJobListWidget
{
    Q_OBJECT
public:
    explicit PlotJobListWidgetImpl(QWidget* parent = nullptr);
    ~PlotJobListWidgetImpl() override;

    void updatePlotJobList(const PlotJobImplPtr& job);

public slots:
    void on_buttonCancel_clicked();
    void updateJobStatus();

private:
    class Private;
    Private* m_d;
};

} // namespace Plot
} // namespace ZanSystem
