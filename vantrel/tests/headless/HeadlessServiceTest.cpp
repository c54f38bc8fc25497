// The program as the README runs it without a display: the built vantrel
// with --serve as a child, a workstation played by scripts/send-job.sh and
// a serial plotter played on a pseudo-terminal.
#include "ServiceProcess.h"

#include "Device/PlotterConfig.h"
#include "PtyLine.h"
#include "support/PrinterSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr int kFailureExit = 255;   // main's -1 as the process's status
constexpr int kScriptWaitMs = 60000; // ms for the whole exchange of send-job.sh
// send-job.sh's exit codes.
constexpr int kNoServiceExit = 1;
constexpr int kNoJobFileExit = 2;
constexpr int kRefusedExit = 3;
constexpr int kNoDeviceExit = 4;
constexpr int kPrintMs = 20000; // ms: the job's document spooled
constexpr int kSignalEveryMs = 3; // ms between the signals that follow a stop's first
constexpr int kSignalRuns = 3;    // stops under signals per mode: the end's moment varies

const QString kBrand = QStringLiteral("Generic HP-GL");
const QString kModel = QStringLiteral("Pen Plotter 180");

// Writes the plotter's configuration where the child's engine reads it,
// with the engine's own writer: its data folder as the child sees it.
bool saveChildPlotter(const ServiceProcess& child, const ZanSystem::Plot::PlotterConfig& config)
{
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    const QString oldOrganisation = QCoreApplication::organizationName();
    const QString oldApplication = QCoreApplication::applicationName();
    QStandardPaths::setTestModeEnabled(false);
    qputenv("XDG_DATA_HOME", child.dataHome().toLocal8Bit());
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    QString error;
    const bool saved = ZanSystem::Plot::PlotterConfig::save(config, error);
    QCoreApplication::setApplicationName(oldApplication);
    QCoreApplication::setOrganizationName(oldOrganisation);
    qputenv("XDG_DATA_HOME", oldData);
    QStandardPaths::setTestModeEnabled(true);
    EXPECT_TRUE(saved) << error.toStdString();
    return saved;
}

ZanSystem::Plot::PlotterConfig serialPlotter(const QString& line)
{
    ZanSystem::Plot::PlotterConfig config;
    config.name = QStringLiteral("Bench Plotter");
    config.brand = kBrand;
    config.model = kModel;
    config.paper.symbol = QStringLiteral("Roll");
    config.paper.sizeX = -1.0;
    config.paper.sizeY = 180.0;
    config.paper.marginLeft = config.paper.marginTop = config.paper.marginRight = config.paper.marginBottom = 1.0;
    config.portType = ZanSystem::Plot::PlotterConfig::PortSerial;
    config.serial.name = line;
    return config;
}

// The answers send-job.sh printed, one a line.
QStringList runSendJob(const QStringList& arguments, int& code)
{
    QProcess script;
    script.start(QStringLiteral("bash"), QStringList{QStringLiteral(ZAN_SCRIPTS_DIR "/send-job.sh")} + arguments);
    const bool ended = ZanTest::waitFor([&] { return script.state() == QProcess::NotRunning; }, kScriptWaitMs);
    code = ended && script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
    if (!ended)
        script.kill();
    return QString::fromUtf8(script.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The square job under another name (as it stands in XML), or with a long
// zig-zag in place of its square: a program a slow plotter takes seconds
// to receive.
QString writeJob(const QString& folder, const QString& file, const QString& xmlName = QStringLiteral("square"),
                 bool zigZag = false)
{
    QFile square(ZanTest::dataFile(QStringLiteral("headless/square-job.xml")));
    if (!square.open(QIODevice::ReadOnly))
        return QString();
    QString path = QStringLiteral("M 1 1");
    for (int i = 0; zigZag && i < 4000; ++i)
        path += QStringLiteral(" L %1 %2").arg(1 + (i % 48)).arg(i % 2 ? 39 : 1);
    QString text = QString::fromUtf8(square.readAll())
                       .replace(QStringLiteral("name=\"square\""), QStringLiteral("name=\"%1\"").arg(xmlName));
    if (zigZag)
        text.replace(QStringLiteral("M 1 1 L 49 1 L 49 39 L 1 39 L 1 1"), path);
    const QString name = folder + QLatin1Char('/') + file;
    QFile out(name);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0)
        return QString();
    return name;
}

QString writeLongJob(const QString& folder)
{
    return writeJob(folder, QStringLiteral("long-job.xml"), QStringLiteral("square"), true);
}

// The server job number of an accepted job's answer; 0 for any other answer.
int acceptedJobNumber(const QStringList& answers)
{
    const QRegularExpressionMatch job =
        QRegularExpression(QStringLiteral("^ADD_PLOT_JOB_RET:<addPlotJobRet><result>OK</result>"
                                          "<serverJobRID>(\\d+)</serverJobRID></addPlotJobRet>$"))
            .match(answers.value(2));
    return job.hasMatch() ? job.captured(1).toInt() : 0;
}

// What a clean start may not print: warnings of Qt about the program.
bool startedCleanly(const QByteArray& log)
{
    return !log.contains("connectSlotsByName") && !log.contains("propagateSizeHints") && !log.contains("xcb");
}

// The service with one slow serial plotter, which takes seconds for the
// long job's program.
class SlowPlotterService
{
public:
    explicit SlowPlotterService(const QString& name)
        : m_child(name)
        , m_plotter(m_line, 256, 20)
    {
    }

    // True once the service listens, with the plotter configured.
    bool start()
    {
        if (!m_line.isValid() || !saveChildPlotter(m_child, serialPlotter(m_line.slavePath())))
            return false;
        m_job = writeLongJob(m_folder.path());
        m_port = ServiceProcess::freePort();
        return !m_job.isEmpty() && m_child.serve(m_port);
    }

    // The long job's server job number; 0 when it was not accepted.
    int sendLongJob()
    {
        int code = -1;
        return acceptedJobNumber(runSendJob({QStringLiteral("127.0.0.1"), QString::number(m_port), m_job}, code));
    }

    // True once the plotter draws.
    bool plotting()
    {
        return ZanTest::waitFor([&] { return m_plotter.received().contains("PD"); }, 30000);
    }

    ServiceProcess& child() { return m_child; }
    const ZanTest::PtyRecorder& plotter() const { return m_plotter; }

private:
    ZanTest::PtyLine m_line;
    ServiceProcess m_child;
    QTemporaryDir m_folder;
    QString m_job;
    quint16 m_port = 0;
    ZanTest::PtyRecorder m_plotter;
};

} // namespace

TEST(HeadlessService, ServesAJobFromTheScriptToASerialPlotterAndStopsOnSigterm)
{
    ZanTest::PtyLine line;
    ASSERT_TRUE(line.isValid());
    ServiceProcess child(QStringLiteral("serial"));
    ASSERT_TRUE(saveChildPlotter(child, serialPlotter(line.slavePath())));
    const quint16 port = ServiceProcess::freePort();
    ASSERT_NE(port, 0);

    ZanTest::PtyRecorder plotter(line);

    ASSERT_TRUE(child.serve(port)) << child.log().toStdString();

    int code = -1;
    const QStringList answers = runSendJob(
        {QStringLiteral("127.0.0.1"), QString::number(port), ZanTest::dataFile(QStringLiteral("headless/square-job.xml"))},
        code);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(answers.size(), 3) << answers.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(answers.at(0), QStringLiteral("INIT_SESSION_RET:<initSessionRet><result>OK</result></initSessionRet>"));
    EXPECT_TRUE(answers.at(1).startsWith(QStringLiteral("QUERY_DEVICE_RET:<queryDeviceListRet><result>OK</result>")))
        << answers.at(1).toStdString();
    EXPECT_TRUE(answers.at(1).contains(QStringLiteral("<device name=\"Generic HP-GL Pen Plotter 180\"")))
        << answers.at(1).toStdString();
    EXPECT_GT(acceptedJobNumber(answers), 0) << answers.at(2).toStdString();

    // The program reaches the plotter's end of the line.
    EXPECT_TRUE(ZanTest::waitFor(
        [&] { return plotter.received().contains("PD"); },
        30000))
        << child.log().toStdString();
    plotter.stop();

    EXPECT_TRUE(child.stopsOn(SIGTERM)) << child.log().toStdString();
    EXPECT_TRUE(child.log().contains("stopping the service")) << child.log().toStdString();
}

TEST(HeadlessService, ATakenPortEndsTheProgramWithAnError)
{
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::Any, 0));
    ServiceProcess child(QStringLiteral("taken"));
    child.setListeningPort(taken.serverPort());
    child.start({QStringLiteral("--serve")});
    int code = -1;
    ASSERT_TRUE(child.waitForExit(code));
    EXPECT_NE(code, 0);
    EXPECT_FALSE(child.log().contains("listening on port")) << child.log().toStdString();
    EXPECT_TRUE(child.log().contains("Error: Cannot start service")) << child.log().toStdString();
    EXPECT_TRUE(child.log().contains("could not start on port " + QByteArray::number(taken.serverPort())));
}

TEST(HeadlessService, SigintAlsoStopsTheServiceWithoutAnyPlotter)
{
    ServiceProcess child(QStringLiteral("bare"));
    const quint16 port = ServiceProcess::freePort();
    ASSERT_TRUE(child.serve(port)) << child.log().toStdString();
    // On a bare machine the list is empty: the program refuses file-port plotters.
    int code = -1;
    const QStringList answers = runSendJob({QStringLiteral("127.0.0.1"), QString::number(port)}, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(answers, (QStringList{
                           QStringLiteral("INIT_SESSION_RET:<initSessionRet><result>OK</result></initSessionRet>"),
                           QStringLiteral("QUERY_DEVICE_RET:<queryDeviceListRet><result>OK</result><deviceList/>"
                                          "</queryDeviceListRet>")}));
    // A job the service refuses is no success for the script either.
    const QStringList refused = runSendJob(
        {QStringLiteral("127.0.0.1"), QString::number(port), ZanTest::dataFile(QStringLiteral("headless/square-job.xml"))},
        code);
    EXPECT_EQ(code, kRefusedExit);
    ASSERT_EQ(refused.size(), 3) << refused.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(refused.at(2).startsWith(
        QStringLiteral("ADD_PLOT_JOB_RET:<addPlotJobRet><result>DEVICE_NOT_AVALIABLE</result>")))
        << refused.at(2).toStdString();
    EXPECT_TRUE(child.stopsOn(SIGINT)) << child.log().toStdString();
}

TEST(HeadlessService, SigtermLetsTheProgramBeingSentFinishAndNamesTheJobsItCancels)
{
    SlowPlotterService service(QStringLiteral("sigterm"));
    ServiceProcess& child = service.child();
    const ZanTest::PtyRecorder& plotter = service.plotter();
    ASSERT_TRUE(service.start()) << child.log().toStdString();
    QList<int> numbers;
    for (int i = 0; i < 3; ++i) {
        numbers << service.sendLongJob();
        ASSERT_GT(numbers.last(), 0) << child.log().toStdString();
    }
    ASSERT_TRUE(service.plotting()) << child.log().toStdString();

    ASSERT_TRUE(child.stopsOn(SIGTERM, 120000)) << child.log().toStdString();
    const QByteArray log = child.log();
    const QByteArray first = "(server job " + QByteArray::number(numbers.at(0)) + ")";
    EXPECT_TRUE(log.contains(first + " is being sent")) << log.toStdString();
    EXPECT_TRUE(log.contains(first + " finished")) << log.toStdString();
    EXPECT_TRUE(log.contains("job \"square\" from 127.0.0.1")) << "named with its workstation";
    for (int i = 1; i < 3; ++i) {
        EXPECT_TRUE(log.contains("(server job " + QByteArray::number(numbers.at(i)) + ") was not plotted: cancelled"))
            << log.toStdString();
    }
    // The plotter got the whole program, up to its own end.
    ASSERT_TRUE(ZanTest::waitFor([&] { return plotter.received().trimmed().endsWith("SP0;"); }, 10000))
        << plotter.received().right(200).toStdString();
    EXPECT_EQ(plotter.received().count("SP0;"), 1) << "the waiting jobs were never sent";
}

// SIGTERM, then SIGTERM again every few ms until the program has ended: no
// later signal breaks the stop, from its first moment to the process's
// end. One that comes while the stop waits for the program being sent is
// heard and logged then, and the program still finishes.
TEST(HeadlessService, NoLaterSignalBreaksTheStop)
{
    for (int run = 0; run < kSignalRuns; ++run) {
        SCOPED_TRACE(run);
        ServiceProcess child(QStringLiteral("signals"));
        ASSERT_TRUE(child.serve(ServiceProcess::freePort())) << child.log().toStdString();
        EXPECT_TRUE(child.stopsUnderSignals(SIGTERM, kSignalEveryMs)) << child.log().toStdString();
        EXPECT_EQ(child.log().count("stopping the service"), 1) << child.log().toStdString();
    }

    SlowPlotterService service(QStringLiteral("signals-sending"));
    ServiceProcess& child = service.child();
    ASSERT_TRUE(service.start()) << child.log().toStdString();
    const int number = service.sendLongJob();
    ASSERT_GT(number, 0) << child.log().toStdString();
    ASSERT_TRUE(service.plotting()) << child.log().toStdString();

    ::kill(child.process().processId(), SIGTERM);
    const QByteArray sent = "(server job " + QByteArray::number(number) + ")";
    ASSERT_TRUE(child.waitForLog(sent + " is being sent")) << child.log().toStdString();
    ::kill(child.process().processId(), SIGINT);
    EXPECT_TRUE(child.waitForLog("signal 2: the service is stopping already")) << child.log().toStdString();
    EXPECT_FALSE(child.log().contains(sent + " finished")) << "heard while the stop waits";
    EXPECT_TRUE(child.stopsUnderSignals(SIGTERM, kSignalEveryMs, 120000)) << child.log().toStdString();
    EXPECT_TRUE(child.log().contains(sent + " finished")) << child.log().toStdString();
    EXPECT_TRUE(ZanTest::waitFor([&] { return service.plotter().received().trimmed().endsWith("SP0;"); }, 10000))
        << service.plotter().received().right(200).toStdString();
    EXPECT_EQ(child.log().count("stopping the service"), 1) << child.log().toStdString();
}

// Every job's end reaches the log with the job's name, workstation and
// server job number, whether it was plotted, failed (a printer's refusal in
// CUPS's words, a port that cannot be opened) or cancelled by the stop; a
// name holding a line break stays on its job's line.
TEST(HeadlessService, EveryJobsEndIsLoggedOnALineOfItsOwn)
{
    const ZanTest::CupsFixtureScope cups;
    ASSERT_TRUE(cups.isActive());
    ZAN_REQUIRE_CUPS();
    ZanTest::PtyLine line;
    ASSERT_TRUE(line.isValid());
    ServiceProcess child(QStringLiteral("jobends"));
    child.setEnv(QStringLiteral("CUPS_SERVER"), QString::fromLocal8Bit(qgetenv("CUPS_SERVER")));
    ASSERT_TRUE(saveChildPlotter(child, serialPlotter(line.slavePath())));
    ZanSystem::Plot::PlotterConfig lost = serialPlotter(ZanTest::sandboxDir() + QStringLiteral("/no-such-line"));
    lost.name = QStringLiteral("Lost Plotter");
    lost.model = QStringLiteral("Plotter Cutter 180");
    ASSERT_TRUE(saveChildPlotter(child, lost));
    const quint16 port = ServiceProcess::freePort();
    QTemporaryDir folder;
    ZanTest::PtyRecorder plotter(line, 256, 20); // a slow plotter: the second long job waits
    ASSERT_TRUE(child.serve(port)) << child.log().toStdString();

    struct Case
    {
        QString xmlName;
        QString device;
        bool zigZag;
        QByteArray logged; // the job as its line names it
        QByteArray end;    // what its line says after the number
        int number = 0;
    };
    QList<Case> cases = {
        {QStringLiteral("Shirt&#13;&#10;at exit: forged line"), QStringLiteral("ZanPdf"), false,
         "job \"Shirt\\r\\nat exit: forged line\"", " plotted"},
        {QStringLiteral("Refused"), QStringLiteral("ZanRefusing"), false, "job \"Refused\"", " failed: "},
        {QStringLiteral("Lost"), QStringLiteral("Generic HP-GL Plotter Cutter 180"), false, "job \"Lost\"", " failed: "},
        {QStringLiteral("Long"), QStringLiteral("Generic HP-GL Pen Plotter 180"), true, "job \"Long\"", " plotted"},
        {QStringLiteral("Waiting"), QStringLiteral("Generic HP-GL Pen Plotter 180"), true, "job \"Waiting\"",
         " was not plotted: cancelled"},
    };
    for (int i = 0; i < cases.size(); ++i) {
        Case& c = cases[i];
        const QString job = writeJob(folder.path(), QStringLiteral("job%1.xml").arg(i), c.xmlName, c.zigZag);
        int code = -1;
        c.number = acceptedJobNumber(runSendJob({QStringLiteral("127.0.0.1"), QString::number(port), job, c.device}, code));
        ASSERT_GT(c.number, 0) << c.logged.toStdString() << "\n" << child.log().toStdString();
    }
    // The three short ones end on their own; the stop ends the long ones.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(child.waitForLog(
            "(server job " + QByteArray::number(cases.at(i).number) + ")" + cases.at(i).end, kPrintMs))
            << child.log().toStdString();
    }
    ASSERT_TRUE(ZanTest::waitFor([&] { return plotter.received().contains("PD"); }, 30000))
        << child.log().toStdString();
    ASSERT_TRUE(child.stopsOn(SIGTERM, 120000)) << child.log().toStdString();

    const QList<QByteArray> lines = child.log().split('\n');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged.toStdString());
        const QByteArray numbered = "(server job " + QByteArray::number(c.number) + ")";
        QList<QByteArray> ends;
        for (const QByteArray& logLine : lines) {
            if (logLine.contains(numbered) && !logLine.contains(" is being sent"))
                ends << logLine;
        }
        // The stop's own line on the one it let finish may come besides.
        ASSERT_FALSE(ends.isEmpty()) << child.log().toStdString();
        // From the workstation's address, with its account.
        EXPECT_TRUE(ends.first().contains(c.logged + " from 127.0.0.1 ("))
            << ends.first().toStdString();
        EXPECT_TRUE(ends.first().contains(") " + numbered + c.end)) << ends.first().toStdString();
        EXPECT_LE(ends.size(), c.end == " plotted" && c.zigZag ? 2 : 1) << child.log().toStdString();
    }
    EXPECT_TRUE(child.log().contains("server-error-not-accepting-jobs")) << child.log().toStdString();
    EXPECT_FALSE(child.log().contains("\nat exit: forged line")) << child.log().toStdString();
}

// A job of a kilobyte whose four empty images would be outlines of 80 km
// each fails at once, its reason on the job's line in the log; nothing
// reaches the plotter, and the service plots the next job.
TEST(HeadlessService, AJobThatWouldMakeTooMuchFailsAtOnceWithItsReason)
{
    ZanTest::PtyLine line;
    ASSERT_TRUE(line.isValid());
    ServiceProcess child(QStringLiteral("bound"));
    ASSERT_TRUE(saveChildPlotter(child, serialPlotter(line.slavePath())));
    const quint16 port = ServiceProcess::freePort();
    ZanTest::PtyRecorder plotter(line);
    ASSERT_TRUE(child.serve(port)) << child.log().toStdString();

    int code = -1;
    const QString job = ZanTest::dataFile(QStringLiteral("headless/huge-outlines-job.xml"));
    const int number = acceptedJobNumber(runSendJob({QStringLiteral("127.0.0.1"), QString::number(port), job}, code));
    ASSERT_GT(number, 0) << child.log().toStdString();
    EXPECT_TRUE(child.waitForLog("(server job " + QByteArray::number(number)
                                     + ") failed: The job's images are too large to turn into outlines: preparing "
                                       "the job would make more than 5000000 points, texts and objects.",
                                 kPrintMs))
        << child.log().toStdString();
    EXPECT_TRUE(plotter.received().isEmpty());

    QTemporaryDir folder;
    const QString square = writeJob(folder.path(), QStringLiteral("square.xml"));
    EXPECT_GT(acceptedJobNumber(runSendJob({QStringLiteral("127.0.0.1"), QString::number(port), square}, code)), 0);
    EXPECT_TRUE(ZanTest::waitFor([&] { return plotter.received().contains("SP0;"); }, 30000))
        << child.log().toStdString();
    EXPECT_TRUE(child.stopsOn(SIGTERM)) << child.log().toStdString();
}

TEST(HeadlessService, TheExampleJobGoesToTheFirstDeviceOrToTheOneNamed)
{
    ZanTest::PtyLine line;
    ASSERT_TRUE(line.isValid());
    ServiceProcess child(QStringLiteral("example"));
    ASSERT_TRUE(saveChildPlotter(child, serialPlotter(line.slavePath())));
    const quint16 port = ServiceProcess::freePort();
    ZanTest::PtyRecorder plotter(line);
    ASSERT_TRUE(child.serve(port)) << child.log().toStdString();

    const QString example = QStringLiteral(ZAN_SCRIPTS_DIR "/../vantrel/data/example-job.xml");
    int code = -1;
    const QStringList answers = runSendJob({QStringLiteral("127.0.0.1"), QString::number(port), example}, code);
    EXPECT_EQ(code, 0) << answers.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(acceptedJobNumber(answers), 0) << answers.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(ZanTest::waitFor([&] { return plotter.received().contains("SP0;"); }, 30000))
        << child.log().toStdString();

    const QStringList named = runSendJob(
        {QStringLiteral("127.0.0.1"), QString::number(port), example, QStringLiteral("Generic HP-GL Pen Plotter 180")},
        code);
    EXPECT_EQ(code, 0) << named.join(QLatin1Char('\n')).toStdString();
    const QStringList unknown =
        runSendJob({QStringLiteral("127.0.0.1"), QString::number(port), example, QStringLiteral("Nowhere")}, code);
    EXPECT_EQ(code, kNoDeviceExit);
    EXPECT_EQ(unknown.size(), 2) << "no job was sent";

    EXPECT_TRUE(child.stopsOn(SIGTERM)) << child.log().toStdString();
}

// A machine whose only device is a printer: the example job, sent by the
// script as the README shows, is printed on one page. A printer has no
// brand or model, so the script's device fields must keep empty ones apart.
TEST(HeadlessService, TheExampleJobIsPrintedOnAMachineWithOnlyAPrinter)
{
    // Only this test and its child see the fixture's server.
    const ZanTest::CupsFixtureScope cups;
    ASSERT_TRUE(cups.isActive());
    ZAN_REQUIRE_CUPS();
    ServiceProcess child(QStringLiteral("printer"));
    child.setEnv(QStringLiteral("CUPS_SERVER"), QString::fromLocal8Bit(qgetenv("CUPS_SERVER")));
    const quint16 port = ServiceProcess::freePort();
    ASSERT_TRUE(child.serve(port)) << child.log().toStdString();

    const QStringList before = ZanTest::cupsSpoolDocuments();
    const QString example = QStringLiteral(ZAN_SCRIPTS_DIR "/../vantrel/data/example-job.xml");
    int code = -1;
    const QStringList answers =
        runSendJob({QStringLiteral("127.0.0.1"), QString::number(port), example, QStringLiteral("ZanPdf")}, code);
    EXPECT_EQ(code, 0) << answers.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(acceptedJobNumber(answers), 0) << answers.join(QLatin1Char('\n')).toStdString();

    const QString document = ZanTest::waitForNewSpoolDocument(before, QStringLiteral("example"), kPrintMs);
    ASSERT_FALSE(document.isEmpty()) << child.log().toStdString();
    // The rectangle of 14 by 10 cm.
    const ZanTest::PrintedDrawing drawing = ZanTest::printedDrawing(document);
    EXPECT_EQ(drawing.pages, 1);
    EXPECT_NEAR(drawing.longSide, 14.0, 0.5);
    EXPECT_NEAR(drawing.shortSide, 10.0, 0.5);

    EXPECT_TRUE(child.stopsOn(SIGTERM)) << child.log().toStdString();
}

TEST(HeadlessService, ServeWithoutAnyDisplayChoosesTheOffscreenPlatformAndStartsCleanly)
{
    ServiceProcess child(QStringLiteral("nodisplay"));
    child.unsetEnv(QStringLiteral("QT_QPA_PLATFORM"));
    const quint16 port = ServiceProcess::freePort();
    ASSERT_TRUE(child.serve(port)) << child.log().toStdString();
    EXPECT_TRUE(child.stopsOn(SIGTERM)) << child.log().toStdString();
    EXPECT_TRUE(startedCleanly(child.log())) << child.log().toStdString();
}

// The window program, on the offscreen platform, stops on the signals as the
// headless service does (its test with jobs waiting runs in process).
TEST(WindowProgram, SigtermAndSigintEndItWithZero)
{
    for (int signal : {SIGTERM, SIGINT}) {
        ServiceProcess child(QStringLiteral("window"));
        child.setListeningPort(ServiceProcess::freePort());
        child.start({});
        // The offscreen platform's note on the shown window: the signals are
        // handled from before the window shows.
        ASSERT_TRUE(child.waitForLog("propagateSizeHints")) << child.log().toStdString();
        EXPECT_TRUE(child.stopsOn(signal)) << signal << "\n" << child.log().toStdString();
        EXPECT_TRUE(child.log().contains("signal " + QByteArray::number(signal) + ": stopping the service"))
            << child.log().toStdString();
    }
}

TEST(WindowProgram, NoLaterSignalBreaksTheStop)
{
    for (int run = 0; run < kSignalRuns; ++run) {
        SCOPED_TRACE(run);
        ServiceProcess child(QStringLiteral("window-signals"));
        child.setListeningPort(ServiceProcess::freePort());
        child.start({});
        ASSERT_TRUE(child.waitForLog("propagateSizeHints")) << child.log().toStdString();
        EXPECT_TRUE(child.stopsUnderSignals(SIGTERM, kSignalEveryMs)) << child.log().toStdString();
        EXPECT_EQ(child.log().count("stopping the service"), 1) << child.log().toStdString();
    }
}

TEST(SendJobScript, EndsWithAnErrorWhenThereIsNothingToTalkToOrToSend)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString closedPort = QString::number(closed.serverPort());
    closed.close();
    struct Case
    {
        const char* what;
        QStringList arguments;
        int exitCode;
    };
    const QList<Case> cases = {
        {"a closed port", {QStringLiteral("127.0.0.1"), closedPort}, kNoServiceExit},
        {"a missing job file", {QStringLiteral("127.0.0.1"), closedPort, ZanTest::sandboxDir() + "/none.xml"},
         kNoJobFileExit},
        {"a folder for the job file", {QStringLiteral("127.0.0.1"), closedPort, ZanTest::sandboxDir()},
         kNoJobFileExit},
    };
    for (const Case& c : cases) {
        int code = -1;
        const QStringList answers = runSendJob(c.arguments, code);
        EXPECT_EQ(code, c.exitCode) << c.what;
        EXPECT_TRUE(answers.isEmpty()) << c.what;
    }
}

TEST(ProgramStartUp, CommandLinesAndFailedStagesEndAsTheyShould)
{
    const QByteArray support = "Please contact your vendor for support.\n";
    struct Case
    {
        const char* what;
        QStringList arguments;
        const char* failStage;
        int exitCode;
        QByteArray errorText; // expected in the error output
    };
    const QList<Case> cases = {
        {"the core's own option", {QStringLiteral("--version")}, "", 0, QByteArray()},
        {"the core's own option after the service's", {QStringLiteral("--serve"), QStringLiteral("--help")}, "", 0,
         QByteArray()},
        {"a standard exception while the window is built", {}, "1", kFailureExit,
         "Cannot initialize: start-up stage 1 failed\n" + support},
        {"another exception there", {}, "2:other", kFailureExit, "Cannot initialize.\n" + support},
        {"an exception once the window is shown", {QStringLiteral("--serve")}, "3", kFailureExit,
         "Unknown Error: An unrecoverable error has occurred. Please contact your vendor for support."},
    };
    for (const Case& c : cases) {
        ServiceProcess child(QStringLiteral("startup"));
        child.setListeningPort(ServiceProcess::freePort());
        if (*c.failStage)
            child.setEnv(QStringLiteral("ZAN_CORE_FAIL_STAGE"), QString::fromLatin1(c.failStage));
        child.start(c.arguments);
        int code = -1;
        ASSERT_TRUE(child.waitForExit(code)) << c.what;
        EXPECT_EQ(code, c.exitCode) << c.what << "\n" << child.log().toStdString();
        EXPECT_TRUE(child.log().contains(c.errorText)) << c.what << "\n" << child.log().toStdString();
        if (c.exitCode == 0) {
            // Handled by the core alone: no window, no service.
            EXPECT_FALSE(child.output().isEmpty()) << c.what;
            EXPECT_FALSE(child.log().contains("startListening")) << c.what;
            EXPECT_FALSE(child.log().contains("connectSlotsByName")) << c.what;
        }
    }
}
