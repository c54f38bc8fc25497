/*
 * Keeps the list of configured plotters and turns plot requests into jobs on per-plotter devices.
 * Specifications are loaded first and serve to reject configurations whose model is unknown;
 * device descriptions are then built on demand from a configuration and its model. A device comes
 * into being with the first job for its plotter, is kept in m_workingDevices and is dropped
 * through onDeviceAllJobDone. m_mutex guards the configurations and the working devices; it is
 * recursive because locked methods call others that lock it again. The save dialog must run
 * without it.
 */
#include "PlotDevicePlotterMgr.h"

#include "ManualFeedSheetNotifier.h"

#include "PlotJobPlotter.h"
#include "PlotJobQueue.h"
#include "PlotLogger.h"
#include "PlotRefusal.h"
#include "Device/Plotter/PlotPort/PlotPortFile.h"
#include "Device/PlotPrintPreview.h"
#include "Device/WorkingDevices.h"
#include "PlotUtils.h"
#include "VantrelImpl.h"
#include "ZanCoreApplication.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFileInfo>
#include <QSettings>
#include <QThread>

#include <cmath>

namespace ZanSystem {
namespace Plot {

namespace {

const QString _PLOT_AUTOSAVE_ENABLE = QStringLiteral("auto_save");
const QString _PLOT_AUTOSAVE_DIR = QStringLiteral("auto_save_dir");
const QString kMicrodynamicModel = QStringLiteral("Microdynamic");
const QString kCutProgramMark = QStringLiteral("Cut");

QString deviceFragment(const QString& name, const QString& brand, const QString& model)
{
    // Built through the DOM so that quotes or ampersands in a plotter's name are escaped.
    QDomDocument doc;
    QDomElement device = doc.createElement(QStringLiteral("device"));
    QDomElement plotter = doc.createElement(QStringLiteral("plotter"));
    plotter.setAttribute(QStringLiteral("name"), name);
    plotter.setAttribute(QStringLiteral("brand"), brand);
    plotter.setAttribute(QStringLiteral("model"), model);
    device.appendChild(plotter);
    doc.appendChild(device);
    return doc.toString(1);
}

double numberAttribute(const QDomElement& element, const QString& name)
{
    bool ok = false;
    const double value = element.attribute(name).toDouble(&ok);
    // A missing attribute reads as an empty string, which is no number and gives 0;
    // calibrationRatio then turns a zero on either side into 1.
    return ok ? value : 0.0;
}

// Intended over measured length; a ratio that cannot be one counts as none.
double calibrationRatio(double intended, double actual)
{
    const double ratio = actual != 0.0 ? intended / actual : 0.0;
    // An intended 100 over a measured 98 gives about 1.02. A zero, negative, infinite or NaN ratio
    // would ruin the scale and becomes 1.
    return std::isfinite(ratio) && ratio > 0.0 ? ratio : 1.0;
}

bool isCutProgram()
{
    const ZanCoreApplication* app = ZanCoreApplication::instance();
    // Matches the mark anywhere in the short name and in any case; without an application object
    // the answer is no.
    return app && app->applicationShortName().contains(kCutProgramMark, Qt::CaseInsensitive);
}

bool isGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no GUI thread, so the answer is false and no dialog
    // will be opened.
    return app && QThread::currentThread() == app->thread();
}

} // namespace

PlotDevicePlotterMgr* PlotDevicePlotterMgr::instance()
{
    // Created on first use and never deleted, so devices and lookups can still reach it during
    // shutdown. Nothing the constructor calls may call instance(), since the static is still being
    // initialized then.
    static PlotDevicePlotterMgr* const manager = new PlotDevicePlotterMgr;
    return manager;
}

PlotDevicePlotterMgr* PlotDevicePlotterMgr::init()
{
    // The notifier comes first, so it exists before the manager can accept a job that might need
    // it.
    ManualFeedSheetNotifier::init();
    return instance();
}

PlotDevicePlotterMgr::PlotDevicePlotterMgr()
    : QObject(nullptr)
{
    // The lists are filled before the manager is published, so a lookup through PlotterLookup
    // can't find it empty.
    loadConfigurations();
    PlotterLookup::setInstance(this);
}

// Leaves both lists empty and doesn't register the manager as the lookup instance.
PlotDevicePlotterMgr::PlotDevicePlotterMgr(Unloaded)
    : QObject(nullptr)
{
}

QList<PlotterConfig> PlotDevicePlotterMgr::loadPlotterConfigs() const
{
    return PlotterConfig::loadAll();
}

void PlotDevicePlotterMgr::loadConfigurations()
{
    // Must come before the loop, because getPlotterModel searches m_specs. The specifications are
    // read without the lock elsewhere, so they must not be reloaded once other threads use the
    // manager.
    m_specs = PlotterSpec::loadAll();
    QList<PlotterConfig> configs = loadPlotterConfigs();
    // The index moves on only when the entry stays; after a removal the next one has slipped into
    // the same place. The entry leaves the list in memory, and its stored configuration is not
    // touched.
    for (int i = 0; i < configs.size();) {
        bool found = false;
        getPlotterModel(configs.at(i).brand, configs.at(i).model, found);
        if (!found) {
            PlotLogger::logWarn(QStringLiteral("no corresponding plotter model, config removed:") + configs.at(i).name);
            configs.removeAt(i);
        } else {
            ++i;
        }
    }
    // Loading and filtering work on a local list, so the lock is held just for the exchange.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_configs = configs;
}

PlotDevicePlotterMgr::~PlotDevicePlotterMgr() = default;

QList<PlotterConfig> PlotDevicePlotterMgr::plotterConfigs() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_configs;
}

QList<PlotterSpec> PlotDevicePlotterMgr::plotterSpecs() const
{
    return m_specs;
}

PlotterConfig PlotDevicePlotterMgr::getPlotterConfig(const QString& name, bool& ok)
{
    // Returns a copy, which stays valid after the lock is released, whatever happens to the list.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (const PlotterConfig& config : m_configs) {
        if (config.name == name) {
            ok = true;
            return config;
        }
    }
    ok = false;
    return PlotterConfig();
}

PlotterSpec PlotDevicePlotterMgr::getPlotterSpec(const QString& brand, bool& ok) const
{
    for (const PlotterSpec& spec : m_specs) {
        if (spec.brand == brand) {
            ok = true;
            return spec;
        }
    }
    ok = false;
    return PlotterSpec();
}

PlotterModel PlotDevicePlotterMgr::getPlotterModel(const QString& brand, const QString& model, bool& ok)
{
    for (const PlotterSpec& spec : m_specs) {
        if (spec.brand != brand)
            continue;
        for (const PlotterModel& m : spec.models) {
            if (m.name == model) {
                ok = true;
                return m;
            }
        }
        break; // only the first specification of a brand counts
    }
    ok = false;
    return PlotterModel();
}

bool PlotDevicePlotterMgr::savePlotterConfig(const PlotterConfig& config)
{
    QString error;
    return savePlotterConfig(config, error);
}

bool PlotDevicePlotterMgr::savePlotterConfig(const PlotterConfig& config, QString& error)
{
    // Order matters: the model is checked before anything is written, and the list changes only
    // after the file was saved, so a failure leaves memory and disk in agreement.
    bool found = false;
    getPlotterModel(config.brand, config.model, found);
    if (!found) {
        error = QStringLiteral("attemp to save a plotter config without corresponding plotter model");
        PlotLogger::logErr(error);
        return false;
    }
    // The file is replaced whole: until the new one is written the old one
    // stays, on disk and in the list.
    if (!PlotterConfig::save(config, error)) {
        PlotLogger::logErr(QStringLiteral("can not save plotter config file"));
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Runs backwards so that a removal doesn't shift entries still to be visited. Duplicates of
    // the name go as well, and the saved configuration ends up last in the list.
    for (int i = m_configs.size() - 1; i >= 0; --i) {
        if (m_configs.at(i).name == config.name)
            m_configs.removeAt(i);
    }
    m_configs.append(config);
    // A working device holds its own copy of the configuration and would otherwise keep the old
    // one until it is dropped.
    for (const PlotDevicePlotterPtr& device : m_workingDevices) {
        if (device->name() == config.name)
            device->setConfig(config);
    }
    return true;
}

bool PlotDevicePlotterMgr::removePlotterConfig(const QString& name)
{
    PlotterConfig::remove(name);
    // A working device of that name is left in place with its queue. The result is true even if no
    // entry had the name.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (int i = m_configs.size() - 1; i >= 0; --i) {
        if (m_configs.at(i).name == name)
            m_configs.removeAt(i);
    }
    return true;
}

QList<PlotDeviceInfo> PlotDevicePlotterMgr::deviceInfos()
{
    // Works on a copy, so the lock isn't held while the descriptions are built. A plotter that
    // fails is logged and left out, and the others are still listed.
    const QList<PlotterConfig> configs = plotterConfigs();
    QList<PlotDeviceInfo> infos;
    for (const PlotterConfig& config : configs) {
        bool found = false;
        const PlotterModel model = getPlotterModel(config.brand, config.model, found);
        if (!found) {
            PlotLogger::logErr(QStringLiteral("plotter model not found:") + config.model);
            continue;
        }
        QString error;
        const PlotDeviceInfo info = createDeviceInfo(config, model, error);
        if (!error.isEmpty()) {
            PlotLogger::logErr(error);
            continue;
        }
        infos.append(info);
    }
    return infos;
}

PlotDeviceInfo PlotDevicePlotterMgr::createDeviceInfo(const PlotterConfig& config, const PlotterModel& model,
                                                      QString& error) const
{
    // Failure is told through error alone, and success doesn't clear it, so callers must pass an
    // empty string.
    PlotDeviceInfo info;
    // A record of one plotter built on another's model would send its jobs
    // in the wrong dialect.
    if (!config.isValid()) {
        error = QStringLiteral("invalid plotter config:") + config.name;
        return info;
    }
    if (model.brand != config.brand || model.name != config.model) {
        error = QStringLiteral("plotter model %1 %2 is not the model of plotter config %3")
                    .arg(model.brand, model.name, config.name);
        return info;
    }
    switch (config.portType) {
    case PlotterConfig::PortFile:
        // In the context of the manager that lists the plotter.
        info.location = config.isAutoSave ? config.directory
                                          : QCoreApplication::translate(metaObject()->className(), "File System");
        break;
    case PlotterConfig::PortSerial:
        info.location = config.serial.name;
        break;
    case PlotterConfig::PortTcpIp:
        info.location = config.tcpip.ip + QLatin1Char(':') + QString::number(config.tcpip.port);
        break;
    default:
        info.location = QStringLiteral("unknown");
        break;
    }
    info.name = config.name;
    info.isRemote = false;
    info.isAvailable = true;
    info.type = PlotDevicePlotterType;
    // The directory is passed on only when its switch is set; an empty one tells users of the
    // description that none is in use.
    info.pltFileDirectory = config.usetPltFileDirectory ? config.pltFileDirectory : QString();
    info.papers = {config.paper};
    info.frameSize = model.frameSize;
    info.currentPaperIndex = 0;
    info.brand = config.brand;
    info.model = model.name;
    info.scaleX = 1.0;
    info.scaleY = 1.0;

    QDomDocument doc;
    if (!config.preference.isEmpty() && doc.setContent(config.preference)) {
        const QDomElement root = doc.documentElement();
        // The presence of XIntendValue decides whether calibration is read at all. Once it is
        // there, a missing Y pair simply gives a scale of 1.
        if (root.tagName() == QLatin1String("preference") && root.hasAttribute(QStringLiteral("XIntendValue"))) {
            info.scaleX = calibrationRatio(numberAttribute(root, QStringLiteral("XIntendValue")),
                                           numberAttribute(root, QStringLiteral("XActualValue")));
            info.scaleY = calibrationRatio(numberAttribute(root, QStringLiteral("YIntendValue")),
                                           numberAttribute(root, QStringLiteral("YActualValue")));
        }
    }
    info.deviceXml = deviceFragment(info.name, info.brand, info.model);
    return info;
}

PlotDeviceInfo PlotDevicePlotterMgr::getDeviceInfo(const QString& name, bool& ok)
{
    // ok is reused by each step, so it ends up true only if the configuration, its model and the
    // description were all good.
    const PlotterConfig config = getPlotterConfig(name, ok);
    if (!ok)
        return PlotDeviceInfo();
    const PlotterModel model = getPlotterModel(config.brand, config.model, ok);
    if (!ok)
        return PlotDeviceInfo();
    QString error;
    const PlotDeviceInfo info = createDeviceInfo(config, model, error);
    if (!error.isEmpty()) {
        PlotLogger::logErr(error);
        ok = false;
        return PlotDeviceInfo();
    }
    return info;
}

PlotPaperInfo PlotDevicePlotterMgr::currentPaper(const PlotDeviceInfo& info)
{
    if (info.papers.isEmpty()) {
        PlotPaperInfo empty;
        // The scale is set to 1 explicitly, so a device without papers can't shrink a drawing to
        // nothing.
        empty.scale = GeoPoint2D(1.0, 1.0);
        return empty;
    }
    // An index outside the list falls back to the first paper.
    if (info.currentPaperIndex >= 0 && info.currentPaperIndex < info.papers.size())
        return info.papers.at(info.currentPaperIndex);
    return info.papers.first();
}

bool PlotDevicePlotterMgr::paperFits(const PlotPaperInfo& devicePaper, const PlotPaperInfo& wanted)
{
    // A roll and a sheet never match, however close their numbers are: a positive length means a
    // sheet.
    if ((devicePaper.sizeX > 0.0) != (wanted.sizeX > 0.0))
        return false;
    const double tolerance = PlotUtils::kPaperSizeTolerance;
    // The tiny extra keeps a difference of exactly the tolerance from failing through binary
    // rounding.
    auto near = [tolerance](double a, double b) { return std::fabs(a - b) <= tolerance + 1e-9; };
    return near(devicePaper.sizeX, wanted.sizeX) && near(devicePaper.sizeY, wanted.sizeY)
        && near(devicePaper.marginLeft, wanted.marginLeft) && near(devicePaper.marginTop, wanted.marginTop)
        && near(devicePaper.marginRight, wanted.marginRight) && near(devicePaper.marginBottom, wanted.marginBottom);
}

bool PlotDevicePlotterMgr::isAllowed(const QList<PlotDeviceInfo>* allowed, int type, const QString& name)
{
    // A null list means no restriction, while an empty one allows nothing.
    if (!allowed)
        return true;
    for (const PlotDeviceInfo& device : *allowed) {
        if (device.type == type && device.name == name)
            return true;
    }
    return false;
}

PlotDeviceInfo PlotDevicePlotterMgr::bestDeviceInfo(const QString& brand, const QString& model,
                                                    const PlotPaperInfo& paper, bool& deviceFound, bool& paperFound,
                                                    const QList<PlotDeviceInfo>* allowed)
{
    deviceFound = paperFound = false;
    // Held over the whole search, so that devices can't be added or dropped between comparing
    // loads and choosing.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const QList<PlotDeviceInfo> infos = deviceInfos();
    // Two candidates are tracked: the least loaded with the wanted paper and the least loaded with
    // another. A fitting paper wins over a shorter queue: with A fitting and 3 jobs waiting, B not
    // fitting and 0, and C fitting and 1, the choice is C. On equal load the earlier plotter
    // stays.
    int exact = -1;
    int exactLoad = 0;
    int other = -1;
    int otherLoad = 0;
    for (int i = 0; i < infos.size(); ++i) {
        const PlotDeviceInfo& info = infos.at(i);
        if (info.brand != brand || info.model != model || !isAllowed(allowed, PlotDevicePlotterType, info.name))
            continue;
        const PlotDevicePlotterPtr device = getWorkingDevice(info.name);
        // No working device means no queue, so the load is 0.
        const int load = device ? device->waitingJobCount() : 0;
        if (paperFits(currentPaper(info), paper)) {
            if (exact < 0 || load < exactLoad) {
                exact = i;
                exactLoad = load;
            }
        } else if (other < 0 || load < otherLoad) {
            other = i;
            otherLoad = load;
        }
    }
    if (exact >= 0) {
        deviceFound = paperFound = true;
        return infos.at(exact);
    }
    if (other >= 0) {
        deviceFound = true;
        return infos.at(other);
    }
    return PlotDeviceInfo();
}

PlotDevicePlotterPtr PlotDevicePlotterMgr::getWorkingDevice(const QString& name) const
{
    // Takes no lock itself: callers must hold m_mutex, as bestDeviceInfo and addPlotJob do.
    return workingDeviceNamed(m_workingDevices, name);
}

bool PlotDevicePlotterMgr::filePortPath(const PlotJobInfo& job, const PlotterConfig& config, QString& path,
                                        QString& error)
{
    path.clear();
    if (!VantrelImpl::instance()->isCapable(VantrelImpl::FilePorts)) {
        error = PlotRefusal::kDeviceNotAvailable;
        return false;
    }
    // Success with an empty path means that the file goes to the configured directory without
    // asking.
    if (config.isAutoSave)
        return true;
    return choosePlotFile(job, config, path, error);
}

bool PlotDevicePlotterMgr::choosePlotFile(const PlotJobInfo& job, const PlotterConfig& config, QString& path,
                                          QString& error)
{
    // A dialog belongs to the GUI thread; the job service's threads must
    // never open one (nobody may be there to answer it).
    if (!isGuiThread()) {
        PlotLogger::logErr(QStringLiteral("save dialog for plotter ") + config.name
                           + QStringLiteral(" refused outside the GUI thread"));
        error = PlotRefusal::kCancelled;
        return false;
    }
    ZanCoreApplication* app = ZanCoreApplication::instance();
    const QString extension = config.model == kMicrodynamicModel ? QStringLiteral(".std") : QStringLiteral(".plt");
    // A name from outside proposes no folder of its own.
    const QString proposed = PlotPortFile::safeJobName(job.name) + extension;
    const QStringList filters = {tr("Plot Files (*%1)").arg(extension), tr("All Files (*.*)")};
    const QString chosen = app ? app->getSaveFileName(filters, tr("Save Plot File as..."), proposed, nullptr, nullptr)
                               : QString();
    // A closed dialog returns an empty string. A name such as ".plt" has an empty base name too
    // and is treated in the same way.
    if (QFileInfo(chosen).baseName().isEmpty()) {
        error = PlotRefusal::kCancelled;
        return false;
    }
    path = chosen;
    return true;
}

PlotJobImplPtr PlotDevicePlotterMgr::addPlotJob(const PlotJobInfo& job, const PlotClientInfo& client, QString& error)
{
    // The save dialog runs without the lock, so that other threads' jobs and
    // lookups are not held up while the user chooses.
    PlotterConfig config;
    {
        // First of two locked sections: it only finds the port type and makes sure that plotter
        // and model exist, so the user isn't asked for a file name in vain. A working device's
        // configuration is preferred, as auto-save may have been changed on it alone.
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (const PlotDevicePlotterPtr device = getWorkingDevice(job.plotterName)) {
            config = device->config();
        } else {
            bool found = false;
            config = getPlotterConfig(job.plotterName, found);
            if (!found) {
                error = QStringLiteral("plotter not found");
                return PlotJobImplPtr();
            }
            getPlotterModel(config.brand, config.model, found);
            if (!found) {
                error = QStringLiteral("plotter model not found");
                return PlotJobImplPtr();
            }
        }
    }

    const bool filePort = config.portType == PlotterConfig::PortFile;
    bool settingsAutoSave = false;
    QString settingsDirectory;
    const bool cutProgram = filePort && isCutProgram();
    // The cutting program keeps its auto-save choice in the application settings. It replaces the
    // plotter's own values in this local copy, which decides whether the dialog appears, and is
    // applied to the device further down.
    if (cutProgram) {
        const QSettings settings;
        settingsAutoSave = settings.value(_PLOT_AUTOSAVE_ENABLE, false).toBool();
        settingsDirectory = settings.value(_PLOT_AUTOSAVE_DIR, QString()).toString();
        config.isAutoSave = settingsAutoSave;
        config.directory = settingsDirectory;
    }
    QString plotFilePath;
    if (filePort && !filePortPath(job, config, plotFilePath, error))
        return PlotJobImplPtr();

    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Everything is looked up afresh, since the device may have been created or dropped, or the
    // configuration changed, while the dialog was open.
    PlotDevicePlotterPtr device = getWorkingDevice(job.plotterName);
    bool created = false;
    if (!device) {
        bool found = false;
        const PlotterConfig current = getPlotterConfig(job.plotterName, found);
        if (!found) {
            error = QStringLiteral("plotter not found");
            return PlotJobImplPtr();
        }
        const PlotterModel model = getPlotterModel(current.brand, current.model, found);
        if (!found) {
            error = QStringLiteral("plotter model not found");
            return PlotJobImplPtr();
        }
        QString infoError;
        const PlotDeviceInfo info = createDeviceInfo(current, model, infoError);
        if (!infoError.isEmpty()) {
            error = QStringLiteral("can not create device info:") + infoError;
            return PlotJobImplPtr();
        }
        device.reset(new PlotDevicePlotter(info, boost::shared_ptr<PlotJobQueue>(new PlotJobQueue), model, current));
        // Connected before a job is queued, so the notice that the last job is done can't be
        // missed.
        attachWorkingDevice(device, this, &PlotDevicePlotterMgr::onDeviceAllJobDone);
        created = true;
    }
    if (cutProgram)
        device->setAutoSave(settingsAutoSave, settingsDirectory);

    // The device gets its auto-save setting above, before the job is built on it. The new device
    // joins the list only after the job exists, so an exception here leaves no idle device behind,
    // and before enqueue, so it can be found when its jobs finish.
    PlotJobImplPtr plotJob(new PlotJobPlotter(job, client, device, plotFilePath));
    if (created)
        m_workingDevices.append(device);
    device->enqueue(plotJob);
    return plotJob;
}

bool PlotDevicePlotterMgr::previewPlotJob(const PlotJobInfo& job, QWidget* parent, QString& error)
{
    return PlotPrintPreview::open(job, QString(), parent, this, &PlotDevicePlotterMgr::onPreviewPlotRequested, error);
}

void PlotDevicePlotterMgr::onPreviewPlotRequested(void* dialog)
{
    PlotPrintPreview::plotFromDialog(
        dialog, PlotDevicePlotterType,
        [this](const PlotJobInfo& job, const PlotPrintPreview&) {
            // A plot started from the preview takes the same path as any other job, with the same
            // checks and, if needed, the save dialog.
            QString error;
            return addPlotJob(job, PlotClientInfo(), error);
        },
        closesPreviewOnPlot());
}

bool PlotDevicePlotterMgr::closesPreviewOnPlot() const
{
    return false;
}

void PlotDevicePlotterMgr::onDeviceAllJobDone()
{
    // sender() names the device only while the slot runs from its signal; in a direct call it is
    // null and nothing is dropped.
    QObject* source = sender();
    if (!source)
        return;
    dropIdleWorkingDevice(m_workingDevices, m_mutex, source, this);
}

} // namespace Plot
} // namespace ZanSystem
