/*
 * Supplies what the road tests share: a set of plotters on disk, the engine started with them, and
 * helpers that build job XML, wait for jobs and read the output. The first call of engine() saves
 * the configurations and only then asks for the core, so tests call it before anything else. Jobs
 * are described by small structures that jobXml() turns into text. For comparison,
 * expectedPrograms() takes the same text through reading, preprocessing and generation without a
 * queue or a port.
 */
#include "RoadFixture.h"

#include "Device/Plotter/PlotDevicePlotter.h"
#include "PlotJobInfoParser.h"
#include "Device/Plotter/Generator/PlotProgGen.h"
#include "Device/Plotter/Generator/PlotProgGenSettings.h"
#include "ZanCoreApplication.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSharedPointer>

using namespace ZanSystem;
using namespace ZanSystem::Plot;

namespace RoadTest {

// A sizeX that is not positive means a roll of unlimited length; jobXml() writes it as
// "unlimited". The margins come in the order left, top, right, bottom.
PlotPaperInfo paper(double sizeX, double sizeY, double left, double top, double right, double bottom)
{
    PlotPaperInfo p;
    p.symbol = QStringLiteral("Custom");
    p.sizeX = sizeX;
    p.sizeY = sizeY;
    p.marginLeft = left;
    p.marginTop = top;
    p.marginRight = right;
    p.marginBottom = bottom;
    return p;
}

PlotPaperInfo rollPaper180()
{
    return paper(-1.0, 180.0, 0.0, 1.0, 0.0, 1.0);
}

// These are the A0 measures in centimetres, the unit the other papers here use as well.
PlotPaperInfo sheetPaperA0()
{
    return paper(118.9, 84.1, 1.0, 1.0, 1.0, 1.0);
}

// Two plotters get exactly this sheet, and a third one differs from it by 0.05 in each value, for
// tests of nearly equal papers.
PlotPaperInfo fitSheet()
{
    return paper(150.0, 180.0, 1.0, 1.0, 1.0, 1.0);
}

// Both the configurations and the tests get the folder from here, so they agree on it. "Ghost
// Plotter" becomes plots/ghost-plotter under the sandbox folder.
QString outputDir(const QString& plotter)
{
    QString slug = plotter.toLower();
    slug.replace(QLatin1Char(' '), QLatin1Char('-'));
    return ZanTest::sandboxDir() + QStringLiteral("/plots/") + slug;
}

namespace {

// Each plotter gets a folder of its own, so a test can clear or count one plotter's files without
// touching another's.
PlotterConfig fileConfig(const QString& name, const QString& brand, const QString& model, const PlotPaperInfo& p,
                         bool autoSave = true)
{
    PlotterConfig config;
    config.name = name;
    config.brand = brand;
    config.model = model;
    config.paper = p;
    config.portType = PlotterConfig::PortFile;
    config.directory = outputDir(name);
    config.isAutoSave = autoSave;
    return config;
}

void writeConfigs()
{
    QList<PlotterConfig> configs;
    configs << fileConfig(Plotters::Roll, kGenericBrand, kRollModel, rollPaper180())
            << fileConfig(Plotters::Sheet, kGenericBrand, kSheetModel, sheetPaperA0())
            << fileConfig(Plotters::Graphtec, QStringLiteral("Graphtec"), QStringLiteral("Pen Cutter 130"),
                          paper(-1.0, 130.0, 0.0, 1.0, 0.0, 1.0))
            // The widest roll the model's 16-bit fields take at its resolution.
            << fileConfig(Plotters::Micro, QStringLiteral("Microdynamic"), QStringLiteral("Microdynamic"),
                          paper(-1.0, 166.0, 0.0, 1.0, 0.0, 1.0))
            << fileConfig(Plotters::Asking, kGenericBrand, kRollModel, rollPaper180(), false)
            << fileConfig(Plotters::FitRoll, kGenericBrand, kFitModel, rollPaper180())
            << fileConfig(Plotters::FitSheetA, kGenericBrand, kFitModel, fitSheet())
            << fileConfig(Plotters::FitSheetB, kGenericBrand, kFitModel, fitSheet())
            << fileConfig(Plotters::FitSheetNear, kGenericBrand, kFitModel,
                          paper(150.05, 179.95, 1.05, 0.95, 1.05, 0.95))
            << fileConfig(Plotters::InkjetImages, QStringLiteral("Inkjet"), QStringLiteral("Inkjet Print and cut 160"),
                          rollPaper180());
    // Starts as a file configuration and is then switched to TCP/IP on this same machine; the
    // folder stays set.
    PlotterConfig tcpip = fileConfig(Plotters::TcpIp, kGenericBrand, kRollModel, rollPaper180());
    tcpip.portType = PlotterConfig::PortTcpIp;
    tcpip.tcpip.ip = QStringLiteral("127.0.0.1");
    configs << tcpip;
    // Dropped at start-up: no such model.
    configs << fileConfig(QStringLiteral("Ghost Plotter"), kGenericBrand, QStringLiteral("No Such Model"),
                          rollPaper180());
    // A failed save is reported in whichever test calls engine() first, as this runs only once.
    for (const PlotterConfig& config : configs)
        EXPECT_TRUE(PlotterConfig::save(config)) << config.name.toStdString();
}

} // namespace

VantrelImpl* engine()
{
    // A static local is initialised once, so the configurations are written a single time, before
    // the core is first asked for here. A failed cast is remembered too: every later call returns
    // null, which is why tests assert engine() first.
    static VantrelImpl* const loaded = []() -> VantrelImpl* {
        writeConfigs();
        Vantrel2* core = Vantrel2::instance();
        VantrelImpl* impl = dynamic_cast<VantrelImpl*>(core);
        // Plot files are what these tests look at.
        if (impl)
            impl->setCapablities(0xFFFFFFFFu);
        return impl;
    }();
    return loaded;
}

PlotDevicePlotterMgr* manager()
{
    // Going through engine() makes sure the configurations are on disk before the manager is used.
    return engine() ? PlotDevicePlotterMgr::instance() : nullptr;
}

QString plotterDevice(const QString& name)
{
    // The name becomes an attribute value, so quotes, angle brackets and ampersands must be
    // escaped.
    return QStringLiteral("<plotter name=\"%1\"/>").arg(name.toHtmlEscaped());
}

// Passing an empty brand and model makes a job that is known only by its plotter's name. All three
// values are filled in by one arg() call, so a percent sign and digit inside a name is not taken
// for a placeholder.
QString networkPlotter(const QString& name, const QString& brand, const QString& model)
{
    return QStringLiteral("<network><plotter name=\"%1\" brand=\"%2\" model=\"%3\"/></network>")
        .arg(name.toHtmlEscaped(), brand.toHtmlEscaped(), model.toHtmlEscaped());
}

// The name is escaped, but job.device goes in as it stands because it is markup already, made by
// plotterDevice() or networkPlotter().
QString jobXml(const Job& job)
{
    // Ten significant digits write 118.9 as "118.9", without the tail of digits that binary
    // fractions bring.
    auto num = [](double v) { return QString::number(v, 'g', 10); };
    const PlotPaperInfo& p = job.paper;
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plotJob>\n <jobHeader name=\"%1\" fitMode=\"%2\">\n")
                      .arg(job.name.toHtmlEscaped(), job.fitMode);
    xml += QStringLiteral("  <paper sizeX=\"%1\" sizeY=\"%2\" marginLeft=\"%3\" marginTop=\"%4\" marginRight=\"%5\" marginBottom=\"%6\"/>\n")
               .arg(p.sizeX > 0.0 ? num(p.sizeX) : QStringLiteral("unlimited"), num(p.sizeY), num(p.marginLeft),
                    num(p.marginTop), num(p.marginRight), num(p.marginBottom));
    xml += QStringLiteral("  <device>%1</device>\n </jobHeader>\n <jobBody>\n").arg(job.device);
    for (const Canvas& canvas : job.canvases) {
        xml += QStringLiteral("  <canvas sizeX=\"%1\" sizeY=\"%2\">\n   <object name=\"piece\">\n")
                   .arg(num(canvas.sizeX), num(canvas.sizeY));
        for (const QString& path : canvas.paths)
            xml += QStringLiteral("    <path tool=\"pen1\">%1</path>\n").arg(path);
        xml += QStringLiteral("   </object>\n  </canvas>\n");
    }
    xml += QStringLiteral(" </jobBody>\n</plotJob>\n");
    return xml;
}

// Draws a line that swings between the lower and upper edge, one unit inside the canvas. For 4
// points on 40 x 30 with phase 0, x runs 1, 13.667, 26.333, 39 and y runs 1, 29, 1.5, 29. An odd
// phase swaps which points are high.
QString zigzag(int points, double sizeX, double sizeY, double phase)
{
    QString data = QStringLiteral("M 1 1 L");
    for (int i = 0; i < points; ++i) {
        // The max keeps a single point from dividing by zero; it then lies at x = 1.
        const double x = 1.0 + (sizeX - 2.0) * i / std::max(1, points - 1);
        // The low points are raised in steps of 0.25 that repeat every seven points, so
        // neighbouring ones differ in height.
        const double y = ((i + int(phase)) % 2) ? sizeY - 1.0 : 1.0 + (i % 7) * 0.25;
        data += QStringLiteral(" %1 %2").arg(x, 0, 'f', 3).arg(y, 0, 'f', 3);
    }
    return data;
}

// Works out the programs a job should produce, to be compared with what its plotter wrote.
// Problems are recorded as test failures, and a job that does not read gives an empty list.
QStringList expectedPrograms(const QString& xml)
{
    QSharedPointer<PlotJobInfo> info(new PlotJobInfo);
    QString error;
    if (!PlotJobInfoParser::parse(xml, info, error)) {
        ADD_FAILURE() << "job does not read: " << error.toStdString();
        return QStringList();
    }
    bool found = false;
    // The job names only its plotter. The saved configuration gives the brand and model, and these
    // lead to the model with its frame size and generator.
    const PlotterConfig config = manager()->getPlotterConfig(info->plotterName, found);
    EXPECT_TRUE(found);
    const PlotterModel model = manager()->getPlotterModel(config.brand, config.model, found);
    EXPECT_TRUE(found);
    PlotGraphInfo graph;
    graph.canvases = info->canvases;
    PlotGraphPreprocessor preprocessor(PlotDevicePlotter::preprocessSettings(*info));
    graph = preprocessor.preprocess(graph, PlotDevicePlotter::plotArea(info->paper, model.frameSize));
    PlotProgGenSettings settings;
    settings.config = config;
    settings.model = model;
    settings.plotterPref.plotterName = info->plotterName;
    // The paper is the job's own, not the one in the plotter's configuration.
    settings.paper = info->paper;
    PlotProgGen* generator = PlotProgGen::getGenerator(model.generator);
    EXPECT_TRUE(generator);
    // Without a generator the list stays empty, so the failure above is reported instead of a
    // crash.
    const QStringList programs = generator ? generator->generatePrograms(graph, settings, error) : QStringList();
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return programs;
}

QStringList fileNames(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Missing and empty files look the same here: both give an empty array.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void clearOutput(const QString& plotter)
{
    QDir dir(outputDir(plotter));
    dir.removeRecursively();
    // The folder is made again at once, so a test starts with one that exists and is empty.
    QDir().mkpath(dir.path());
}

// Puts a job at the head of the queue and pauses it, so that jobs added later can be observed
// while waiting. The caller has to resume or cancel it, and must expect null if no attempt
// succeeds.
AbstractPlotJobPtr holdQueue(const QString& xml)
{
    constexpr int kTries = 50;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        QString error;
        const AbstractPlotJobPtr head = Vantrel2::instance()->addPlotJob(xml, PlotClientInfo(), error);
        // A refusal does not depend on timing, so it is not tried again.
        if (!head) {
            ADD_FAILURE() << error.toStdString();
            return head;
        }
        head->pause();
        // The job may finish before pause() takes effect. It is then left to end, and a new one is
        // tried, up to 50 times; each that got away has produced its output.
        if (head->status() == PlotJobPaused)
            return head;
        waitDone(head);
    }
    return AbstractPlotJobPtr();
}

bool waitDone(const AbstractPlotJobPtr& job, int timeoutMs)
{
    // A null job and a timeout both give false.
    return job && ZanTest::waitFor([&job] { return job->isDone(); }, timeoutMs);
}

// A 40 x 20 PNG at 300 dpi (11811 dots a metre), grey from left to right after
// `blackColumns` black columns.
static QString pngBase64(int blackColumns)
{
    QImage image(40, 20, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        // The grey is six times the column, at most 39 * 6 = 234, so it stays within a byte.
        // Column 0 is black even when blackColumns is 0.
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, x < blackColumns ? qRgb(0, 0, 0) : qRgb(x * 6, x * 6, x * 6));
    }
    image.setDotsPerMeterX(11811);
    image.setDotsPerMeterY(11811);
    QByteArray png;
    // The buffer writes straight into png, which is therefore complete once save() returns.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    return QString::fromLatin1(png.toBase64());
}

// One canvas whose one object holds a path and the image beside it
// (objects of an image alone are dropped by the reader).
QString imageJobXml(const QString& plotter, int blackColumns)
{
    // The image is placed by its four corners, inside the 40 x 30 canvas. Device markup and image
    // data are filled in by one arg() call.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plotJob>\n"
                          " <jobHeader name=\"print\" fitMode=\"none\">\n"
                          "  <paper sizeX=\"unlimited\" sizeY=\"180\" marginLeft=\"0\" marginTop=\"0.5\""
                          " marginRight=\"0\" marginBottom=\"0.5\"/>\n"
                          "  <device>%1</device>\n </jobHeader>\n <jobBody>\n"
                          "  <canvas sizeX=\"40\" sizeY=\"30\">\n   <object name=\"piece\">\n"
                          "    <path tool=\"pen1\">M 2 2 L 30 2 30 20</path>\n"
                          "    <image bottom_left=\"10 10\" bottom_right=\"13.3 10\" top_right=\"13.3 11.7\""
                          " top_left=\"10 11.7\" image_data=\"%2\"/>\n"
                          "   </object>\n  </canvas>\n </jobBody>\n</plotJob>\n")
        .arg(plotterDevice(plotter), pngBase64(blackColumns));
}

} // namespace RoadTest
