/*
 * Takes plot jobs as XML, reads them into a PlotJobInfo and routes them by device type to the
 * printer, plotter or network manager. The three ways to add a job meet in addJob, which reads,
 * dispatches and then settles the error text; previews read the same way but have a switch of
 * their own. A network job goes to the network manager only while the RemoteDevices bit is set,
 * otherwise it is rewritten into a job for a local device. One engine serves all callers, so the
 * capability mask is atomic and the last previewed job sits behind a mutex.
 */
#include "VantrelImpl.h"

#include "Device/Network/PlotDeviceNetworkMgr.h"
#include "Device/PlotDevicePrinterMgr.h"
#include "Device/Plotter/PlotDevicePlotterMgr.h"
#include "Device/Plotter/PlotDevicePlotterMgr2.h"
#include "Dialog/PlotDeviceWidgetImpl.h"
#include "Dialog/PlotJobListWidgetImpl.h"
#include "Dialog/SettingsWidgetImpl.h"
#include "PlotJobInfoParser.h"
#include "PlotJobQueue.h"
#include "PlotLogger.h"
#include "PlotRefusal.h"
#include "PlotTr.h"
#include "PlotUtils.h"
#include "VantrelFactory2.h"
#include "ZanCoreApplication.h"

#include <QApplication>
#include <QCoreApplication>


namespace ZanSystem {
namespace Plot {

namespace {

const QString kInvalidFormat = QStringLiteral("INVALID_FORMAT");
const QString kUnknownDeviceType = QStringLiteral("unknown device type");
const QString kUnknownError = QStringLiteral("UNKNOWN_ERROR");

// A device the caller did not allow is one that is not available.
PlotJobImplPtr addUnavailableJob(QString& error)
{
    error = PlotRefusal::kDeviceNotAvailable;
    return PlotJobImplPtr();
}

// Reads the job; false with `error` set to the reader's text.
bool readJob(const QString& xml, const QSharedPointer<PlotJobInfo>& info, QString& error)
{
    // Nothing thrown by the reader gets past this point. exceptionText() is given no exception
    // object, so its call belongs inside the handler, while the exception is still current.
    try {
        return PlotJobInfoParser::parse(xml, info, error);
    } catch (...) {
        error = PlotTr::exceptionText();
        return false;
    }
}

class VantrelFactoryImpl : public VantrelFactory2
{
public:
    // Hands out the shared engine instead of making one per call, so the caller does not own the
    // result.
    Vantrel2* createManager() override { return VantrelImpl::instance(); }
};

// Each entry point keeps a factory of its own; all of them hand out the one engine.
enum class Entry { Plotter, Cut, Marker, Pattern };

// The Entry value is not used in the body. It only makes each instantiation a separate function
// with a static of its own, so plotterplugin() and cutplugin() return different factories, each of
// them the same on every call.
template <Entry>
VantrelFactory2* factory()
{
    static VantrelFactoryImpl* const instance = new VantrelFactoryImpl;
    return instance;
}

} // namespace

VantrelImpl* VantrelImpl::instance()
{
    // A function static is initialised once even when first calls race. The thread of that first
    // call matters because the constructor may create a widget.
    static VantrelImpl* const engine = new VantrelImpl;
    return engine;
}

VantrelImpl::VantrelImpl()
    : Vantrel2(nullptr)
{
    PlotLogger::init();
    PlotDevicePlotterMgr::init();
    // Widgets need the GUI application; a headless host gets no table.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        m_jobList = new PlotJobListWidgetImpl;
}

// The table may already have gone with the window that took it over; the QPointer is null then and
// the delete does nothing.
VantrelImpl::~VantrelImpl()
{
    // A widget outliving the application cannot be deleted any more.
    if (QCoreApplication::instance())
        delete m_jobList.data();
}

bool VantrelImpl::waitForJobQueues(int waitMs)
{
    return PlotJobQueue::waitForAll(waitMs);
}

// This class has no call that lifts the stop again.
void VantrelImpl::stopJobQueues()
{
    PlotJobQueue::setAllStopped(true);
}

// Local devices cannot be switched off: a mask of 2 is stored as 3, and 0 as 1. Until the first
// call every bit is set, so remote devices count as available by default.
void VantrelImpl::setCapablities(unsigned int mask)
{
    m_capabilities = mask | LocalDevices;
}

unsigned int VantrelImpl::capablities() const
{
    return m_capabilities;
}

// One common bit is enough. With 1 stored, asking for LocalDevices | RemoteDevices (3) gives true;
// asking for 0 is always false.
bool VantrelImpl::isCapable(unsigned int mask) const
{
    return (m_capabilities & mask) != 0;
}

AbstractPlotJobPtr VantrelImpl::addPlotJob(const QString& xml, const PlotClientInfo& client, QString& error)
{
    return addJob(xml, client, false, error);
}

AbstractPlotJobPtr VantrelImpl::addPlotJob(const QString& xml, const PlotClientInfo& client,
                                           const QList<PlotDeviceInfo>& allowedDevices, QString& error)
{
    // Passing the address keeps an empty list distinct from no list at all, which is what the
    // other two entry points pass on.
    return addJob(xml, client, false, error, &allowedDevices);
}

AbstractPlotJobPtr VantrelImpl::addPlotJobRemote(const QString& xml, const PlotClientInfo& client, QString& error)
{
    return addJob(xml, client, true, error);
}

// Pass `error` in empty: a text left from an earlier call would keep the fallback at the end from
// being filled in.
AbstractPlotJobPtr VantrelImpl::addJob(const QString& xml, const PlotClientInfo& client, bool remote, QString& error,
                                       const QList<PlotDeviceInfo>* allowed)
{
    const QSharedPointer<PlotJobInfo> info(new PlotJobInfo);
    QString readError;
    // The reader's detail goes to the log only and the caller gets the fixed code; previewPlotJob
    // hands the detail back instead.
    if (!readJob(xml, info, readError)) {
        PlotLogger::logErr(readError);
        error = kInvalidFormat;
        return AbstractPlotJobPtr();
    }
    const PlotJobImplPtr job = dispatchPlotJob(*info, xml, client, remote, error, allowed);
    // Once the host stops the queues, a job handed in is cancelled as it is
    // queued: the caller must hear it was refused, not that it waits.
    if (job && job->status() == PlotJobCancelled) {
        error = PlotRefusal::kCancelled;
        return AbstractPlotJobPtr();
    }
    // A manager can return null without a text; the caller still needs a reason, and which one
    // depends on where the job came from.
    if (!job && error.isEmpty())
        error = remote ? PlotRefusal::kCancelled : kUnknownError;
    return job;
}

PlotJobImplPtr VantrelImpl::dispatchPlotJob(PlotJobInfo& info, const QString& xml, const PlotClientInfo& client,
                                            bool remote, QString& error, const QList<PlotDeviceInfo>* allowed)
{
    // A manager's exception becomes the caller's message: hosts call this
    // from service threads and event loops alike.
    try {
        switch (info.deviceType) {
        case PlotDevicePrinterType:
            if (!PlotDevicePlotterMgr::isAllowed(allowed, PlotDevicePrinterType, info.printerName))
                return addUnavailableJob(error);
            return PlotDevicePrinterMgr::instance()->addPlotJob(info, client, error);
        // `remote` makes a difference in this case alone. Printer jobs use one manager either way,
        // and a network job turned local goes to PlotDevicePlotterMgr.
        case PlotDevicePlotterType:
            if (!PlotDevicePlotterMgr::isAllowed(allowed, PlotDevicePlotterType, info.plotterName))
                return addUnavailableJob(error);
            if (remote)
                return PlotDevicePlotterMgr2::instance()->addPlotJob(info, client, error);
            return PlotDevicePlotterMgr::instance()->addPlotJob(info, client, error);
        case PlotDeviceNetworkType:
            if (isCapable(RemoteDevices))
                return PlotDeviceNetworkMgr::instance()->addPlotJob(info, xml, client, error);
            return addNetworkPlotJobToLocalDevice(info, client, error, allowed);
        default:
            error = kUnknownDeviceType;
            return PlotJobImplPtr();
        }
    } catch (...) {
        error = PlotTr::exceptionText();
        PlotLogger::logErr(QStringLiteral("exception while adding a plot job:") + error);
        return PlotJobImplPtr();
    }
}

// Rewrites `info` in place into a plain plotter or printer job before handing it on, so the
// caller's record is changed afterwards. It catches nothing itself: dispatchPlotJob's handler does
// that, and a direct caller must expect exceptions.
PlotJobImplPtr VantrelImpl::addNetworkPlotJobToLocalDevice(PlotJobInfo& info, const PlotClientInfo& client,
                                                           QString& error, const QList<PlotDeviceInfo>* allowed)
{
    PlotDevicePlotterMgr* manager = PlotDevicePlotterMgr::instance();
    switch (info.networkDeviceType) {
    case PlotDevicePlotterType: {
        PlotDeviceInfo device;
        // Both brand and model are needed to search for a match; if either is empty the job is
        // resolved by device name.
        if (!info.networkBrand.isEmpty() && !info.networkModel.isEmpty()) {
            bool deviceFound = false;
            bool paperFound = false;
            // The allowed list goes into the search itself, so this branch needs no isAllowed
            // check afterwards.
            device = manager->bestDeviceInfo(info.networkBrand, info.networkModel, info.paper, deviceFound,
                                             paperFound, allowed);
            // Tested before the paper, so that a missing device is not reported as missing paper.
            if (!deviceFound) {
                error = PlotRefusal::kDeviceNotAvailable;
                return PlotJobImplPtr();
            }
            if (!paperFound) {
                error = PlotRefusal::kPaperNotAvailable;
                return PlotJobImplPtr();
            }
        } else {
            bool found = false;
            device = manager->getDeviceInfo(info.networkDeviceName, found);
            if (!found || !PlotDevicePlotterMgr::isAllowed(allowed, PlotDevicePlotterType, device.name)) {
                error = PlotRefusal::kDeviceNotAvailable;
                return PlotJobImplPtr();
            }
            // A device asked for by name is not swapped for another: if its current paper does not
            // fit, the job is refused.
            if (!PlotDevicePlotterMgr::paperFits(PlotDevicePlotterMgr::currentPaper(device), info.paper)) {
                error = PlotRefusal::kPaperNotAvailable;
                return PlotJobImplPtr();
            }
        }
        info.deviceType = PlotDevicePlotterType;
        info.plotterName = device.name;
        // Replaces the requested paper with what the plotter holds. This has to follow the fit
        // check, which would otherwise compare the plotter's paper with itself.
        info.paper = PlotDevicePlotterMgr::currentPaper(device);
        // The job named only the service's device: what the reader could not
        // take from its model comes from the plotter chosen here.
        bool modelFound = false;
        const PlotterModel model = manager->getPlotterModel(device.brand, device.model, modelFound);
        // An unknown model is no reason to refuse; the job then goes on with what the reader
        // filled in.
        if (modelFound)
            PlotJobInfoParser::applyPlotterModel(info, model);
        return manager->addPlotJob(info, client, error);
    }
    case PlotDevicePrinterType:
        info.deviceType = PlotDevicePrinterType;
        // Set before the permission check, which looks at printerName. Brand, model and paper play
        // no part for printers.
        info.printerName = info.networkDeviceName;
        if (!PlotDevicePlotterMgr::isAllowed(allowed, PlotDevicePrinterType, info.printerName))
            return addUnavailableJob(error);
        return PlotDevicePrinterMgr::instance()->addPlotJob(info, client, error);
    default:
        error = kInvalidFormat;
        return PlotJobImplPtr();
    }
}

bool VantrelImpl::previewPlotJob(const QString& xml, QWidget* parent, unsigned int value, QString& error)
{
    Q_UNUSED(value);
    const QSharedPointer<PlotJobInfo> info(new PlotJobInfo);
    QString readError;
    if (!readJob(xml, info, readError)) {
        error = readError.isEmpty() ? tr("unknown parse error") : readError;
        return false;
    }
    try {
        switch (info->deviceType) {
        case PlotDevicePrinterType:
            return PlotDevicePrinterMgr::instance()->previewPlotJob(*info, parent, error);
        case PlotDevicePlotterType:
            // The share program previews its shared plotters' jobs as they will go.
            if (shareProgram() && PlotUtils::isSharePlotter(info->plotterName))
                return PlotDevicePlotterMgr2::instance()->previewPlotJob(*info, parent, error);
            return PlotDevicePlotterMgr::instance()->previewPlotJob(*info, parent, error);
        case PlotDeviceNetworkType:
            return PlotDeviceNetworkMgr::instance()->previewPlotJob(*info, xml, parent, error);
        default:
            break;
        }
    } catch (...) {
        error = PlotTr::exceptionText();
        return false;
    }
    // Only the default case gets here; the other cases return their manager's answer.
    error = tr("preview is not supported for the device");
    return false;
}

SettingsWidget* VantrelImpl::settingsWidget()
{
    // A new widget on each call, without a parent and not remembered here, so the caller has to
    // take ownership. The job table below is a single shared one instead.
    return new SettingsWidgetImpl;
}

PlotDeviceWidget* VantrelImpl::deviceWidget()
{
    return new PlotDeviceWidgetImpl;
}

PlotDeviceWidget* VantrelImpl::deviceWidgetZanshare()
{
    return nullptr;
}

PlotJobListWidget* VantrelImpl::jobListWidget()
{
    // Null if the engine was built without a QApplication, and null again once the table has been
    // destroyed.
    return m_jobList.data();
}

QList<PlotDeviceInfo> VantrelImpl::localDeviceInfos()
{
    // All printers first, then the local plotters.
    return PlotDevicePrinterMgr::instance()->deviceInfos(false) + PlotDevicePlotterMgr::instance()->deviceInfos();
}

AbstractPlotJobPtr VantrelImpl::previewAddedPlotJob()
{
    std::lock_guard<std::mutex> lock(m_previewMutex);
    // Reading does not clear it: the same job is returned until the next one is stored, and null
    // before the first.
    return m_previewAddedJob;
}

void VantrelImpl::OnPreviewPlotJobAdded(PlotJobImplPtr job)
{
    {
        std::lock_guard<std::mutex> lock(m_previewMutex);
        m_previewAddedJob = std::move(job);
    }
    // Emitted after the lock is released. A directly connected slot that calls
    // previewAddedPlotJob() would otherwise lock the same non-recursive mutex twice and hang. Only
    // the latest job is kept, so a slot that runs late may miss an earlier one.
    emit previewPlotJobAdded();
}

} // namespace Plot
} // namespace ZanSystem

// The core resolves one of these by name; all four behave alike.
extern "C" Q_DECL_EXPORT ZanSystem::VantrelFactory2* plotterplugin()
{
    return ZanSystem::Plot::factory<ZanSystem::Plot::Entry::Plotter>();
}

// C linkage keeps the symbol spelled exactly as written, which a lookup by name depends on.
extern "C" Q_DECL_EXPORT ZanSystem::VantrelFactory2* cutplugin()
{
    return ZanSystem::Plot::factory<ZanSystem::Plot::Entry::Cut>();
}

extern "C" Q_DECL_EXPORT ZanSystem::VantrelFactory2* markerplugin()
{
    return ZanSystem::Plot::factory<ZanSystem::Plot::Entry::Marker>();
}

extern "C" Q_DECL_EXPORT ZanSystem::VantrelFactory2* patternplugin()
{
    return ZanSystem::Plot::factory<ZanSystem::Plot::Entry::Pattern>();
}
