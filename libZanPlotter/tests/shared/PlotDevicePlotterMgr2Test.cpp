/*
 * Runs the shared-plotter manager and the job engine against a canned share service.
 * SharedPlotters installs the service and leaves a stale file behind; the first manager() call
 * then builds the manager, which fetches the list and turns it into configuration files and a
 * name-to-id map. Later tests submit jobs directly or from the preview and look at the uploads or
 * the refusal. The service instance, the capability mask and the share-program flag outlive a
 * single call, so they are put back after use.
 */
#include "ConnectorImpl.h"
#include "Device/Plotter/PlotDevicePlotterMgr2.h"
#include "Device/PlotterConfigParser.h"
#include "PlotUtils.h"
#include "TestSupport.h"
#include "VantrelImpl.h"
#include "Device/PlotPrintPreview.h"
#include "support/FreshEngineState.h"
#include "support/PreviewSupport.h"
#include "ZanCoreApplication.h"
#include "ZanErrors.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;

namespace {

const QString kBrand = QStringLiteral("Generic HP-GL");
const QString kModel = QStringLiteral("Pen Plotter 180");

struct Upload
{
    QString key;
    QString plotterId;
    QString fileName;
    QByteArray program;
};

// Canned share service: one plotter list, and the uploads it was given.
class CannedConnector : public ConnectorImpl
{
public:
    QByteArray getPlotterList() override
    {
        // Counting the calls lets a test show that building the manager fetches the list once.
        ++m_listCalls;
        return m_list;
    }
    bool putPlotterJob(const QString& key, const QString& plotterId, const QString& fileName,
                       const QByteArray& programText, const QString&) override
    {
        // A submitted job is still being worked on after the submitting call returns, so uploads
        // are added and read under the same lock.
        QMutexLocker lock(&m_mutex);
        m_uploads.append({key, plotterId, fileName, programText});
        return true;
    }
    QList<Upload> uploads()
    {
        QMutexLocker lock(&m_mutex);
        return m_uploads;
    }

    QByteArray m_list;
    int m_listCalls = 0;
    QMutex m_mutex;
    QList<Upload> m_uploads;
};

// A configuration as the sharing user's machine has it: its own folders,
// a serial port, no auto save, a password.
QByteArray received(const QString& name, double rollWidth)
{
    PlotterConfig config;
    config.name = name;
    config.brand = kBrand;
    config.model = kModel;
    config.paper.sizeX = -1.0;
    config.paper.sizeY = rollWidth;
    // The port, the folders and the auto-save setting are chosen to differ from what the manager
    // must write, so a value copied through unchanged is noticed.
    config.portType = PlotterConfig::PortSerial;
    config.serial.name = QStringLiteral("ttyS0");
    config.directory = QStringLiteral("/home/other/plots");
    config.pltFileDirectory = QStringLiteral("/home/other/plt");
    config.isAutoSave = false;
    // Base64 keeps the quotes and line breaks of the XML from ending the quoted field it is placed
    // in.
    return PlotterConfigParser::toXml(config).toUtf8().toBase64();
}

QByteArray entry(const QByteArray& name, const QByteArray& id, const QByteArray& pcf)
{
    // The name goes in without escaping, so unsafe characters reach the manager just as the
    // service would send them.
    return "[\"" + name + "\", \"" + id + "\", \"" + pcf + "\"]";
}

QString sharedFolder()
{
    return PlotUtils::sharePlotterFolder();
}

// What each test starts from, as the program at its start: the manager not
// built yet, the share service with its list, a stale file in the shared
// folder from an earlier session.
class SharedPlotters
{
public:
    SharedPlotters()
    {
        // The total says 5 while four entries follow, the keys have no quotes and a comma trails,
        // so the reader has to go by the entries. Two share a name but differ in id and roll
        // width, 100 and 180, which shows which one wins.
        m_connector.m_list = "{total: 5, device_pcf: ["
            + entry("Shared A", "id-1", received(QStringLiteral("Shared A"), 100)) + ", "
            + entry("../evil", "id-2", received(QStringLiteral("evil"), 100)) + ", "
            + entry("Shared A", "id-3", received(QStringLiteral("Shared A"), 180)) + ", "
            + entry("bad\x01name", "id-4", received(QStringLiteral("bad"), 100)) + "], }";
        ConnectorImpl::setInstance(&m_connector);
        QDir().mkpath(sharedFolder());
        QFile stale(sharedFolder() + QStringLiteral("/Old Plotter.pcf"));
        if (stale.open(QIODevice::WriteOnly))
            stale.write("<plotterConfig/>");
    }
    // Clears the instance before the members go, so that no pointer to the destroyed connector
    // remains.
    ~SharedPlotters() { ConnectorImpl::setInstance(nullptr); }
    // The service instance points into this object, and a copy's destructor would clear it while
    // the original is still in use.
    SharedPlotters(const SharedPlotters&) = delete;
    SharedPlotters& operator=(const SharedPlotters&) = delete;

    CannedConnector& connector() { return m_connector; }
    // The first call does the building, so the list and the stale file must be in place before it;
    // the constructor sees to that.
    PlotDevicePlotterMgr2* manager() { return PlotDevicePlotterMgr2::instance(); }

private:
    CannedConnector m_connector;
    // Declared last, so that the manager ends before the connector goes.
    ZanTest::FreshEngineState m_fresh;
};

QString jobXml(const QString& plotter, const QString& name)
{
    // %1 is the job name and %2 the plotter, the reverse of the parameters. Both are inserted
    // without XML escaping, so callers must pass plain text. The paper height of 180 matches the
    // roll of the "Shared A" that is kept.
    return QStringLiteral("<plotJob><jobHeader name=\"%1\" fitMode=\"none\"><paper sizeX=\"unlimited\" sizeY=\"180\" "
                          "marginLeft=\"0\" marginTop=\"1\" marginRight=\"0\" marginBottom=\"1\"/><device><plotter "
                          "name=\"%2\"/></device></jobHeader><jobBody><canvas sizeX=\"20\" sizeY=\"20\"><object "
                          "name=\"p\"><path tool=\"pen1\">M 1 1 L 10 10 L 1 10</path></object></canvas></jobBody>"
                          "</plotJob>")
        .arg(name, plotter);
}

PlotJobImplPtr submitRemote(const QString& xml, QString& error)
{
    const PlotJobImplPtr job =
        boost::dynamic_pointer_cast<PlotJobImpl>(VantrelImpl::instance()->addPlotJobRemote(xml, PlotClientInfo(), error));
    // The pointer is null when the engine refused the job, and the reason is then in error. A job
    // that was accepted is waited for, so callers can check its final status at once.
    if (job) {
        // An ASSERT would not compile here, since it returns without a value.
        EXPECT_TRUE(ZanTest::waitFor([job] { return job->isDone(); }, 15000));
    }
    return job;
}

} // namespace

TEST(PlotDevicePlotterMgr2, WithoutConnectorTheEngineAnswersWithTheAssertion)
{
    const ZanTest::FreshEngineState fresh;
    ConnectorImpl::setInstance(nullptr);
    EXPECT_THROW(PlotDevicePlotterMgr2::instance(), AssertionError);
    QString error;
    // The same failure behind the public call must not escape as an exception; it comes back as an
    // empty job and a translated text.
    EXPECT_FALSE(VantrelImpl::instance()->addPlotJobRemote(jobXml(QStringLiteral("Shared A"), QStringLiteral("j")),
                                                           PlotClientInfo(), error));
    EXPECT_EQ(error, QCoreApplication::translate("ZanSystem::ZanApplication", "Invalid Operation"));
}

TEST(PlotDevicePlotterMgr2, ReceivedListBecomesFilesAndMap)
{
    SharedPlotters shared;
    PlotDevicePlotterMgr2* m = shared.manager();
    ASSERT_TRUE(m);
    EXPECT_EQ(shared.connector().m_listCalls, 1);

    // Only the last "Shared A" is left: the stale file, the unsafe name and
    // the refused one wrote nothing.
    const QStringList files = QDir(sharedFolder()).entryList(QDir::Files);
    EXPECT_EQ(files, QStringList{QStringLiteral("Shared A.pcf")});
    EXPECT_FALSE(QFile::exists(QDir(sharedFolder()).filePath(QStringLiteral("../evil.pcf"))));

    QFile map(PlotUtils::sharePlotterMapPath());
    ASSERT_TRUE(map.open(QIODevice::ReadOnly));
    // The map keeps both "Shared A" entries and even the unsafe name, which got no file; the entry
    // with the control character is missing here too. Names and ids keep their quotes, and each is
    // followed by a double colon.
    EXPECT_EQ(map.readAll(), QByteArray("\"Shared A\"::\"id-1\"::\"../evil\"::\"id-2\"::\"Shared A\"::\"id-3\"::"));

    PlotterConfigParser parser;
    ASSERT_TRUE(parser.readFile(QDir(sharedFolder()).filePath(QStringLiteral("Shared A.pcf"))));
    const PlotterConfig& config = parser.result();
    // 180 is the width of the third entry, so the later duplicate has replaced the first one's
    // file.
    EXPECT_DOUBLE_EQ(config.paper.sizeY, 180.0);
    EXPECT_EQ(config.portType, PlotterConfig::PortFile);
    EXPECT_TRUE(config.isAutoSave);
    EXPECT_EQ(config.directory, sharedFolder());
    EXPECT_EQ(config.pltFileDirectory, sharedFolder());
    EXPECT_TRUE(config.tcpip.password.isEmpty());

    const QList<PlotterConfig> configs = m->plotterConfigs();
    ASSERT_EQ(configs.size(), 1);
    EXPECT_EQ(configs.at(0).name, QStringLiteral("Shared A"));
    bool found = false;
    const PlotDeviceInfo info = m->getDeviceInfo(QStringLiteral("Shared A"), found);
    EXPECT_TRUE(found);
    EXPECT_EQ(info.location, sharedFolder());
}

TEST(PlotDevicePlotterMgr2, AddedPlotterList)
{
    SharedPlotters shared;
    PlotDevicePlotterMgr2* m = shared.manager();
    m->saveAddedPlotterConfig(QStringLiteral("one"));
    m->saveAddedPlotterConfig(QStringLiteral("two"));
    // Adding the same name again must not list it twice, as the name is itself the settings key.
    m->saveAddedPlotterConfig(QStringLiteral("two"));
    EXPECT_EQ(m->addedPlotterConfigs(), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_EQ(QSettings().value(QStringLiteral("plot/share_configs/two")).toString(), QStringLiteral("two"));
    m->removeAddedPlotterConfig(QStringLiteral("one"));
    EXPECT_EQ(m->addedPlotterConfigs(), QStringList{QStringLiteral("two")});
}

TEST(PlotDevicePlotterMgr2, JobGoesToTheShareServiceWithoutADialog)
{
    SharedPlotters shared;
    // Called for its effect alone: building the manager writes the configuration that the job's
    // plotter name refers to.
    shared.manager();
    setShareProgram(true);
    QString error;
    const PlotJobImplPtr job = submitRemote(jobXml(QStringLiteral("Shared A"), QStringLiteral("cut 7")), error);
    ASSERT_TRUE(job) << error.toStdString();
    EXPECT_EQ(job->status(), PlotJobFinished) << job->errorMessage().toStdString();
    const QList<Upload> uploads = shared.connector().uploads();
    ASSERT_EQ(uploads.size(), 1);
    // The id comes from the later of the two map entries, with the quotes that the map stores
    // around it.
    EXPECT_EQ(uploads.at(0).plotterId, QStringLiteral("\"id-3\""));
    EXPECT_FALSE(uploads.at(0).program.isEmpty());

    // The program with its own auto-save setting off (a cutting program's
    // settings say so): no dialog, the job folder, "untitled" for no name.
    ZanCoreApplication* app = ZanCoreApplication::instance();
    ASSERT_TRUE(app);
    const QString shortName = app->applicationShortName();
    app->setApplicationShortName(QStringLiteral("PatternCut"));
    QSettings().setValue(QStringLiteral("auto_save"), false);
    const PlotJobImplPtr unnamed = submitRemote(jobXml(QStringLiteral("Shared A"), QString()), error);
    // Put back before the assertions, because a failing ASSERT leaves the test at once and would
    // pass the changed name on to later tests.
    app->setApplicationShortName(shortName);
    ASSERT_TRUE(unnamed) << error.toStdString();
    EXPECT_EQ(unnamed->status(), PlotJobFinished) << unnamed->errorMessage().toStdString();
    EXPECT_TRUE(QFile::exists(app->appDataLocation() + QStringLiteral("/plot/remote/untitled.plt")));

    // Under the program's mask its file-port plotters stay refused.
    VantrelImpl::instance()->setCapablities(0xFFFFFFF9u);
    EXPECT_FALSE(VantrelImpl::instance()->addPlotJobRemote(jobXml(QStringLiteral("Shared A"), QStringLiteral("j")),
                                                           PlotClientInfo(), error));
    EXPECT_EQ(error, QStringLiteral("DEVICE_NOT_AVALIABLE"));
    VantrelImpl::instance()->setCapablities(0xFFFFFFFFu);
    setShareProgram(false);
}

TEST(PlotDevicePlotterMgr2, PreviewClosedOnARefusalAndOnASubmission)
{
    SharedPlotters shared;
    shared.manager();
    setShareProgram(true);
    QSignalSpy added(VantrelImpl::instance(), &Vantrel2::previewPlotJobAdded);
    struct Case { const char* what; unsigned int capabilities; int added; };
    const Case cases[] = {
        {"refused: file ports are off", 0xFFFFFFF9u, 0},
        {"submitted", 0xFFFFFFFFu, 1},
    };
    for (const Case& c : cases) {
        QString error;
        ASSERT_TRUE(VantrelImpl::instance()->previewPlotJob(jobXml(QStringLiteral("Shared A"), QStringLiteral("cut 9")),
                                                            nullptr, 0, error))
            << error.toStdString();
        // Exactly one dialog also means that the one from the previous round has gone.
        const QList<PrintPreviewDialog*> shown = ZanTest::shownPreviewDialogs();
        ASSERT_EQ(shown.size(), 1) << c.what;
        // A QPointer becomes null when its object is deleted, which is how the end of the dialog
        // and of its preview is seen below.
        QPointer<PrintPreviewDialog> dialog = shown.first();
        QPointer<PlotPrintPreview> preview = dialog->preview();
        added.clear();
        // The mask is narrowed after the preview has opened and widened right after the click, so
        // the refusal comes from submitting and not from previewing.
        VantrelImpl::instance()->setCapablities(c.capabilities);
        ASSERT_TRUE(ZanTest::clickPreviewButton(dialog, PrintPreviewDialog::tr("Plot")));
        VantrelImpl::instance()->setCapablities(0xFFFFFFFFu);
        EXPECT_EQ(added.count(), c.added) << c.what;
        // Objects released with deleteLater stay alive until their deferred deletes are processed,
        // so the null checks have to come after this.
        ZanTest::runDeferredDeletes();
        EXPECT_TRUE(dialog.isNull()) << c.what;
        EXPECT_TRUE(preview.isNull()) << c.what;
    }
    const PlotJobImplPtr job = boost::dynamic_pointer_cast<PlotJobImpl>(VantrelImpl::instance()->previewAddedPlotJob());
    ASSERT_TRUE(job);
    // The job must be done before the test ends, since SharedPlotters then takes away the
    // connector it uploads to.
    EXPECT_TRUE(ZanTest::waitFor([job] { return job->isDone(); }, 15000));
    EXPECT_EQ(job->status(), PlotJobFinished) << job->errorMessage().toStdString();
    setShareProgram(false);
}
