#pragma once

#include "ZanDialog.h"

class QComboBox;
class QPrinter;
class QPrintPreviewWidget;
class QShowEvent;
class QToolButton;

namespace ZanSystem {
namespace Plot {

class PlotPrintPreview;

// The window of a print preview: the pages of the job, zoom and view
// controls and a plot button. The button does not print: it asks, through
// plotRequest, the device manager that opened the preview to submit the job.
class PrintPreviewDialog : public ZanDialog
{
    Q_OBJECT
public:
    // Deletes itself when closed. Throws AssertionError when the preview
    // widget's layout is not the vertical box the tool bar goes into.
    PrintPreviewDialog(PlotPrintPreview* preview, QPrinter* printer, QWidget* parent, Qt::WindowFlags flags);
    ~PrintPreviewDialog() override;

    PlotPrintPreview* preview() const;
    QPrinter* printer() const;
    // Throws AssertionError when there is none.
    QPrintPreviewWidget* previewWidget() const;

    // Larger factors are cut to this.
    static constexpr double kMaxZoom = 20.0;
    static constexpr double kZoomStep = 1.122208506340478;

signals:
    void plotRequest(void* dlg);

private slots:
    void zoomActivated(const QString& text);
    void zoomWasEdited();
    void zoomIn(double factor);
    void zoomIn();
    void zoomOut(double factor);
    void zoomOut();
    void print();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QToolButton* addToolButton(const QString& icon, const QString& toolTip);
    void updateZoomLevel();

    PlotPrintPreview* m_preview = nullptr;
    QPrintPreviewWidget* m_previewWidget = nullptr;
    QPrinter* m_printer = nullptr;
    QToolButton* m_zoomInButton = nullptr;
    QToolButton* m_zoomOutButton = nullptr;
    QToolButton* m_plotButton = nullptr;
    QToolButton* m_singleViewButton = nullptr;
    QToolButton* m_multiViewButton = nullptr;
    QComboBox* m_zoomBox = nullptr;
};

} // namespace Plot
} // namespace ZanSystem
