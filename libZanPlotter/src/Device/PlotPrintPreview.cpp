/*
 * Prepares a copy of a job for its printer, shows it in a window and paints it on request. If the
 * constructor gets no printer it keeps the reason and makes no window; show() returns that reason
 * and showOrDiscard deletes the preview. Once shown, the preview deletes itself when its window
 * finishes or is destroyed.
 */
#include "PlotPrintPreview.h"

#include "PlotDevicePrinter.h"
#include "VantrelImpl.h"

#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QWidget>

namespace ZanSystem {
namespace Plot {

PlotPrintPreview::PlotPrintPreview(const PlotJobInfo& job, QWidget* parent) : QObject(nullptr), m_jobInfo(job)
{
    m_printer = PlotDevicePrinter::createPrinter(m_jobInfo, m_error);
    if (!m_printer)
        return;
    m_dialog = new PrintPreviewDialog(this, m_printer.get(), parent, Qt::Window);
    // A window deleted with its parent never finishes.
    connect(m_dialog.data(), &QObject::destroyed, this, &QObject::deleteLater);
}

PlotPrintPreview::~PlotPrintPreview()
{
    if (m_dialog) {
        // Without this, deleting the window would signal destroyed back to the preview already
        // being torn down.
        m_dialog->disconnect(this);
        delete m_dialog.data();
    }
}

bool PlotPrintPreview::showOrDiscard(PlotPrintPreview* preview, QString& error)
{
    error = preview->show();
    if (error.isEmpty())
        return true;
    delete preview;
    return false;
}

void PlotPrintPreview::plotFromDialog(void* dlg, PlotDeviceType deviceType, const Submit& add, bool closeWindow)
{
    // The cast is unchecked: `dlg` must have been a PrintPreviewDialog pointer when it became
    // void.
    PlotPrintPreview* preview = dlg ? static_cast<PrintPreviewDialog*>(dlg)->preview() : nullptr;
    if (!preview)
        return;
    PlotJobInfo job = preview->jobInfo();
    job.deviceType = deviceType;
    // Runs before the window is closed, since `add` receives the preview itself.
    const PlotJobImplPtr added = add(job, *preview);
    if (closeWindow)
        preview->close();
    if (added)
        VantrelImpl::instance()->OnPreviewPlotJobAdded(added);
}

QString PlotPrintPreview::show()
{
    if (!m_error.isEmpty())
        return m_error;
    if (!m_dialog)
        return tr("no dialog");
    QString title = tr("Plot Preview");
    if (!m_jobInfo.name.isEmpty())
        title += QStringLiteral(" - [") + m_jobInfo.name + QStringLiteral("]");
    m_dialog->setWindowTitle(title);
    // Direct, because the widget expects the pages to be painted by the time its signal returns.
    connect(m_dialog->previewWidget(), &QPrintPreviewWidget::paintRequested, this,
            &PlotPrintPreview::onPrintRequested, Qt::DirectConnection);
    connect(m_dialog.data(), &QDialog::finished, this, &PlotPrintPreview::onDialogFinished);
    m_dialog->setModal(false);
    m_dialog->show();
    return QString();
}

PrintPreviewDialog* PlotPrintPreview::dialog() const
{
    return m_dialog.data();
}

void PlotPrintPreview::close()
{
    if (m_dialog)
        m_dialog->close();
}

const PlotJobInfo& PlotPrintPreview::jobInfo() const
{
    return m_jobInfo;
}

QPrinter* PlotPrintPreview::printer() const
{
    return m_printer.get();
}

const QString& PlotPrintPreview::error() const
{
    return m_error;
}

void PlotPrintPreview::onDialogFinished(int result)
{
    Q_UNUSED(result);
    // Deferred, as the window is still emitting its signal and the destructor deletes it.
    deleteLater();
}

void PlotPrintPreview::onPrintRequested(QPrinter* printer)
{
    // A page that cannot be painted leaves the preview showing the others.
    PlotDevicePrinter::print(printer, m_jobInfo, true);
}

} // namespace Plot
} // namespace ZanSystem
