/*
 * Keeps the connection settings and device list of a plot-job service and sends jobs to it. A
 * query runs on the manager's own thread: run() copies the settings, asks the service through a
 * client of its own, publishes the completed list and reports by deviceInfosQueried. Jobs take
 * another path: each gets a fresh device holding a copy of the settings, and all go through the
 * shared m_queue. The mutex guards m_settings and m_devices, which the query thread and callers
 * share. Once m_stop is set, nothing clears it, so no later query starts.
 */
#include "PlotDeviceNetworkMgr.h"

#include "CredentialStore.h"
#include "Device/Network/PlotDeviceNetwork.h"
#include "Device/Network/PlotJobNetwork.h"
#include "Device/Network/PlotNetworkClient.h"
#include "Device/PlotPrintPreview.h"
#include "Device/ProcessInstance.h"
#include "PlotJobQueue.h"
#include "PlotLogger.h"

#include <QCoreApplication>
#include <QSettings>
#include <QXmlStreamWriter>

namespace ZanSystem {
namespace Plot {

namespace {

const char* const kUserNameKey = "plot/network_device_conn_settings/username";
const char* const kPasswordKey = "plot/network_device_conn_settings/password";
const char* const kHostNameKey = "plot/network_device_conn_settings/plotNetworkHostName";
const char* const kPortKey = "plot/network_device_conn_settings/plotNetworkPort";
const char* const kNetworkConfigsGroup = "plot/network_configs";

// Kept devices are stored in one group per host, so another host name shows another set. Only the
// keys matter; their values are not read.
QStringList savedNames(const QString& host)
{
    QSettings settings;
    settings.beginGroup(QLatin1String(kNetworkConfigsGroup));
    settings.beginGroup(host);
    return settings.childKeys();
}

ProcessInstance<PlotDeviceNetworkMgr> s_instance;

} // namespace

PlotDeviceNetworkMgr* PlotDeviceNetworkMgr::instance()
{
    return s_instance.get([] {
        PlotDeviceNetworkMgr* const made = new PlotDeviceNetworkMgr;
        // The manager ends at exit, its query waited for: made after the
        // first one, this goes before what that one's construction made.
        struct EndAtExit
        {
            EndAtExit() {}
            ~EndAtExit() { delete s_instance.take(); }
        };
        // A function static is set up only once, so a manager made again after resetForTests() is
        // covered by this same object.
        static EndAtExit endAtExit;
        return made;
    });
}

void PlotDeviceNetworkMgr::resetForTests()
{
    delete s_instance.take();
}

PlotDeviceNetworkMgr::PlotDeviceNetworkMgr()
    : m_queue(new PlotJobQueue)
{
    loadConnSettings();
    // A direct connection makes the wait happen inside aboutToQuit itself; a queued call might not
    // be delivered once the event loop is ending.
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, this, &PlotDeviceNetworkMgr::stopQuery,
                         Qt::DirectConnection);
    queryDeviceInfos();
}

PlotDeviceNetworkMgr::~PlotDeviceNetworkMgr()
{
    // A QThread must not be destroyed while it runs, so the query has to be over before the base
    // destructor.
    stopQuery();
}

void PlotDeviceNetworkMgr::loadConnSettings()
{
    QSettings settings;
    PlotNetworkConnSettings s;
    s.userName = settings.value(QLatin1String(kUserNameKey)).toString();
    s.hostName = settings.value(QLatin1String(kHostNameKey)).toString();
    bool ok = false;
    const uint port = settings.value(QLatin1String(kPortKey), PlotNetworkConnSettings::kDefaultPort).toUInt(&ok);
    // Text that is no number, or a port above 65535 such as 70000, falls back to the default. Zero
    // passes here, but run() refuses it.
    s.port = ok && port <= 0xFFFF ? quint16(port) : PlotNetworkConnSettings::kDefaultPort;

    CredentialStore* store = CredentialStore::instance();
    bool found = false;
    QString error;
    if (!store->readSecret(QLatin1String(kPasswordKey), s.password, found, error))
        PlotLogger::logWarn(QStringLiteral("network device password not read: ") + error);
    if (!found && settings.contains(QLatin1String(kPasswordKey))) {
        // Settings written earlier hold the password in the clear: it moves
        // to the store, and stays only where the store refuses it.
        s.password = settings.value(QLatin1String(kPasswordKey)).toString();
        // The clear copy is removed only after the store has taken the password, so a refusal does
        // not lose it.
        if (store->writeSecret(QLatin1String(kPasswordKey), s.password, error))
            settings.remove(QLatin1String(kPasswordKey));
        else
            PlotLogger::logWarn(QStringLiteral("network device password not moved to the credential store: ") + error);
    }
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_settings = s;
}

PlotNetworkConnSettings PlotDeviceNetworkMgr::connSettings() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_settings;
}

QString PlotDeviceNetworkMgr::hostName() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_settings.hostName;
}

void PlotDeviceNetworkMgr::saveConnSettings(const PlotNetworkConnSettings& s)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The new settings hold for this process even if the store refuses the password below; that
    // failure is only logged.
    m_settings = s;
    QSettings settings;
    settings.setValue(QLatin1String(kUserNameKey), s.userName);
    settings.setValue(QLatin1String(kHostNameKey), s.hostName);
    settings.setValue(QLatin1String(kPortKey), uint(s.port));
    // A password stored in the clear earlier is no longer the user's: it
    // goes, whether the store takes the new one or not.
    settings.remove(QLatin1String(kPasswordKey));
    QString error;
    if (!CredentialStore::instance()->writeSecret(QLatin1String(kPasswordKey), s.password, error))
        PlotLogger::logWarn(QStringLiteral("network device password not stored: ") + error);
}

void PlotDeviceNetworkMgr::queryDeviceInfos()
{
    // A request made during a query is dropped, not queued: the running one keeps the settings it
    // copied at its start.
    if (isRunning() || m_stop)
        return;
    start(QThread::InheritPriority);
}

void PlotDeviceNetworkMgr::stopQuery()
{
    // The flag must be set before the wait, as the client polls it to leave its waits early.
    // wait() returns at once if no query was started.
    m_stop = true;
    wait();
}

QList<PlotDeviceInfo> PlotDeviceNetworkMgr::deviceInfos() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_devices;
}

// Emits deviceInfosQueried once on every way out, with an empty message for success.
void PlotDeviceNetworkMgr::run()
{
    PlotNetworkConnSettings settings;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // Callers see an empty list while the query runs, and it stays empty if the query fails.
        m_devices.clear();
        // The copy lets the network work below run without the lock, so callers are not held up by
        // a slow service.
        settings = m_settings;
    }
    if (settings.hostName.isEmpty() || settings.port == 0) {
        emit deviceInfosQueried(tr("Invalid plot network settings."));
        return;
    }
    // Made here rather than as a member, so that its socket belongs to the query thread that uses
    // it.
    PlotNetworkClient client;
    client.setStopFlag(&m_stop);
    QString error = client.connect(settings, PlotDeviceNetwork::kConnectTimeoutMs);
    if (!error.isEmpty()) {
        emit deviceInfosQueried(error);
        return;
    }
    QList<PlotDeviceInfo> devices;
    error = client.queryDeviceList(devices, PlotDeviceNetwork::kExchangeTimeoutMs);
    // The session is closed before the error is looked at, so it ends on both outcomes.
    client.disconnect(PlotDeviceNetwork::kDisconnectTimeoutMs);
    if (!error.isEmpty()) {
        emit deviceInfosQueried(error);
        return;
    }
    // Completed before the list is published, so that other threads never see an entry without its
    // location and fragment.
    for (PlotDeviceInfo& device : devices)
        completeDeviceInfo(device, device.type);
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_devices = devices;
    }
    emit deviceInfosQueried(QString());
}

// Writes a device element holding a network element, which holds one empty plotter or printer
// element; any type but plotter gives printer. The writer escapes the attribute values.
QString PlotDeviceNetworkMgr::deviceFragment(const PlotDeviceInfo& info, PlotDeviceType type)
{
    QString text;
    QXmlStreamWriter writer(&text);
    writer.writeStartElement(QStringLiteral("device"));
    writer.writeStartElement(QStringLiteral("network"));
    writer.writeEmptyElement(type == PlotDevicePlotterType ? QStringLiteral("plotter") : QStringLiteral("printer"));
    writer.writeAttribute(QStringLiteral("name"), info.name);
    writer.writeAttribute(QStringLiteral("brand"), info.brand);
    writer.writeAttribute(QStringLiteral("model"), info.model);
    // These two calls close network and device; the empty element needs no end of its own.
    writer.writeEndElement();
    writer.writeEndElement();
    return text;
}

// The name, brand and model must be set before the call, because the fragment is built from them.
void PlotDeviceNetworkMgr::completeDeviceInfo(PlotDeviceInfo& info, PlotDeviceType type) const
{
    info.location = hostName();
    info.isRemote = true;
    info.type = type;
    info.deviceXml = deviceFragment(info, type);
}

PlotDeviceInfo PlotDeviceNetworkMgr::getDeviceInfo(const QString& name, PlotDeviceType type, bool& found,
                                                   bool savedOnly) const
{
    // The saved names are read before the lock is taken, so the settings access does not hold it.
    const QStringList saved = savedOnly ? savedNames(hostName()) : QStringList();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (const PlotDeviceInfo& device : m_devices) {
        if (device.name != name)
            continue;
        // For saved devices the name alone decides and the type is ignored. Otherwise both must
        // match, so the search goes on past a printer when a plotter of the same name is wanted.
        if (savedOnly ? saved.contains(name) : device.type == type) {
            found = true;
            return device;
        }
        // Another device of this name would get the same answer from the saved list.
        if (savedOnly)
            break;
    }
    found = false;
    return PlotDeviceInfo();
}

bool PlotDeviceNetworkMgr::saveNetworkConfig(const QString& name)
{
    QSettings settings;
    settings.beginGroup(QLatin1String(kNetworkConfigsGroup));
    settings.beginGroup(hostName());
    settings.setValue(name, name);
    return true;
}

bool PlotDeviceNetworkMgr::removeNetworkConfig(const QString& name)
{
    QSettings settings;
    settings.beginGroup(QLatin1String(kNetworkConfigsGroup));
    settings.beginGroup(hostName());
    settings.remove(name);
    return true;
}

// Returns as soon as the job is queued. Connection and service errors come later, through the
// job's status and error message, so `error` stays untouched.
PlotJobImplPtr PlotDeviceNetworkMgr::addPlotJob(const PlotJobInfo& info, const QString& rawJobInfo,
                                                const PlotClientInfo& client, QString& error)
{
    Q_UNUSED(error);
    PlotDeviceInfo record;
    record.name = info.networkDeviceName;
    const PlotDeviceType type = info.networkDeviceType == PlotDevicePlotterType ? PlotDevicePlotterType
                                                                                : PlotDevicePrinterType;
    completeDeviceInfo(record, type);
    // The device gets the settings as they are now; a later save does not change jobs already
    // queued.
    const boost::shared_ptr<PlotDevice> device(new PlotDeviceNetwork(record, m_queue, connSettings()));
    const PlotJobImplPtr job(new PlotJobNetwork(info, client, device, rawJobInfo));
    device->enqueue(job);
    return job;
}

bool PlotDeviceNetworkMgr::previewPlotJob(const PlotJobInfo& info, const QString& rawJobInfo, QWidget* parent,
                                          QString& error)
{
    PlotJobInfo job = info;
    // Only the local copy gets the service device's type; the caller's job information stays as it
    // was.
    job.deviceType = info.networkDeviceType;
    return PlotPrintPreview::open(job, rawJobInfo, parent, this, &PlotDeviceNetworkMgr::onPreviewPlotRequested, error);
}

void PlotDeviceNetworkMgr::onPreviewPlotRequested(void* dlg)
{
    PlotPrintPreview::plotFromDialog(dlg, PlotDeviceNetworkType,
                                     [this](const PlotJobInfo& job, const PlotPrintPreview& preview) {
                                         // The job is sent with the XML the preview was opened
                                         // with and default client information.
                                         QString error;
                                         return addPlotJob(job, preview.jobXml, PlotClientInfo(), error);
                                     });
}

} // namespace Plot
} // namespace ZanSystem
