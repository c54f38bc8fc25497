#include "PlotPrintPreview.h"

#include "PlotDevicePrinter.h"

#include <QPrinter>
#include <QWidget>

namespace ZanSystem {
namespace Plot {

PlotPrintPreview::PlotPrintPreview(const PlotJobInfo& job, QWidget* parent) : QObject(nullptr), m_jobInfo(job)
{
    Q_UNUSED(parent); // the window's parent
    m_printer = PlotDevicePrinter::createPrinter(m_jobInfo, m_error);
}

PlotPrintPreview::~PlotPrintPreview() = default;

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

void PlotPrintPreview::onPrintRequested(QPrinter* printer)
{
    // A page that cannot be painted leaves the preview showing the others.
    PlotDevicePrinter::print(printer, m_jobInfo, true);
}

} // namespace Plot
} // namespace ZanSystem
