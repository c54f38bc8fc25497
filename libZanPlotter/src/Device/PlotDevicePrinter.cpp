/*
 * Prints a plot job through QPrinter, one page for each canvas that has objects. process takes a
 * copy of the job, has jobPrinter supply a printer set up for it, and passes both to print, which
 * fits the canvases to the page and draws them with PlotCanvasRenderer. The printer must be made
 * first: createPrinter also turns the canvases in the copy, and print reads resolution and page
 * size from the printer. Errors travel as text, an empty one meaning success, and process turns
 * them into the job's status.
 */
#include "PlotDevicePrinter.h"

#include "PlotCanvasRenderer.h"
#include "PlotDevicePrinterMgr.h"
#include "PrinterConstants.h"
#include "PrinterSpoolCheck.h"
#include "PrintSystemLock.h"
#include "PlotRefusal.h"
#include "PlotUtils.h"
#include "Preprocess/PlotGraphPreprocessor.h"
#include "ZanCoreApplication.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTransform>

#include <algorithm>
#include <utility>

namespace ZanSystem {
namespace Plot {

using namespace PrinterConstants;

namespace {

// Mirrors the point across the diagonal, so (3, 7) becomes (7, 3). With y upwards on the canvas
// and downwards on a printer's page, the result on paper is a clockwise quarter turn, not a mirror
// image.
void swapXY(QPointF& point)
{
    point = QPointF(point.y(), point.x());
}

void swapXY(QList<PathSegmentInfo>& segments)
{
    for (PathSegmentInfo& segment : segments) {
        for (QPointF& point : segment.points)
            swapXY(point);
    }
}

// x runs down a printer's page: the canvas is turned onto it, once.
void turnForPage(CanvasInfo& canvas)
{
    // A second swap would undo the first, so the flag in the canvas makes repeated calls harmless.
    if (canvas.rotated)
        return;
    QTransform quarterTurn;
    quarterTurn.rotate(kQuarterTurn, Qt::ZAxis);
    for (ObjectInfo& object : canvas.objects) {
        for (PathInfo& path : object.paths)
            swapXY(path.segments);
        for (ImageInfo& image : object.images) {
            swapXY(image.outline.segments);
            // Swapping the outline moves just the frame; the pixels need a turn of their own to
            // match it.
            if (!image.image.isNull())
                image.image = image.image.transformed(quarterTurn, Qt::SmoothTransformation);
        }
        for (TextInfo& text : object.texts) {
            text.rotated = true;
            std::swap(text.x, text.y);
            // The renderer rotates by minus the angle, so taking a quarter turn off here turns the
            // text the same way as the images: 0 becomes -90 and is drawn at +90, clockwise.
            text.angle -= kQuarterTurn;
        }
    }
    canvas.rotated = true;
    // The size follows the swap, since page fitting and clipping read it: 150 by 90 becomes 90 by
    // 150.
    canvas.size = GeoPoint2D(canvas.size.y(), canvas.size.x());
}

PlotGraphPreprocessor::Settings printSettings(const PlotJobInfo& job, double scale)
{
    PlotGraphPreprocessor::Settings settings;
    settings.fitMode = job.fitMode;
    settings.completeBackToStart = true;
    settings.breakPathTexts = true;
    settings.breakMultiLineTexts = true;
    // Paths are left whole here because print sets a clip rectangle on the painter for each page.
    settings.clipPaths = false;
    settings.convertTextsToPaths = job.deviceType == PlotDevicePlotterType;
    settings.convertImagesToPaths = job.convertImagesToPaths;
    settings.mergeSmallCanvases = job.mergeSmallCanvases;
    settings.horzPartMarks = job.addPartMarks;
    settings.vertPartMarks = job.addPartMarks;
    settings.pixelsPerCm = scale;
    settings.isInkjetModel = job.isInkjetModel;
    settings.plotterName = job.plotterName;
    return settings;
}

} // namespace

PlotDevicePrinter::PlotDevicePrinter(const PlotDeviceInfo& info, boost::shared_ptr<PlotJobQueue> queue)
    : PlotDevice(info, std::move(queue))
{
}

boost::shared_ptr<QPrinter> PlotDevicePrinter::jobPrinter(PlotJobInfo& job, QString& error)
{
    return createPrinter(job, error);
}

PlotJobStatus PlotDevicePrinter::process(PlotJobImplPtr job)
{
    if (!job)
        return PlotJobError;
    // A copy, because createPrinter turns the canvases in place; the job's own description stays
    // as it was.
    PlotJobInfo info = job->jobInfo();
    QString error;
    const boost::shared_ptr<QPrinter> printer = jobPrinter(info, error);
    if (!printer) {
        job->setErrorMessage(error);
        return PlotJobError;
    }
    error = print(printer.get(), info, false, [&job] { return job->isCancelRequested(); });
    // Asked before the error text is looked at: a cancelled print returns a text too, and would
    // otherwise be reported as an error. A cancel that arrives during the last page also counts as
    // cancelled.
    if (job->isCancelRequested())
        return PlotJobCancelled;
    if (!error.isEmpty()) {
        job->setErrorMessage(error);
        return PlotJobError;
    }
    return PlotJobFinished;
}

boost::shared_ptr<QPrinter> PlotDevicePrinter::createPrinter(PlotJobInfo& job, QString& error)
{
    boost::shared_ptr<QPrinter> printer;
    {
        const PrintSystemLock lock;
        QString name = job.printerName;
        // A printer name the system does not list falls back to the default printer instead of
        // failing the job.
        if (!QPrinterInfo::availablePrinterNames().contains(name))
            name = QPrinterInfo::defaultPrinterName();
        printer.reset(new QPrinter(QPrinterInfo::printerInfo(name), QPrinter::ScreenResolution));
        if (!printer->isValid()) {
            error = tr("invalid printer");
            return boost::shared_ptr<QPrinter>();
        }
    }
    printer->setDocName(job.name);
    if (ZanCoreApplication* app = ZanCoreApplication::instance())
        printer->setCreator(app->fullName());
    printer->setColorMode(QPrinter::Color);

    PlotPaperInfo paper = job.paper;
    QPrinter::Orientation orientation = QPrinter::Portrait;
    const QPagedPaintDevice::PageSize pageSize =
        PlotUtils::bestPrinterPaperSize(QSizeF(paper.sizeX, paper.sizeY), orientation);
    const bool custom = pageSize == QPagedPaintDevice::Custom;
    const bool printerJob = job.deviceType == PlotDevicePrinterType;
    const auto otherOrientation = [](QPrinter::Orientation o) {
        return o == QPrinter::Portrait ? QPrinter::Landscape : QPrinter::Portrait;
    };

    if (printerJob) {
        for (CanvasInfo& canvas : job.canvases)
            turnForPage(canvas);
        bool found = false;
        const PrinterConfig config =
            PlotDevicePrinterMgr::instance()->getPrinterConfig(printer->printerName(), found, false);
        const bool configCustom = config.paperSymbol == QPagedPaintDevice::Custom;
        // The paper has to follow the turned canvases when the printer is set up for custom paper
        // in portrait, or when a custom-sized job has a printer as its network device type.
        if ((configCustom && config.orientation == QPrinter::Portrait)
            || (custom && job.networkDeviceType == PlotDevicePrinterType)) {
            std::swap(paper.sizeX, paper.sizeY);
            const PlotPaperInfo old = paper;
            // The margins go round clockwise with the sheet: left 1, top 2, right 3, bottom 4
            // become left 4, top 1, right 2, bottom 3. Reading them from a copy keeps one
            // assignment from spoiling the next.
            paper.marginLeft = old.marginBottom;
            paper.marginTop = old.marginLeft;
            paper.marginRight = old.marginTop;
            paper.marginBottom = old.marginRight;
        } else if (!configCustom) {
            // With a standard size in the printer's configuration, paper size and margins stay as
            // given and the page orientation is flipped to suit the turned canvases.
            orientation = otherOrientation(orientation);
        }
    }

    if (custom) {
        double maxX = 0.0;
        double maxY = 0.0;
        for (const CanvasInfo& canvas : job.canvases) {
            maxX = std::max(maxX, canvas.size.x());
            maxY = std::max(maxY, canvas.size.y());
        }
        const double needX = maxX + paper.marginLeft + paper.marginRight + kCustomPageAllowance;
        // Trims paper that is longer than the widest canvas needs and fills in a missing size; a
        // smaller positive size is kept. With 200 cm of paper, a 150 cm canvas and margins of 1 cm
        // each, sizeX becomes 152 plus the allowance.
        if (paper.sizeX <= 0.0 || paper.sizeX > needX)
            paper.sizeX = needX;
        const QSizeF a4 = PlotUtils::printerPaperSizeF(QPagedPaintDevice::A4);
        double width = 0.0;
        double height = 0.0;
        if (!printerJob) {
            printer->setPageOrientation(QPageLayout::Landscape);
            // The size is given as for an upright sheet and landscape turns it, so sizeX ends up
            // across the page: 150 by 90 is passed as 90 wide and 150 high. A4 is the lower limit
            // for both sides.
            width = std::max(a4.width(), paper.sizeY);
            height = std::max(a4.height(), paper.sizeX);
        } else {
            const double needY = maxY + paper.marginTop + paper.marginBottom + kCustomPageAllowance;
            if (paper.sizeY <= 0.0 || paper.sizeY > needY)
                paper.sizeY = needY;
            // A printer job keeps the orientation the printer already has, so the sides are
            // exchanged just when that is landscape.
            if (printer->pageLayout().orientation() == QPageLayout::Landscape) {
                width = std::max(a4.width(), paper.sizeY);
                height = std::max(a4.height(), paper.sizeX);
            } else {
                width = std::max(a4.width(), paper.sizeX);
                height = std::max(a4.height(), paper.sizeY);
            }
        }
        printer->setPageSize(QPageSize(QSizeF(width * kMmPerCm, height * kMmPerCm), QPageSize::Millimeter));
    } else {
        printer->setPageOrientation(orientation == QPrinter::Landscape ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait);
    }

    printer->setPageMargins(QMarginsF(paper.marginLeft * kMmPerCm, paper.marginTop * kMmPerCm,
                                      paper.marginRight * kMmPerCm, paper.marginBottom * kMmPerCm),
                            QPageLayout::Millimeter);
    // A custom size has already been set above; setting the Custom id here would not carry its
    // dimensions.
    if (!custom)
        printer->setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(pageSize)));
    return printer;
}

QString PlotDevicePrinter::print(QPrinter* printer, const PlotJobInfo& job, bool preview,
                                 const PlotStopRequest& stop)
{
    // The pages are the same in a preview; only a print goes to a queue.
    const bool spooled =
        !preview && printer->outputFormat() == QPrinter::NativeFormat && !printer->printerName().isEmpty();
    if (spooled) {
        const QString refused = PrinterSpoolCheck::refusal(printer->printerName());
        if (!refused.isEmpty())
            return refused;
    }
    // Dots per inch become device units per centimetre: 96 dpi gives about 37.8. The page
    // rectangle read next is the area inside the margins, so the canvases are fitted to that and
    // not to the whole sheet.
    const double scale = printer->resolution() / PlotUtils::kCmPerInch;
    const QRectF pageMm = printer->pageRect(QPrinter::Millimeter);
    const double pageWidth = pageMm.width() / kMmPerCm;
    const double pageHeight = pageMm.height() / kMmPerCm;

    PlotGraphInfo graph;
    {
        PlotGraphInfo source;
        source.canvases = job.canvases;
        PlotGraphPreprocessor::Settings preprocess = printSettings(job, scale);
        preprocess.stopRequested = stop;
        PlotGraphPreprocessor preprocessor(preprocess);
        graph = preprocessor.preprocess(source, GeoPoint2D(pageWidth, pageHeight));
        // Cancelled while the pages were prepared: none is begun.
        if (stop && stop())
            return PlotRefusal::kCancelled;
        // Looked at after the stop request, so a cancelled run is reported as cancelled whatever
        // text the preprocessor left.
        if (!preprocessor.errorString().isEmpty())
            return preprocessor.errorString();
    }

    PlotCanvasRenderer::Settings settings;
    settings.scale = scale;
    settings.pageHeight = pageHeight;
    settings.deviceType = job.deviceType;

    // Page numbers count from 1 and the index from 0, so a range of 2 to 3 skips index 0, draws 1
    // and 2 and then leaves the loop. Numbers refer to canvases after preprocessing, and an empty
    // canvas uses up its number although it yields no page.
    const bool pageRange = printer->printRange() == QPrinter::PageRange;
    const int firstPage = printer->fromPage();
    const int lastPage = printer->toPage();
    // Begun at the first canvas with objects, and a page fed before each
    // further one: empty canvases start no page, not even at the end.
    QPainter painter;
    bool begun = false;
    const int count = graph.canvases.size();
    for (int i = 0; i < count; ++i) {
        if (pageRange && i < firstPage - 1)
            continue;
        const CanvasInfo& canvas = graph.canvases.at(i);
        if (!canvas.objects.isEmpty()) {
            if (!begun) {
                if (!painter.begin(printer))
                    return tr("Cannot start printing.");
                begun = true;
            } else if (!printer->newPage()) {
                painter.end();
                return tr("Cannot move to next page.");
            }
            painter.setClipping(true);
            const double left = canvas.marginLeft * scale;
            // On a plotter page y runs up from the bottom edge, so a canvas lower than the page
            // sits at the bottom: on a 30 cm page, a 20 cm canvas with a top margin of 1 cm starts
            // 11 cm down.
            const double top = job.deviceType == PlotDevicePrinterType
                                   ? canvas.marginTop * scale
                                   : (pageHeight - canvas.size.y() + canvas.marginTop) * scale;
            // The allowance is in device units, added after scaling. The minimum keeps the clip on
            // the page: with left at 1 cm on a 20 cm page, at most 19 cm remain.
            const double width =
                std::min((canvas.size.x() - canvas.marginLeft - canvas.marginRight) * scale + kClipAllowance,
                         pageWidth * scale - left);
            const double height =
                std::min((canvas.size.y() - canvas.marginTop - canvas.marginBottom) * scale + kClipAllowance,
                         pageHeight * scale - top);
            // Replaces the previous canvas's clip; intersecting with it would cut a larger canvas
            // that follows a smaller one.
            painter.setClipRect(QRectF(left, top, width, height), Qt::ReplaceClip);
            PlotCanvasRenderer(canvas, settings).render(&painter);
        }
        if (pageRange && i >= lastPage - 1)
            break;
    }
    // Without a drawn canvas the painter was never begun and nothing went to the spooler, so this
    // counts as success and there is no submission to ask about.
    if (!begun)
        return QString();
    painter.end();
    // Asked after end, which closes the document and hands it over; previews and output to a file
    // skip the question.
    return spooled ? PrinterSpoolCheck::submissionError(printer->printerName()) : QString();
}

} // namespace Plot
} // namespace ZanSystem
