/*
 * Drives the network device manager, and the engine above it, against a plot service test server
 * on the loopback address. The tests that talk to a server build a FreshNetwork first, start the
 * server and then call pointAt, which saves the server's port as the connection settings that
 * later queries and jobs use. Queries answer through a signal and jobs through their state, so
 * helpers wait for both with a time-out before anything is compared. What the server recorded then
 * shows which bytes were sent and how many connections were opened.
 */
#include "support/PlotServiceTestServer.h"

#include "CredentialStore.h"
#include "Device/Network/PlotDeviceNetworkMgr.h"
#include "Device/Network/UdpRecvData.h"
#include "TestSupport.h"
#include "VantrelImpl.h"
#include "Device/PlotPrintPreview.h"
#include "support/FreshEngineState.h"
#include "support/PreviewSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using ZanTest::PlotServiceTestServer;

namespace {

// The same key is used in the settings and in the credential store, so a test can check that the
// password is in the one and gone from the other.
const char* const kPasswordKey = "plot/network_device_conn_settings/password";

// Keeps the secrets in a public map, so that a test can read directly what was stored, and nothing
// outlives the object.
class MemoryStore : public CredentialStore
{
public:
    bool readSecret(const QString& key, QString& secret, bool& found, QString&) override
    {
        // A missing key is no failure: found turns false, secret becomes a null string and the
        // call still returns true.
        found = m_secrets.contains(key);
        secret = m_secrets.value(key);
        return true;
    }
    bool writeSecret(const QString& key, const QString& secret, QString& error) override
    {
        if (m_refuse) {
            error = QStringLiteral("refused");
            return false;
        }
        // A second write under the same key replaces the first value.
        m_secrets.insert(key, secret);
        return true;
    }
    bool removeSecret(const QString& key, QString&) override
    {
        // Removing a key that is not there counts as success too.
        m_secrets.remove(key);
        return true;
    }
    QMap<QString, QString> m_secrets;
    bool m_refuse = false;
};

// What each test starts from, as the program at its start: no manager
// built, no settings, an empty credential store.
class FreshNetwork
{
public:
    // The members are complete before this body runs, so the pointer handed over refers to a
    // finished store.
    FreshNetwork() { CredentialStore::setInstance(&m_store); }
    // This body runs before the members are destroyed: the pointer is withdrawn first, then
    // m_fresh goes, then m_store.
    ~FreshNetwork() { CredentialStore::setInstance(nullptr); }
    // A copy would withdraw the store at its own end while the original still needs it.
    FreshNetwork(const FreshNetwork&) = delete;
    FreshNetwork& operator=(const FreshNetwork&) = delete;

    MemoryStore& store() { return m_store; }

private:
    MemoryStore m_store;
    // Declared last, so that the manager ends before the store goes.
    ZanTest::FreshEngineState m_fresh;
};

// Looks the text up in the manager's translation context, so the expectations follow an installed
// translation; without one the source text comes back.
QString mgrTr(const char* text)
{
    return QCoreApplication::translate("ZanSystem::Plot::PlotDeviceNetworkMgr", text);
}

// Errors raised by the client reach the manager's callers and the jobs unchanged, so these are
// compared in the client's context.
QString clientTr(const char* text)
{
    return QCoreApplication::translate("ZanSystem::Plot::PlotNetworkClient", text);
}

// Hands the manager out only after waiting for it to be idle, so that work begun when it is built
// does not overlap the test's own steps. The check is an EXPECT because an ASSERT needs a function
// returning void; after a time-out the pointer is returned all the same.
PlotDeviceNetworkMgr* manager()
{
    PlotDeviceNetworkMgr* m = PlotDeviceNetworkMgr::instance();
    EXPECT_TRUE(ZanTest::waitFor([m] { return !m->isRunning(); }, 15000));
    return m;
}

// Call this once the server listens, because its port is read here and saved as a plain number.
void pointAt(const PlotServiceTestServer& server)
{
    PlotNetworkConnSettings s;
    s.userName = QStringLiteral("cutter2");
    s.password = QStringLiteral("pw");
    s.hostName = QStringLiteral("127.0.0.1");
    s.port = server.port();
    manager()->saveConnSettings(s);
}

// The outcome of one query, as a receiver in this thread hears it.
QString query()
{
    PlotDeviceNetworkMgr* m = manager();
    QStringList answers;
    // Declared after answers and so destroyed before it: the connection ends with the receiver,
    // and the lambda cannot write to a list that is gone.
    QObject receiver;
    QObject::connect(m, &PlotDeviceNetworkMgr::deviceInfosQueried, &receiver,
                     [&answers](const QString& error) { answers << error; }, Qt::QueuedConnection);
    m->queryDeviceInfos();
    // The second request follows at once, and the two together must give one answer, as the count
    // below checks.
    m->queryDeviceInfos();
    EXPECT_TRUE(ZanTest::waitFor([&] { return !answers.isEmpty() && !m->isRunning(); }, 15000));
    // Delivers whatever is still queued, so that a surplus second answer would be counted rather
    // than missed.
    QCoreApplication::processEvents();
    EXPECT_EQ(answers.size(), 1);
    return answers.isEmpty() ? QStringLiteral("no answer") : answers.first();
}

// The device element replaces %1 in the header. The job name holds characters beyond ASCII, so
// comparing the sent bytes with toUtf8() covers the encoding as well.
QString networkJob(const QString& device)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plotJob><jobHeader name=\"n\xc3\xa4me\">"
                          "<paper sizeX=\"unlimited\" sizeY=\"160\" marginLeft=\"1\" marginTop=\"1\" "
                          "marginRight=\"1\" marginBottom=\"1\"/><device><network>%1</network></device>"
                          "</jobHeader><jobBody/></plotJob>\n")
        .arg(device);
}

// Takes the job through the engine and waits until it is done, whether finished or failed. A null
// result means that no job was made, and error then belongs to the caller; the caller also has to
// look at the status itself.
PlotJobImplPtr submit(const QString& xml, QString& error)
{
    const AbstractPlotJobPtr job = VantrelImpl::instance()->addPlotJob(xml, PlotClientInfo(), error);
    const PlotJobImplPtr impl = boost::dynamic_pointer_cast<PlotJobImpl>(job);
    if (impl) {
        EXPECT_TRUE(ZanTest::waitFor([impl] { return impl->isDone(); }, 15000));
    }
    return impl;
}

} // namespace

TEST(PlotDeviceNetworkMgr, StartMovesThePasswordAndNeedsAHost)
{
    FreshNetwork network;
    {
        // The clear password has to be in the settings before manager() is called, since the move
        // is expected when the manager starts.
        QSettings settings;
        settings.setValue(QLatin1String(kPasswordKey), QStringLiteral("old clear"));
    }
    PlotDeviceNetworkMgr* m = manager();
    EXPECT_EQ(m->connSettings().password, QStringLiteral("old clear"));
    EXPECT_EQ(network.store().m_secrets.value(QLatin1String(kPasswordKey)), QStringLiteral("old clear"));
    EXPECT_FALSE(QSettings().contains(QLatin1String(kPasswordKey)));
    // No port was saved, so this is the default.
    EXPECT_EQ(m->connSettings().port, 10095);

    // No host saved: reported without any connection.
    EXPECT_EQ(query(), mgrTr("Invalid plot network settings."));
    EXPECT_TRUE(m->deviceInfos().isEmpty());
}

TEST(PlotDeviceNetworkMgr, QueryListsTheServiceDevices)
{
    FreshNetwork network;
    PlotServiceTestServer server;
    ASSERT_TRUE(server.startListening());
    pointAt(server);
    // Saving splits the settings: the password goes to the credential store only, the port to the
    // settings.
    EXPECT_EQ(network.store().m_secrets.value(QLatin1String(kPasswordKey)), QStringLiteral("pw"));
    EXPECT_FALSE(QSettings().contains(QLatin1String(kPasswordKey)));
    EXPECT_EQ(QSettings().value(QStringLiteral("plot/network_device_conn_settings/plotNetworkPort")).toUInt(),
              server.port());

    ASSERT_EQ(query(), QString());
    // The two calls made inside query() shared one connection.
    EXPECT_EQ(server.connectionCount(), 1);
    const QList<PlotDeviceInfo> devices = manager()->deviceInfos();
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices.at(0).location, QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(devices.at(0).isRemote);
    EXPECT_EQ(devices.at(0).deviceXml, QStringLiteral("<device><network><plotter name=\"Cutter A\" brand=\"Brand1\" "
                                                      "model=\"Model1\"/></network></device>"));

    PlotDeviceNetworkMgr* m = manager();
    bool found = false;
    EXPECT_EQ(m->getDeviceInfo(QStringLiteral("Cutter A"), PlotDevicePlotterType, found, false).name,
              QStringLiteral("Cutter A"));
    EXPECT_TRUE(found);
    // Name and type must both match: the listed device is a plotter, so asking for a printer of
    // that name gives an empty info.
    EXPECT_TRUE(m->getDeviceInfo(QStringLiteral("Cutter A"), PlotDevicePrinterType, found, false).name.isEmpty());
    EXPECT_FALSE(found);
    // With true as the last argument a saved network config counts as well, but none has been
    // saved yet.
    m->getDeviceInfo(QStringLiteral("Cutter A"), PlotDevicePrinterType, found, true);
    EXPECT_FALSE(found);
    m->saveNetworkConfig(QStringLiteral("Cutter A"));
    // The host is part of the key, so the same device name on another host has its own entry.
    EXPECT_EQ(QSettings().value(QStringLiteral("plot/network_configs/127.0.0.1/Cutter A")).toString(),
              QStringLiteral("Cutter A"));
    // Found now although the service lists no such printer: the saved config alone decides, and
    // removing it below turns the result back.
    m->getDeviceInfo(QStringLiteral("Cutter A"), PlotDevicePrinterType, found, true);
    EXPECT_TRUE(found);
    m->removeNetworkConfig(QStringLiteral("Cutter A"));
    m->getDeviceInfo(QStringLiteral("Cutter A"), PlotDevicePrinterType, found, true);
    EXPECT_FALSE(found);

    // A failed query leaves no devices behind.
    server.setReply(QStringLiteral("QUERY_DEVICE_LIST"), "INVALID_REQUEST");
    EXPECT_EQ(query(), clientTr("Invalid Server Respond"));
    EXPECT_TRUE(manager()->deviceInfos().isEmpty());
}

TEST(PlotDeviceNetworkMgr, DeviceFragment)
{
    PlotDeviceInfo info;
    // Holds the characters that would break an attribute value if they were written without
    // escaping.
    info.name = QStringLiteral("A & <B> \"C\"");
    info.brand = QStringLiteral("b");
    EXPECT_EQ(PlotDeviceNetworkMgr::deviceFragment(info, PlotDevicePrinterType),
              QStringLiteral("<device><network><printer name=\"A &amp; &lt;B&gt; &quot;C&quot;\" brand=\"b\" "
                             "model=\"\"/></network></device>"));
    // The element name follows the type argument; info itself was never given a type.
    EXPECT_TRUE(PlotDeviceNetworkMgr::deviceFragment(info, PlotDevicePlotterType).contains(QStringLiteral("<plotter ")));
}

TEST(PlotDeviceNetworkMgr, JobsGoThroughTheEngineToTheService)
{
    FreshNetwork network;
    PlotServiceTestServer server;
    ASSERT_TRUE(server.startListening());
    pointAt(server);

    const QString xml = networkJob(QStringLiteral("<plotter name=\"Cutter A\" brand=\"\" model=\"\"/>"));
    QString error;
    PlotJobImplPtr job = submit(xml, error);
    ASSERT_TRUE(job) << error.toStdString();
    EXPECT_EQ(job->status(), PlotJobFinished) << job->errorMessage().toStdString();
    // The first request opens the session and the second carries the job, hence index 1 below.
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_EQ(server.requests().at(1), "ADD_PLOT_JOB:" + xml.toUtf8());
    EXPECT_EQ(job->deviceInfo().name, QStringLiteral("Cutter A"));
    EXPECT_EQ(job->deviceInfo().location, QStringLiteral("127.0.0.1"));
    // Brand and model stay as empty as the job gave them and are not filled in from the service's
    // list.
    EXPECT_TRUE(job->deviceInfo().brand.isEmpty());
    EXPECT_TRUE(job->deviceInfo().model.isEmpty());

    server.setJobResult(QStringLiteral("PAPER_NOT_AVALIABLE"), 0);
    job = submit(xml, error);
    ASSERT_TRUE(job);
    // A refusal by the service still yields a job; it ends in the error state and carries the
    // text.
    EXPECT_EQ(job->status(), PlotJobError);
    EXPECT_EQ(job->errorMessage(), clientTr("The required paper is not available."));

    // A job without XML is refused before any connection.
    const int connections = server.connectionCount();
    PlotJobInfo info;
    info.networkDeviceName = QStringLiteral("Cutter A");
    // Goes to the manager directly, past the engine. The failure is reported by the returned job,
    // not by a null pointer.
    job = manager()->addPlotJob(info, QString(), PlotClientInfo(), error);
    ASSERT_TRUE(job);
    ASSERT_TRUE(ZanTest::waitFor([job] { return job->isDone(); }));
    EXPECT_EQ(job->status(), PlotJobError);
    EXPECT_EQ(job->errorMessage(), QStringLiteral("no job data"));
    EXPECT_EQ(server.connectionCount(), connections);
}

TEST(PlotDeviceNetworkMgr, PreviewLaysTheJobOutForItsDeviceAndAPlotSendsTheXml)
{
    FreshNetwork network;
    PlotServiceTestServer server;
    ASSERT_TRUE(server.startListening());
    pointAt(server);
    const QString xml = networkJob(QStringLiteral("<plotter name=\"Cutter A\" brand=\"\" model=\"\"/>"));
    // Has to exist before the button is clicked, or the signal would be missed.
    QSignalSpy added(VantrelImpl::instance(), &Vantrel2::previewPlotJobAdded);

    // Opened whatever the engine's capabilities.
    VantrelImpl::instance()->setCapablities(0xFFFFFFF9u);
    QString error;
    const bool opened = VantrelImpl::instance()->previewPlotJob(xml, nullptr, 0, error);
    VantrelImpl::instance()->setCapablities(0xFFFFFFFFu);
    // 0xFFFFFFF9 clears the bits of value 2 and 4. The full mask is back before this check, so
    // that a failure returning here does not leave the reduced one to later tests.
    ASSERT_TRUE(opened) << error.toStdString();
    const QList<PrintPreviewDialog*> shown = ZanTest::shownPreviewDialogs();
    ASSERT_EQ(shown.size(), 1);
    PrintPreviewDialog* dialog = shown.first();
    ASSERT_TRUE(dialog->preview());
    // The preview works with the plotter type named in the job, while the job added by the button
    // below has the network type.
    EXPECT_EQ(dialog->preview()->jobInfo().deviceType, PlotDevicePlotterType);

    ASSERT_TRUE(ZanTest::clickPreviewButton(dialog, PrintPreviewDialog::tr("Plot")));
    ASSERT_EQ(added.count(), 1);
    const PlotJobImplPtr job = boost::dynamic_pointer_cast<PlotJobImpl>(VantrelImpl::instance()->previewAddedPlotJob());
    ASSERT_TRUE(job);
    EXPECT_EQ(job->jobInfo().deviceType, PlotDeviceNetworkType);
    EXPECT_TRUE(ZanTest::waitFor([job] { return job->isDone(); }, 15000));
    EXPECT_EQ(job->status(), PlotJobFinished) << job->errorMessage().toStdString();
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_EQ(server.requests().at(1), "ADD_PLOT_JOB:" + xml.toUtf8());
    // Plotting leaves the dialog open, so the test closes it itself.
    EXPECT_TRUE(dialog->isVisible());

    dialog->close();
    // Pending deletes run here, while the server and the fresh state still exist.
    ZanTest::runDeferredDeletes();
}

TEST(PlotDeviceNetworkMgr, QuitEndsARunningQueryAtOnce)
{
    FreshNetwork network;
    PlotServiceTestServer server;
    ASSERT_TRUE(server.startListening());
    pointAt(server);
    server.setDelivery(PlotServiceTestServer::Silent);
    PlotDeviceNetworkMgr* m = manager();
    m->queryDeviceInfos();
    // Makes sure that the query is waiting for its reply when the quit comes; otherwise it might
    // end before it began.
    ASSERT_TRUE(server.waitForRequests(1));
    QElapsedTimer timer;
    timer.start();
    // Emits the signal by name without ending the application. Directly connected handlers have
    // run when the call returns, so the manager must already be finished on the next line.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    EXPECT_TRUE(m->isFinished());
    // Far below the 10 s the silent service would have been waited for.
    EXPECT_LT(timer.elapsed(), 5000);
    // The datagram receiver the query's client started ends with it.
    EXPECT_FALSE(UdpRecvData::instance()->isRunning());
}
