/*
 * Turns the system's printers and their stored settings into device records, and queues printer
 * jobs on devices made on demand. addPlotJob takes the live device for a printer or makes one from
 * its record, and onDeviceAllJobDone starts the removal of an idle one. Saving or removing a
 * configuration and re-reading the printer list end in a rebuild of the records, which only the
 * manager's own thread carries out; other threads read the result of the last rebuild. m_mutex
 * guards the lists, while PrintSystemLock surrounds calls into the print system. Where both are
 * held, m_mutex was taken first, an order that new code must keep to avoid a deadlock.
 */
#include "PlotDevicePrinterMgr.h"

#include "PlotJobPrinter.h"
#include "PlotJobQueue.h"
#include "PlotLogger.h"
#include "PlotPrintPreview.h"
#include "PlotUtils.h"
#include "PrinterConstants.h"
#include "PrintSystemLock.h"
#include "WorkingDevices.h"

#include <QDomDocument>
#include <QMarginsF>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSettings>
#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace ZanSystem {
namespace Plot {

using namespace PrinterConstants;

namespace {

const QString kName = QStringLiteral("name");
const QString kPaperSymbol = QStringLiteral("paperSymbol");
const QString kPaperSize = QStringLiteral("paperSize");
const QString kOrientation = QStringLiteral("orientation");
const QString kMarginLeft = QStringLiteral("marginLeft");
const QString kMarginTop = QStringLiteral("marginTop");
const QString kMarginRight = QStringLiteral("marginRight");
const QString kMarginBottom = QStringLiteral("marginBottom");
const QString kPltFileDirectory = QStringLiteral("pltFileDirectory");
const QString kUsePltFileDirectory = QStringLiteral("usePltFileDirectory");

// The margins a new printer of that kind reports, in cm.
QMarginsF ownMargins(const QPrinterInfo& info)
{
    // Declared before the printer, so it is released after it: the QPrinter is both made and
    // destroyed under the lock.
    const PrintSystemLock lock;
    const QPrinter printer(info, QPrinter::ScreenResolution);
    return printer.pageLayout().margins(QPageLayout::Millimeter) / kMmPerCm;
}

QList<QPrinterInfo> systemPrinters()
{
    return PrintSystemLock::call([] { return QPrinterInfo::availablePrinters(); });
}

// Built through the DOM rather than by joining strings, so that quotes or ampersands in a printer
// name come out escaped.
QString deviceFragment(const QString& name)
{
    QDomDocument doc;
    QDomElement device = doc.createElement(QStringLiteral("device"));
    QDomElement printer = doc.createElement(QStringLiteral("printer"));
    printer.setAttribute(QStringLiteral("name"), name);
    device.appendChild(printer);
    doc.appendChild(device);
    return doc.toString(1);
}

} // namespace

QString printerNameToSettingsGroupName(const QString& name)
{
    return name;
}

PlotDevicePrinterMgr* PlotDevicePrinterMgr::instance()
{
    // A function-local static is constructed once even when several threads make the first call
    // together.
    static PlotDevicePrinterMgr manager;
    return &manager;
}

// The printer list is filled in the initializer, because the records built below are derived from
// it. Without an application object the manager stays on the thread that asked first.
PlotDevicePrinterMgr::PlotDevicePrinterMgr() : m_printers(systemPrinters())
{
    // The records are remade on the application's thread, whichever thread
    // asks first.
    if (QCoreApplication* app = QCoreApplication::instance())
        moveToThread(app->thread());
    // Called directly, not through refreshDeviceRecords: after the move this thread may no longer
    // be the manager's, and the refresh would then do nothing and leave the cache empty.
    buildDeviceRecords();
}

PlotDevicePrinterMgr::~PlotDevicePrinterMgr() = default;

const QList<QPrinterInfo>& PlotDevicePrinterMgr::printerInfos() const
{
    return m_printers;
}

// The print system is queried before the mutex is taken, so readers of the list do not wait for
// it. Called from another thread, this replaces the list but leaves the records as they were until
// the manager's thread rebuilds them.
void PlotDevicePrinterMgr::updatePrinterInfos()
{
    const QList<QPrinterInfo> printers = systemPrinters();
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_printers = printers;
    }
    refreshDeviceRecords();
}

// Names are compared exactly, case included. An unknown name yields the default printer with
// `found` false, so a caller that needs this very printer has to test the flag.
QPrinterInfo PlotDevicePrinterMgr::getPrinterInfo(const QString& name, bool& found) const
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        for (const QPrinterInfo& printer : m_printers) {
            if (printer.printerName() == name) {
                found = true;
                return printer;
            }
        }
    }
    found = false;
    return PrintSystemLock::call([] { return QPrinterInfo::defaultPrinter(); });
}

// A printer that is not listed gives an empty configuration with `found` false, even if settings
// are stored for it. Otherwise the stored group wins; without one, `storedOnly` ends the search,
// and the printer's own defaults are used when it is false.
PrinterConfig PlotDevicePrinterMgr::getPrinterConfig(const QString& name, bool& found, bool storedOnly) const
{
    PrinterConfig config;
    found = false;
    bool listed = false;
    const QPrinterInfo info = getPrinterInfo(name, listed);
    if (!listed)
        return config;
    const QMarginsF own = ownMargins(info);

    QSettings settings;
    settings.beginGroup(printerConfigsGroup());
    const QString group = printerNameToSettingsGroupName(name);
    if (settings.childGroups().contains(group)) {
        settings.beginGroup(group);
        config.name = name;
        config.paperSymbol = settings.value(kPaperSymbol, 0).toInt();
        const bool custom = config.paperSymbol == QPagedPaintDevice::Custom;
        // Only a Custom size is read from the settings; a named size is looked up from its symbol,
        // whatever size was stored beside it.
        if (custom)
            config.paperSize = settings.value(kPaperSize, QSizeF(0.0, 0.0)).toSizeF();
        else
            config.paperSize =
                PlotUtils::printerPaperSizeF(static_cast<QPagedPaintDevice::PageSize>(config.paperSymbol));
        config.orientation = settings.value(kOrientation, 0).toInt();
        if (!custom && config.orientation != QPrinter::Landscape)
            config.paperSize.transpose();
        // The printer's own margins are the lower limit on reading too, since they can differ from
        // those at the time of saving: a stored 0.3 against an own 0.5 gives 0.5.
        config.marginLeft = std::max(settings.value(kMarginLeft, 0.0).toDouble(), own.left());
        config.marginTop = std::max(settings.value(kMarginTop, 0.0).toDouble(), own.top());
        config.marginRight = std::max(settings.value(kMarginRight, 0.0).toDouble(), own.right());
        config.marginBottom = std::max(settings.value(kMarginBottom, 0.0).toDouble(), own.bottom());
        config.pltFileDirectory = settings.value(kPltFileDirectory).toString();
        config.usePltFileDirectory = settings.value(kUsePltFileDirectory, false).toBool();
        found = true;
        return config;
    }
    if (storedOnly)
        return config;

    QPageLayout layout;
    QRectF paper;
    {
        // Layout and paper are copied out inside this block, so the printer is gone and the lock
        // free before the rest is worked out.
        const PrintSystemLock lock;
        const QPrinter printer(info, QPrinter::ScreenResolution);
        layout = printer.pageLayout();
        paper = printer.paperRect(QPrinter::Millimeter);
    }
    config.name = name;
    config.orientation = layout.orientation() == QPageLayout::Landscape ? QPrinter::Landscape : QPrinter::Portrait;
    config.paperSymbol = layout.pageSize().id();
    // A named size is stored with its sides exchanged: A4 portrait, 210 by 297 mm, becomes 29.7 by
    // 21.0. A Custom size keeps width and height as reported; createDeviceInfo relies on this
    // difference.
    if (config.paperSymbol == QPagedPaintDevice::Custom)
        config.paperSize = QSizeF(paper.width() / kMmPerCm, paper.height() / kMmPerCm);
    else
        config.paperSize = QSizeF(paper.height() / kMmPerCm, paper.width() / kMmPerCm);
    config.marginLeft = std::fabs(own.left());
    config.marginTop = std::fabs(own.top());
    config.marginRight = std::fabs(own.right());
    config.marginBottom = std::fabs(own.bottom());
    found = true;
    return config;
}

bool PlotDevicePrinterMgr::savePrinterConfig(const PrinterConfig& config)
{
    if (config.name.isEmpty()) {
        PlotLogger::logErr(QStringLiteral("can not save printer config without printer name"));
        return false;
    }
    QSettings settings;
    settings.beginGroup(printerConfigsGroup());
    settings.beginGroup(printerNameToSettingsGroupName(config.name));
    // Empties the printer's group first, so that no key of an earlier configuration outlives the
    // new one.
    settings.remove(QString());
    settings.setValue(kName, config.name);
    settings.setValue(kPaperSymbol, config.paperSymbol);
    settings.setValue(kPaperSize, config.paperSize);
    bool listed = false;
    // For a name that is not listed, the lower limits come from the default printer.
    const QMarginsF own = ownMargins(getPrinterInfo(config.name, listed));
    settings.setValue(kOrientation, config.orientation);
    settings.setValue(kMarginLeft, std::max(config.marginLeft, own.left()));
    settings.setValue(kMarginTop, std::max(config.marginTop, own.top()));
    settings.setValue(kMarginRight, std::max(config.marginRight, own.right()));
    settings.setValue(kMarginBottom, std::max(config.marginBottom, own.bottom()));
    settings.setValue(kPltFileDirectory, config.pltFileDirectory);
    settings.setValue(kUsePltFileDirectory, config.usePltFileDirectory);
    settings.endGroup();
    settings.endGroup();
    // The rebuild reads through another QSettings object. Objects for the same settings within one
    // process see each other's changes at once, so no sync is needed before it.
    refreshDeviceRecords();
    return true;
}

// Succeeds also when nothing was stored under the name. A listed printer keeps its device record,
// which from the next rebuild shows the printer's own defaults.
bool PlotDevicePrinterMgr::removePrinterConfig(const QString& name)
{
    if (name.isEmpty()) {
        PlotLogger::logErr(QStringLiteral("can not remove printer config without printer name"));
        return false;
    }
    QSettings settings;
    settings.beginGroup(printerConfigsGroup());
    settings.remove(printerNameToSettingsGroupName(name));
    settings.endGroup();
    refreshDeviceRecords();
    return true;
}

// Asks for the configuration with `storedOnly` false, so a listed printer nobody has configured
// still gets a usable record.
PlotDeviceInfo PlotDevicePrinterMgr::createDeviceInfo(const QPrinterInfo& printer) const
{
    bool found = false;
    const PrinterConfig config = getPrinterConfig(printer.printerName(), found, false);

    PlotPaperInfo paper;
    paper.symbol = PlotUtils::printerPaperSizeToString(static_cast<QPagedPaintDevice::PageSize>(config.paperSymbol));
    paper.sizeX = config.paperSize.width();
    paper.sizeY = config.paperSize.height();
    paper.marginLeft = config.marginLeft;
    paper.marginTop = config.marginTop;
    paper.marginRight = config.marginRight;
    paper.marginBottom = config.marginBottom;
    paper.scale = GeoPoint2D(1.0, 1.0);
    // A Custom portrait page is given by its length along x, as a plotter's.
    if (config.paperSymbol == QPagedPaintDevice::Custom && config.orientation == QPrinter::Portrait) {
        // The page is turned a quarter, and each margin moves with its edge. A 30 by 50 page with
        // left 1, top 2, right 3 and bottom 4 becomes 50 by 30 with left 2, top 3, right 4 and
        // bottom 1.
        std::swap(paper.sizeX, paper.sizeY);
        paper.marginLeft = config.marginTop;
        paper.marginTop = config.marginRight;
        paper.marginRight = config.marginBottom;
        paper.marginBottom = config.marginLeft;
    }

    PlotDeviceInfo info;
    info.location = tr("local");
    info.name = printer.printerName();
    info.isDefault = PrintSystemLock::call([&printer] { return printer.isDefault(); });
    info.isRemote = false;
    info.isAvailable = true;
    info.type = PlotDevicePrinterType;
    // Taken after the turn above, so it is the printable length along the final x: 50 - 2 - 4 = 44
    // in that example.
    info.frameSize = paper.sizeX - paper.marginLeft - paper.marginRight;
    info.currentPaperIndex = 0;
    info.papers.append(paper);
    info.scaleX = 1.0;
    info.scaleY = 1.0;
    info.pltFileDirectory = config.usePltFileDirectory ? config.pltFileDirectory : QString();
    info.deviceXml = deviceFragment(info.name);
    return info;
}

void PlotDevicePrinterMgr::refreshDeviceRecords() const
{
    if (QThread::currentThread() == thread())
        buildDeviceRecords();
}

// Works on a copy of the list, so the slow print system calls run without the mutex. Records and
// stored names are then replaced under one lock, and a reader never pairs new records with old
// names.
void PlotDevicePrinterMgr::buildDeviceRecords() const
{
    QList<QPrinterInfo> printers;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        printers = m_printers;
    }
    QList<PlotDeviceInfo> records;
    QStringList stored;
    for (const QPrinterInfo& printer : printers) {
        bool found = false;
        // Asked with `storedOnly` true merely to learn whether settings exist; createDeviceInfo
        // reads the values itself.
        getPrinterConfig(printer.printerName(), found, true);
        if (found)
            stored.append(printer.printerName());
        records.append(createDeviceInfo(printer));
    }
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_deviceRecords = records;
    m_storedNames = stored;
}

QList<PlotDeviceInfo> PlotDevicePrinterMgr::deviceInfos(bool storedOnly) const
{
    // Done before locking, so a rebuild on the manager's thread does not hold up other readers.
    refreshDeviceRecords();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    QList<PlotDeviceInfo> infos;
    for (const PlotDeviceInfo& info : qAsConst(m_deviceRecords)) {
        if (!storedOnly || m_storedNames.contains(info.name))
            infos.append(info);
    }
    return infos;
}

PlotDeviceInfo PlotDevicePrinterMgr::getDeviceInfo(const QString& name, bool& found) const
{
    // On the manager's thread one record is made afresh; elsewhere it is read.
    if (QThread::currentThread() == thread()) {
        const QPrinterInfo printer = getPrinterInfo(name, found);
        return found ? createDeviceInfo(printer) : PlotDeviceInfo();
    }
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (const PlotDeviceInfo& info : qAsConst(m_deviceRecords)) {
        if (info.name == name) {
            found = true;
            return info;
        }
    }
    found = false;
    return PlotDeviceInfo();
}

PlotDevicePrinterPtr PlotDevicePrinterMgr::getWorkingDevice(const QString& name) const
{
    return workingDeviceNamed(m_workingDevices, name);
}

// One lock covers lookup, creation and queueing, so two first jobs for the same printer cannot
// each make a device. getDeviceInfo locks again underneath, which is why the mutex is recursive.
// `error` is set only when the printer is not found.
PlotJobImplPtr PlotDevicePrinterMgr::addPlotJob(const PlotJobInfo& job, const PlotClientInfo& client, QString& error)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    PlotDevicePrinterPtr device = getWorkingDevice(job.printerName);
    if (!device) {
        bool found = false;
        const PlotDeviceInfo info = getDeviceInfo(job.printerName, found);
        if (!found) {
            error = QStringLiteral("target printer:%1 not found").arg(job.printerName);
            return PlotJobImplPtr();
        }
        device.reset(new PlotDevicePrinter(info, boost::shared_ptr<PlotJobQueue>(new PlotJobQueue)));
        // Attached and listed before the job is queued, so the device is already known here when
        // its first job runs.
        attachWorkingDevice(device, this, &PlotDevicePrinterMgr::onDeviceAllJobDone);
        m_workingDevices.append(device);
    }
    PlotJobImplPtr printJob(new PlotJobPrinter(job, client, device));
    device->enqueue(printJob);
    return printJob;
}

// The job XML is left empty, as onPreviewPlotRequested submits without looking at it.
bool PlotDevicePrinterMgr::previewPlotJob(const PlotJobInfo& job, QWidget* parent, QString& error)
{
    return PlotPrintPreview::open(job, QString(), parent, this, &PlotDevicePrinterMgr::onPreviewPlotRequested, error);
}

void PlotDevicePrinterMgr::onPreviewPlotRequested(void* dlg)
{
    PlotPrintPreview::plotFromDialog(dlg, PlotDevicePrinterType, [this](const PlotJobInfo& job, const PlotPrintPreview&) {
        QString error;
        // A refusal comes back as a null job; its error text ends here, and plotFromDialog then
        // announces nothing.
        return addPlotJob(job, PlotClientInfo(), error);
    });
}

// The dialog is found through sender(), so this works only as a slot called by a signal, and the
// dialog's direct parent must be the preview window. The widget prints on the printer it was built
// with, not on the argument.
void PlotDevicePrinterMgr::printAccepted(QPrinter* printer)
{
    Q_UNUSED(printer);
    auto* printDialog = qobject_cast<QPrintDialog*>(sender());
    if (!printDialog)
        return;
    if (auto* window = qobject_cast<PrintPreviewDialog*>(printDialog->parent()))
        window->previewWidget()->print();
}

void PlotDevicePrinterMgr::onDeviceAllJobDone()
{
    // Tells which device has finished; in a direct call it is null and nothing is dropped.
    QObject* source = sender();
    if (!source)
        return;
    dropIdleWorkingDevice(m_workingDevices, m_mutex, source, this);
}

} // namespace Plot
} // namespace ZanSystem
