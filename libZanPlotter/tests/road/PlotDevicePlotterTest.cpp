#include "RoadFixture.h"

#include "ConnectorImpl.h"
#include "Device/Plotter/PlotDevicePlotter.h"
#include "Device/Plotter/PlotJobPlotter.h"
#include "PlotJobQueue.h"
#include "Preprocess/PlotGraphPreprocessor.h"
#include "Device/Plotter/PlotPort/PlotPort.h"
#include "PlotUtils.h"
#include "ZanCoreApplication.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <QThread>

#include <stdexcept>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace RoadTest;

namespace {

// Records every call; fails or throws where told to.
struct PortScript
{
    int failWriteInProgram = -1; // that program's second block is written short
    int throwInProgram = -1;     // that program's first write throws
    bool failOpen = false;
    QStringList calls;
    QList<QByteArray> programs;
};

class ScriptedPort : public PlotPort
{
public:
    explicit ScriptedPort(PortScript& script) : m_script(script) {}
    ~ScriptedPort() override { m_script.calls << QStringLiteral("delete"); }

    bool open() override
    {
        m_script.calls << QStringLiteral("open");
        return !m_script.failOpen;
    }
    bool beginProgram() override
    {
        m_script.calls << QStringLiteral("begin");
        m_script.programs << QByteArray();
        m_blocks = 0;
        return true;
    }
    void endProgram() override { m_script.calls << QStringLiteral("end"); }
    bool finishProgram() override
    {
        m_script.calls << QStringLiteral("finish");
        return true;
    }
    void abortProgram() override { m_script.calls << QStringLiteral("abort"); }
    qint64 write(const char* data, qint64 offset, qint64 length) override
    {
        const int program = m_script.programs.size() - 1;
        if (program == m_script.throwInProgram)
            throw std::runtime_error("cable pulled");
        if (program == m_script.failWriteInProgram && ++m_blocks == 2) {
            m_error = QStringLiteral("short write");
            return length / 2;
        }
        m_script.programs.last().append(data + offset, int(length));
        return length;
    }
    void close() override { m_script.calls << QStringLiteral("close"); }
    QString lastError() override { return m_error.isEmpty() ? QStringLiteral("refused") : m_error; }

private:
    PortScript& m_script;
    QString m_error;
    int m_blocks = 0;
};

class ScriptedPlotter : public PlotDevicePlotter
{
public:
    ScriptedPlotter(const PlotDeviceInfo& info, const PlotterModel& model, const PlotterConfig& config,
                    PortScript& script)
        : PlotDevicePlotter(info, boost::shared_ptr<PlotJobQueue>(new PlotJobQueue), model, config), m_script(script)
    {
    }
    PlotPort* createPlotPort(const PlotJobPlotter*, const PlotterConfig&, const QString&) override
    {
        return new ScriptedPort(m_script);
    }

private:
    PortScript& m_script;
};

// A port that cannot even be made.
class BrokenPlotter : public PlotDevicePlotter
{
public:
    using PlotDevicePlotter::PlotDevicePlotter;
    PlotPort* createPlotPort(const PlotJobPlotter*, const PlotterConfig&, const QString&) override
    {
        throw std::runtime_error("no such line");
    }
};

// One path through the points, drawn with the first pen.
ObjectInfo polylineObject(const QList<QPointF>& points)
{
    PathInfo path;
    path.tool = QStringLiteral("pen1");
    PathSegmentInfo move;
    move.points << points.first();
    PathSegmentInfo line;
    line.type = PathSegmentInfo::Line;
    line.points = points.mid(1);
    path.segments << move << line;
    path.computeBounds();
    ObjectInfo object;
    object.paths << path;
    return object;
}

class DeviceRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine());
        bool found = false;
        m_config = manager()->getPlotterConfig(Plotters::Sheet, found);
        ASSERT_TRUE(found);
        m_model = manager()->getPlotterModel(m_config.brand, m_config.model, found);
        ASSERT_TRUE(found);
        QString error;
        m_info = manager()->createDeviceInfo(m_config, m_model, error);
    }

    // Three sheets of several blocks each.
    PlotJobInfo threeSheets()
    {
        PlotJobInfo info;
        info.name = QStringLiteral("three");
        info.deviceType = PlotDevicePlotterType;
        info.plotterName = Plotters::Sheet;
        info.paper = sheetPaperA0();
        info.fitMode = PlotJobInfo::FitNone;
        info.mergeSmallCanvases = false;
        for (int i = 0; i < 3; ++i) {
            CanvasInfo canvas;
            canvas.size = GeoPoint2D(100.0, 80.0);
            QList<QPointF> points{QPointF(1, 1)};
            for (int p = 0; p < 400; ++p)
                points << QPointF(1 + p * 0.2, (p % 2) ? 70.0 : 2.0 + i);
            canvas.objects << polylineObject(points);
            info.canvases << canvas;
        }
        return info;
    }

    PlotJobStatus runJob(PortScript& script, const PlotJobInfo& info, QString* error = nullptr)
    {
        boost::shared_ptr<ScriptedPlotter> device(new ScriptedPlotter(m_info, m_model, m_config, script));
        PlotJobImplPtr job(new PlotJobPlotter(info, PlotClientInfo(), device, QString()));
        device->enqueue(job);
        EXPECT_TRUE(waitDone(job));
        EXPECT_TRUE(waitWorkerGone(*device));
        if (error)
            *error = job->errorMessage();
        return job->status();
    }

    // Cancels the job while its graph is still prepared, after 300 ms: it
    // ends within a second, cancelled, having sent nothing.
    void cancelWhilePreparing(const PlotJobInfo& info)
    {
        PortScript script;
        boost::shared_ptr<ScriptedPlotter> device(new ScriptedPlotter(m_info, m_model, m_config, script));
        PlotJobImplPtr job(new PlotJobPlotter(info, PlotClientInfo(), device, QString()));
        device->enqueue(job);
        ASSERT_TRUE(ZanTest::waitFor([&job] { return job->status() == PlotJobProcessing; }));
        QThread::msleep(300);
        EXPECT_LT(job->progress(), PlotDevicePlotter::kPreparedProgress); // still preparing
        QElapsedTimer sinceCancel;
        sinceCancel.start();
        job->cancel();
        ASSERT_TRUE(waitDone(job));
        EXPECT_LT(sinceCancel.elapsed(), 1000);
        EXPECT_EQ(job->status(), PlotJobCancelled);
        EXPECT_TRUE(script.calls.isEmpty());
        EXPECT_TRUE(waitWorkerGone(*device));
    }

    // A job is done before its worker lets go of it. Were the worker the
    // last to hold the device, it would destroy the device, and with it the
    // queue, on the queue's own thread, after the test (and, run alone in
    // its process, the application) had ended: "QThread: Destroyed while
    // thread is still running".
    static bool waitWorkerGone(const PlotDevice& device)
    {
        const boost::shared_ptr<const PlotJobQueue> queue = device.jobQueue();
        return queue && ZanTest::waitFor([&queue] { return !queue->isRunning(); });
    }

    PlotterConfig m_config;
    PlotterModel m_model;
    PlotDeviceInfo m_info;
};

} // namespace

TEST_F(DeviceRun, ProgramsGoOutWholeInBlocks)
{
    PortScript script;
    EXPECT_EQ(runJob(script, threeSheets()), PlotJobFinished);
    EXPECT_EQ(script.calls, (QStringList{"open", "begin", "finish", "begin", "finish", "begin", "finish", "close",
                                         "close", "delete"}));
    ASSERT_EQ(script.programs.size(), 3);
    EXPECT_GT(script.programs.at(0).size(), 2 * PlotDevicePlotter::kMaxBlockSize);
}

TEST_F(DeviceRun, AfterAShortWriteNothingMoreIsSent)
{
    PortScript script;
    script.failWriteInProgram = 0;
    QString error;
    EXPECT_EQ(runJob(script, threeSheets(), &error), PlotJobError);
    EXPECT_EQ(error, QStringLiteral("short write"));
    EXPECT_EQ(script.calls, (QStringList{"open", "begin", "abort", "close", "close", "delete"}));
    EXPECT_EQ(script.programs.first().size(), PlotDevicePlotter::kMaxBlockSize);
}

TEST_F(DeviceRun, PortFailuresAndExceptionsEndTheJob)
{
    PortScript refused;
    refused.failOpen = true;
    QString error;
    EXPECT_EQ(runJob(refused, threeSheets(), &error), PlotJobError);
    EXPECT_EQ(error, QStringLiteral("refused"));
    EXPECT_EQ(refused.calls, (QStringList{"open", "close", "close", "delete"}));

    PortScript pulled;
    pulled.throwInProgram = 1;
    EXPECT_EQ(runJob(pulled, threeSheets(), &error), PlotJobError);
    EXPECT_EQ(error, QStringLiteral("Plot Port Exception"));
    EXPECT_EQ(pulled.calls, (QStringList{"open", "begin", "finish", "begin", "close", "delete"}));
}

TEST_F(DeviceRun, AnExceptionBeforeThePortExistsFailsTheJobWithAText)
{
    boost::shared_ptr<BrokenPlotter> device(
        new BrokenPlotter(m_info, boost::shared_ptr<PlotJobQueue>(new PlotJobQueue), m_model, m_config));
    PlotJobImplPtr job(new PlotJobPlotter(threeSheets(), PlotClientInfo(), device, QString()));
    PlotJobImplPtr next(new PlotJobPlotter(threeSheets(), PlotClientInfo(), device, QString()));
    device->enqueue(job);
    device->enqueue(next);
    ASSERT_TRUE(waitDone(next));
    EXPECT_TRUE(waitWorkerGone(*device));
    EXPECT_EQ(job->status(), PlotJobError);
    EXPECT_EQ(job->errorMessage(), QStringLiteral("Cannot Create Plot Port"));
    // The queue goes on with the next job.
    EXPECT_EQ(next->status(), PlotJobError);
}

// One canvas of that size, partitioned with part marks; each object a
// zigzag across the whole canvas.
PlotJobInfo partitionedJob(const PlotPaperInfo& paper, double length, double width, int objects, int points)
{
    PlotJobInfo info;
    info.name = QStringLiteral("partitioned");
    info.deviceType = PlotDevicePlotterType;
    info.plotterName = Plotters::Sheet;
    info.paper = paper;
    info.fitMode = PlotJobInfo::FitPartition;
    info.addPartMarks = true;
    info.mergeSmallCanvases = false;
    CanvasInfo canvas;
    canvas.size = GeoPoint2D(length, width);
    for (int o = 0; o < objects; ++o) {
        QList<QPointF> zigzag{QPointF(0, 0)};
        for (int p = 1; p < points; ++p)
            zigzag << QPointF(length * p / (points - 1), (p + o) % 2 ? width : 0.0);
        canvas.objects << polylineObject(zigzag);
    }
    info.canvases << canvas;
    return info;
}

TEST_F(DeviceRun, PartitionsAreBoundedAndStopWhenCancelled)
{
    m_model.frameSize = -1.0; // no frame limit: the paper decides

    // Marks every 10 cm along a canvas of the largest length the engine
    // takes, on 51 strips of the roll: ten million objects. Refused at once.
    PortScript huge;
    QString error;
    EXPECT_EQ(runJob(huge, partitionedJob(rollPaper180(), 1e6, 9000, 1, 2), &error), PlotJobError);
    EXPECT_EQ(error, QStringLiteral("The job is too large to partition: preparing the job would make more than "
                                    "5000000 points, texts and objects, part marks included."));
    EXPECT_TRUE(huge.calls.isEmpty());

    // A marker cut into six sheets plots, one program a sheet.
    PortScript marker;
    EXPECT_EQ(runJob(marker, partitionedJob(paper(100, 100, 0, 0, 0, 0), 300, 200, 40, 200)), PlotJobFinished);
    EXPECT_EQ(marker.programs.size(), 6);

    // 1,000 sheets of 300 objects that each cross every sheet: seconds of
    // clipping, left within a second of the cancel.
    cancelWhilePreparing(partitionedJob(paper(100, 100, 0, 0, 0, 0), 10000, 1000, 300, 400));
}

// One canvas on a roll; images become dashed outlines as on every model
// but the inkjet printer's.
PlotJobInfo preparedJob(const QString& name, const GeoPoint2D& size, const QList<ObjectInfo>& objects)
{
    PlotJobInfo info;
    info.name = name;
    info.deviceType = PlotDevicePlotterType;
    info.plotterName = Plotters::Sheet;
    info.paper = rollPaper180();
    info.fitMode = PlotJobInfo::FitNone;
    info.convertImagesToPaths = true;
    info.mergeSmallCanvases = false;
    CanvasInfo canvas;
    canvas.size = size;
    canvas.objects = objects;
    info.canvases << canvas;
    return info;
}

// An image whose outline runs through the points and back to the first.
ObjectInfo imageObject(const QList<QPointF>& outline, const QImage& bitmap = QImage())
{
    ImageInfo image;
    image.image = bitmap;
    image.outline = polylineObject(outline).paths.first();
    PathSegmentInfo close;
    close.type = PathSegmentInfo::Close;
    image.outline.segments << close;
    ObjectInfo object;
    object.images << image;
    return object;
}

TextInfo label(const QString& text, double x, double y, const QString& path = QString())
{
    TextInfo t;
    t.text = text;
    t.x = x;
    t.y = y;
    t.fontSize = 12;
    t.tool = QStringLiteral("pen1");
    t.path = path;
    return t;
}

// The most memory the process has held, in kB.
qint64 peakMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// Jobs of a few kilobytes that would make gigabytes of dashes or glyph
// strokes are refused at once, before anything is made, with what is too
// large; nothing reaches the plotter.
TEST_F(DeviceRun, PreparationPastTheBoundFailsAtOnce)
{
    const double far = 1e6; // cm: the largest coordinate the engine takes
    ObjectInfo outlines;
    for (int i = 0; i < 4; ++i)
        outlines.images << imageObject({{-far, -far}, {far, -far}, {far, far}, {-far, far}}).images;
    ObjectInfo longText;
    longText.texts << label(QString(4000000, QLatin1Char('E')), 50, 50);
    struct Case
    {
        const char* what;
        PlotJobInfo job;
        QString error;
    };
    const Case cases[] = {
        {"four empty images of 20 km", preparedJob(QStringLiteral("outlines"), GeoPoint2D(100, 100), {outlines}),
         QStringLiteral("The job's images are too large to turn into outlines: preparing the job would make more "
                        "than 5000000 points, texts and objects.")},
        {"a text of four million letters", preparedJob(QStringLiteral("long text"), GeoPoint2D(100, 100), {longText}),
         QStringLiteral("The job's texts are too large to turn into paths: preparing the job would make more than "
                        "5000000 points, texts and objects.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 peakBefore = peakMemoryKb();
        QElapsedTimer timer;
        timer.start();
        PortScript script;
        QString error;
        EXPECT_EQ(runJob(script, c.job, &error), PlotJobError);
        EXPECT_LT(timer.elapsed(), 1000);
        EXPECT_LT(peakMemoryKb() - peakBefore, 200 * 1024);
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(script.calls.isEmpty());
    }
}

// A real image of 20 x 10 cm with its label plots as it always has: the
// dashes of its outline and the strokes of its label, each drawn once.
TEST_F(DeviceRun, AnImageWithItsLabelPlots)
{
    QImage bitmap(200, 100, QImage::Format_RGB32);
    bitmap.fill(Qt::darkGray);
    ObjectInfo piece = imageObject({{5, 5}, {25, 5}, {25, 15}, {5, 15}}, bitmap);
    piece.texts << label(QStringLiteral("Front 38"), 15, 18);
    const PlotJobInfo job = preparedJob(QStringLiteral("image"), GeoPoint2D(30, 20), {piece});

    PlotGraphInfo graph;
    graph.canvases = job.canvases;
    PlotGraphPreprocessor preprocessor(PlotDevicePlotter::preprocessSettings(job));
    const GeoPoint2D area = PlotDevicePlotter::plotArea(job.paper, m_model.frameSize);
    const PlotGraphInfo prepared = preprocessor.preprocess(graph, area);
    ASSERT_EQ(prepared.canvases.size(), 1);
    const ObjectInfo& drawn = prepared.canvases.first().objects.first();
    ASSERT_EQ(drawn.paths.size(), 2); // the label, then the outline
    EXPECT_TRUE(drawn.images.isEmpty());
    EXPECT_TRUE(drawn.texts.isEmpty());
    int moves = 0;
    for (const PathInfo& path : drawn.paths)
        for (const PathSegmentInfo& seg : path.segments)
            moves += seg.type == PathSegmentInfo::Move;
    EXPECT_EQ(drawn.paths.last().segments.size(), 2 * 47); // a dash every 1.3 cm of 60

    PortScript script;
    EXPECT_EQ(runJob(script, job), PlotJobFinished);
    ASSERT_EQ(script.programs.size(), 1);
    EXPECT_EQ(script.programs.first().count("PD"), moves) << script.programs.first().right(200).constData();
}

// A cancel takes effect within a second while texts or outlines are made,
// though one object holds them all.
TEST_F(DeviceRun, ACancelStopsTextsAndOutlinesAsTheyAreMade)
{
    // 2,000 labels along a path of 50,000 points: each laid along it anew.
    QList<QPointF> seam;
    for (int i = 0; i < 50000; ++i)
        seam << QPointF(i * 0.01, (i % 2) * 0.01);
    ObjectInfo labelled = polylineObject(seam);
    labelled.paths.first().id = QStringLiteral("seam");
    for (int i = 0; i < 2000; ++i)
        labelled.texts << label(QStringLiteral("AB"), 0, 0, QStringLiteral("seam"));
    // An outline of 100,000 corners, 0.3 cm apart: each dash turns a corner,
    // searched for along the outline.
    QList<QPointF> saw;
    for (int i = 0; i < 100000; ++i)
        saw << QPointF(i * 0.3, (i % 2) * 0.5);
    struct Case
    {
        const char* what;
        PlotJobInfo job;
    };
    const Case cases[] = {
        {"labels laid along a path", preparedJob(QStringLiteral("labels"), GeoPoint2D(500, 10), {labelled})},
        {"an outline of many corners", preparedJob(QStringLiteral("saw"), GeoPoint2D(30000, 10), {imageObject(saw)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cancelWhilePreparing(c.job);
    }
}

TEST_F(DeviceRun, PlotAreaOfSheetsAndRolls)
{
    struct Case { PlotPaperInfo paper; double frame; double x; double y; };
    const Case cases[] = {
        {paper(100, 50, 1, 1, 1, 1), 80, 78, 48},
        {paper(100, 50, 1, 1, 1, 1), 0, 98, 48},
        {paper(-1, 50, 3, 1, 3, 1), 0, -1, 48},
        {paper(-1, 50, 3, 1, 3, 1), 120, 120, 48},
        {paper(-1, 10, 0, 5, 0, 5), -1, -1, 0},
    };
    for (const Case& c : cases) {
        const GeoPoint2D area = PlotDevicePlotter::plotArea(c.paper, c.frame);
        EXPECT_DOUBLE_EQ(area.x(), c.x);
        EXPECT_DOUBLE_EQ(area.y(), c.y);
    }
}

namespace {

class RecordingConnector : public ConnectorImpl
{
public:
    bool putPlotterJob(const QString& key, const QString& plotterId, const QString& fileName,
                       const QByteArray& programText, const QString& length) override
    {
        calls << QStringList{key, plotterId, fileName, QString::fromLatin1(programText), length};
        return true;
    }
    QList<QStringList> calls;
};

// The shared plotters' folder below the application's data, made when missing.
QDir sharedFolder()
{
    QDir shared(ZanCoreApplication::instance()->appDataLocation());
    shared.cdUp();
    shared.mkpath(QStringLiteral("ZAN Plotter/remote"));
    shared.cd(QStringLiteral("ZAN Plotter/remote"));
    return shared;
}

bool writeShareMap(const QByteArray& text)
{
    const QString mapPath = PlotUtils::sharePlotterMapPath();
    QDir().mkpath(QFileInfo(mapPath).absolutePath());
    QSaveFile map(mapPath);
    return map.open(QIODevice::WriteOnly) && map.write(text) == text.size() && map.commit();
}

} // namespace

TEST_F(DeviceRun, SharedPlotterHandsEachProgramToTheShareService)
{
    const QDir shared = sharedFolder();
    ASSERT_TRUE(writeShareMap("\"Other\"::\"id-0\"::\"" + Plotters::Sheet.toUtf8() + "\"::\"id-7\"::"));
    RecordingConnector connector;
    ConnectorImpl::setInstance(&connector);
    setShareProgram(true);
    m_config.pltFileDirectory = shared.path();

    PlotJobInfo info = threeSheets();
    info.name = QStringLiteral("front::order42::x");
    PortScript script;
    EXPECT_EQ(runJob(script, info), PlotJobFinished);
    ASSERT_EQ(connector.calls.size(), 3);
    const QStringList& first = connector.calls.first();
    EXPECT_EQ(first.at(0), QStringLiteral("order42x"));
    EXPECT_EQ(first.at(1), QStringLiteral("\"id-7\""));
    EXPECT_EQ(first.at(2), QString::fromLatin1(QByteArray("front::-").toBase64()) + QStringLiteral(".plt"));
    EXPECT_EQ(QByteArray::fromBase64(first.at(3).toLatin1()), script.programs.first());
    EXPECT_EQ(first.at(4), QStringLiteral("100"));

    // Not the shared folder: a plotter of this workstation, nothing handed over.
    m_config.pltFileDirectory = shared.path() + QStringLiteral("/other");
    connector.calls.clear();
    PortScript local;
    EXPECT_EQ(runJob(local, info), PlotJobFinished);
    EXPECT_TRUE(connector.calls.isEmpty());

    // Without the remote folder its parent is no shared folder either.
    QDir configFolder(shared);
    ASSERT_TRUE(configFolder.cdUp());
    const QString parked = configFolder.filePath(QStringLiteral("remote-parked"));
    ASSERT_TRUE(QDir().rename(shared.path(), parked));
    m_config.pltFileDirectory = configFolder.path();
    PortScript missing;
    EXPECT_EQ(runJob(missing, info), PlotJobFinished);
    EXPECT_TRUE(connector.calls.isEmpty());
    ASSERT_TRUE(QDir().rename(parked, shared.path()));

    // No connector where one is needed: the job fails, the queue goes on.
    m_config.pltFileDirectory = shared.path();
    ConnectorImpl::setInstance(nullptr);
    PortScript none;
    QString error;
    EXPECT_EQ(runJob(none, info, &error), PlotJobError);
    EXPECT_EQ(error, QStringLiteral("Plot Port Exception"));
    setShareProgram(false);
}

TEST_F(DeviceRun, SharedPlotterIdBelongsToTheWholeName)
{
    // The plotter "Sheet Plotter" beside names that contain it.
    const QByteArray sheet = Plotters::Sheet.toUtf8();
    const QByteArray own = "\"" + sheet + "\"::\"id-7\"::";
    struct Case {
        const char* what;
        QByteArray map;
    };
    const Case cases[] = {
        {"a longer name after it", own + "\"" + sheet + " 10\"::\"id-10\"::"},
        {"a longer name before it", "\"" + sheet + " 10\"::\"id-10\"::" + own},
        {"a name with the separator after it", own + "\"" + sheet + "::x\"::\"id-8\"::"},
        {"a name with the separator before it", "\"Odd::name\"::\"id-8\"::" + own},
        {"a shorter name before it", "Sheet::\"id-1\"::" + own},
    };
    const QDir shared = sharedFolder();
    RecordingConnector connector;
    ConnectorImpl::setInstance(&connector);
    setShareProgram(true);
    m_config.pltFileDirectory = shared.path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(writeShareMap(c.map));
        connector.calls.clear();
        PortScript script;
        EXPECT_EQ(runJob(script, threeSheets()), PlotJobFinished);
        EXPECT_EQ(connector.calls.size(), 3);
        for (const QStringList& call : connector.calls)
            EXPECT_EQ(call.at(1), QStringLiteral("\"id-7\""));
    }
    ConnectorImpl::setInstance(nullptr);
    setShareProgram(false);
}
