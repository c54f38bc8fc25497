/*
 * Runs one plotter's jobs on the queue's thread, from canvases to bytes on a port. process()
 * prepares the graph, lets the model's generator turn it into programs, creates a port and hands
 * both to runOnPort, which sends the programs one after another in blocks. Cancellation is polled
 * between the stages, between programs and before each block, and takes precedence over an error
 * found at the same time. The configuration is shared with other threads and guarded by
 * m_configMutex; a job works on a copy.
 */
#include "PlotDevicePlotter.h"

#include "ConnectorImpl.h"
#include "Preprocess/PlotGraphPreprocessor.h"
#include "PlotJobPlotter.h"
#include "PlotLogger.h"
#include "Device/Plotter/PlotPort/PlotPort.h"
#include "Device/Plotter/PlotPort/PlotPortFile.h"
#include "Device/Plotter/PlotPort/PlotPortSerialFactory.h"
#include "Device/Plotter/PlotPort/USB/PlotPortHalvernUSB.h"
#include "Device/Plotter/Generator/PlotProgGen.h"
#include "Device/Plotter/Generator/PlotProgGenSettings.h"
#include "PlotTr.h"
#include "PlotUtils.h"
#include "ZanErrors.h"
#include "ZanCoreApplication.h"

#include <QDebug>
#include <QDir>

#include <algorithm>

namespace ZanSystem {
namespace Plot {

namespace {

const char* const kContext = "ZanSystem::Plot::PlotDevicePlotter";
const QString kInkjetPrinterIPorter = QStringLiteral("Inkjet Printer_i");
const QString kMicrodynamicModel = QStringLiteral("Microdynamic");
const QString kNameTailMark = QStringLiteral("::");
const QString kNameBaseMark = QStringLiteral("::-");
// Font metrics of the system fonts per cm, for texts that stay texts.
constexpr double kFontUnitsPerCm = 38.7;

const PlotTr tr(kContext);

} // namespace

PlotGraphPreprocessor::Settings PlotDevicePlotter::preprocessSettings(const PlotJobInfo& info)
{
    PlotGraphPreprocessor::Settings settings;
    settings.fitMode = info.fitMode;
    settings.completeBackToStart = true;
    settings.breakPathTexts = false;
    settings.breakMultiLineTexts = false;
    settings.clipPaths = true;
    settings.convertTextsToPaths = true;
    settings.convertImagesToPaths = info.convertImagesToPaths;
    settings.mergeSmallCanvases = info.mergeSmallCanvases;
    settings.horzPartMarks = info.addPartMarks;
    // Vertical marks need a sheet with a length; a roll has sizeX of 0 or less and gets the
    // horizontal ones at most.
    settings.vertPartMarks = info.addPartMarks && info.paper.sizeX > 0.0;
    settings.pixelsPerCm = kFontUnitsPerCm;
    settings.isInkjetModel = info.isInkjetModel;
    settings.plotterName = info.plotterName;
    return settings;
}

PlotDevicePlotter::PlotDevicePlotter(const PlotDeviceInfo& info, boost::shared_ptr<PlotJobQueue> queue,
                                     const PlotterModel& model, const PlotterConfig& config)
    : PlotDevice(info, std::move(queue)), m_model(model), m_config(config)
{
}

void PlotDevicePlotter::setConfig(const PlotterConfig& config)
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    m_config = config;
}

PlotterConfig PlotDevicePlotter::config() const
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    return m_config;
}

void PlotDevicePlotter::setAutoSave(bool autoSave, const QString& directory)
{
    // Both fields change under one lock, so config() can't return the new flag with the old
    // directory.
    std::lock_guard<std::mutex> lock(m_configMutex);
    m_config.isAutoSave = autoSave;
    m_config.directory = directory;
}

GeoPoint2D PlotDevicePlotter::plotArea(const PlotPaperInfo& paper, double frameSize)
{
    // A sheet of 100 with a frame size of 60 and side margins of 1 gives 58. A roll with a frame
    // size uses that size without taking off margins, and a roll without one keeps -1.
    double x = -1.0;
    if (paper.sizeX > 0.0)
        x = (frameSize > 0.0 ? std::min(frameSize, paper.sizeX) : paper.sizeX) - paper.marginLeft - paper.marginRight;
    else if (frameSize > 0.0)
        x = frameSize;
    const double y = paper.sizeY - paper.marginTop - paper.marginBottom;
    return GeoPoint2D(x, y);
}

PlotPort* PlotDevicePlotter::createPlotPort(const PlotJobPlotter* job, const PlotterConfig& config,
                                            const QString& porter)
{
    // A cancelled job stops a port's wait for the plotter as well.
    std::function<bool()> stopRequested;
    // The lambda holds the bare job pointer, so the port must not outlive the job; process()
    // destroys the port before it lets go of its own job pointer. Without a job the function stays
    // empty.
    if (job)
        stopRequested = [job] { return job->isCancelRequested(); };
    switch (config.portType) {
    case PlotterConfig::PortSerial: {
        PlotPort* port = createSerialPlotPort(porter, config.serial, m_model.manualFeedSheet, config.name,
                                              stopRequested, config.preference);
        if (!port)
            PlotLogger::logErr(QStringLiteral("no serial plot port for the porter:") + porter);
        return port;
    }
    case PlotterConfig::PortFile: {
        const QString extension =
            config.model == kMicrodynamicModel ? QStringLiteral("std") : QStringLiteral("plt");
        // An empty path leaves the port with the directory and the job name to work from.
        return new PlotPortFile(job ? job->plotFilePath() : QString(), config.directory,
                                job ? job->jobInfo().name : QString(), extension);
    }
    case PlotterConfig::PortUsb: {
        auto* port = new PlotPortHalvernUSB(config.preference, config.usbinfo);
        port->setCancelCheck(stopRequested);
        return port;
    }
    default:
        PlotLogger::logErr(QStringLiteral("unknown plot port type"));
        return nullptr;
    }
}

void PlotDevicePlotter::destroyPlotPort(PlotPort* port)
{
    if (!port)
        return;
    // runOnPort has normally closed the port already, so close() must bear a second call. An
    // exception from it is swallowed so that the delete below is still reached.
    try {
        port->close();
    } catch (...) {
        PlotLogger::logErr(QStringLiteral("exception while destroying plot port"));
    }
    delete port;
}

PlotJobStatus PlotDevicePlotter::process(PlotJobImplPtr jobPtr)
{
    // The stages run from cheap to costly: generator and paper are checked first, the port is
    // created last, so a job that fails in preparation never touches the plotter.
    if (!jobPtr)
        return PlotJobError;
    PlotJobImpl& job = *jobPtr;
    const auto* plotterJob = dynamic_cast<const PlotJobPlotter*>(&job);
    // One copy serves the whole run, for the generator as well as the port, so a change made
    // meanwhile can't mix two configurations in one job. A job of another type falls back to the
    // device's current settings.
    const PlotterConfig config = plotterJob ? plotterJob->config() : this->config();
    const PlotJobInfo& info = job.jobInfo();

    QStringList programs;
    // Nothing may leave the queue's thread: a failure while the graph is
    // prepared fails the job with its reason.
    try {
        PlotProgGen* generator = PlotProgGen::getGeneratorOrDefault(m_model.generator);
        if (!generator) {
            job.setErrorMessage(QStringLiteral("No plot program generator"));
            return PlotJobError;
        }
        // Only the width is tested below, because a length of -1 is a valid result for a roll.
        const GeoPoint2D area = plotArea(info.paper, m_model.frameSize);
        if (area.y() <= 0.0) {
            job.setErrorMessage(tr("Margin Bottom or Top Too Large"));
            return PlotJobError;
        }
        // A long job gives the device back as soon as it is cancelled.
        const PlotStopRequest stop = [&job] { return job.isCancelRequested(); };
        PlotGraphInfo graph;
        {
            // The inner scope frees the source graph and the preprocessor before the programs,
            // which can be large, are generated.
            PlotGraphInfo source;
            source.canvases = info.canvases;
            PlotGraphPreprocessor::Settings preprocess = preprocessSettings(info);
            preprocess.stopRequested = stop;
            PlotGraphPreprocessor preprocessor(preprocess);
            graph = preprocessor.preprocess(source, area);
            // An error reported after a cancel request is ignored here, so the check below can
            // return Cancelled instead of a failure.
            if (!preprocessor.errorString().isEmpty() && !job.isCancelRequested()) {
                job.setErrorMessage(preprocessor.errorString());
                return PlotJobError;
            }
        }
        if (job.isCancelRequested())
            return PlotJobCancelled;
        job.setProgress(kPreparedProgress);

        PlotProgGenSettings settings;
        settings.config = config;
        settings.model = m_model;
        settings.plotterPref.plotterName = info.plotterName;
        settings.plotterPref.stopRequested = stop;
        settings.paper = info.paper;
        QString error;
        programs = generator->generatePrograms(graph, settings, error);
        // Asked before the error text, since a generator stopped halfway may report its stop as an
        // error.
        if (job.isCancelRequested())
            return PlotJobCancelled;
        if (!error.isEmpty()) {
            job.setErrorMessage(tr("Plot program generation error:%1").arg(error));
            return PlotJobError;
        }
    } catch (...) {
        job.setErrorMessage(tr("Plot program generation error:%1").arg(PlotTr::exceptionText()));
        return PlotJobError;
    }

    PlotPort* port = nullptr;
    try {
        // A null port and an exception during creation end in the same message to the user; the
        // log tells them apart.
        port = createPlotPort(dynamic_cast<const PlotJobPlotter*>(&job), config, m_model.porter);
    } catch (...) {
        PlotLogger::logErr(QStringLiteral("exception while creating plot port:") + PlotTr::exceptionText());
        port = nullptr;
    }
    if (!port) {
        job.setErrorMessage(tr("Cannot Create Plot Port"));
        return PlotJobError;
    }

    // Only the share hand-over uses it; a job without canvases has none.
    const double firstCanvasLength = info.canvases.isEmpty() ? 0.0 : info.canvases.first().size.x();
    bool cancelled = false;
    try {
        const PlotJobStatus status = runOnPort(job, port, programs, config, firstCanvasLength);
        destroyPlotPort(port);
        return status;
    } catch (...) {
        // A port that throws while the job is being cancelled counts as cancelled, but the error
        // message is set in both cases.
        cancelled = job.isCancelRequested();
        job.setErrorMessage(tr("Plot Port Exception"));
        PlotLogger::logErr(QStringLiteral("plot port exception:") + PlotTr::exceptionText());
    }
    destroyPlotPort(port);
    return cancelled ? PlotJobCancelled : PlotJobError;
}

PlotJobStatus PlotDevicePlotter::runOnPort(PlotJobImpl& job, PlotPort* port, const QStringList& programs,
                                           const PlotterConfig& config, double firstCanvasLength)
{
    // The port is opened once for the whole job, and each program then goes through beginProgram,
    // sendProgram and finishProgram. The first step that fails ends the job, and the close() after
    // the loop is reached from every break.
    if (!port->open()) {
        job.setErrorMessage(port->lastError());
        port->close();
        return PlotJobError;
    }
    PlotJobStatus status = PlotJobFinished;
    for (const QString& program : programs) {
        if (job.isCancelRequested()) {
            status = PlotJobCancelled;
            break;
        }
        // Binary dialects keep one byte in each character, and Latin-1 maps the codes 0 to 255
        // back to the same bytes. A multi-byte encoding such as UTF-8 would corrupt them.
        const QByteArray data = program.toLatin1();
        // Done before the port takes the program, so the share receives its copy even if the
        // plotter then fails.
        handOverToShare(job, config, data, firstCanvasLength);
        // A port that gave up because the job was cancelled failed nothing.
        if (!port->beginProgram()) {
            status = job.isCancelRequested() ? PlotJobCancelled : PlotJobError;
            if (status == PlotJobError)
                job.setErrorMessage(port->lastError());
            break;
        }
        const SendResult sent = sendProgram(job, port, data);
        // abortProgram is called just for a program that was begun but not sent completely; a
        // failed beginProgram or finishProgram goes straight to close().
        if (sent == SendResult::Cancelled || (sent == SendResult::Failed && job.isCancelRequested())) {
            port->abortProgram();
            status = PlotJobCancelled;
            break;
        }
        if (sent == SendResult::Failed) {
            // What follows a lost block would be drawn wrong: nothing more goes out.
            job.setErrorMessage(port->lastError());
            port->abortProgram();
            status = PlotJobError;
            break;
        }
        if (!port->finishProgram()) {
            status = job.isCancelRequested() ? PlotJobCancelled : PlotJobError;
            if (status == PlotJobError)
                job.setErrorMessage(port->lastError());
            break;
        }
    }
    port->close();
    return status;
}

PlotDevicePlotter::SendResult PlotDevicePlotter::sendProgram(PlotJobImpl& job, PlotPort* port,
                                                             const QByteArray& data)
{
    const int size = data.size();
    int offset = 0;
    // An empty program skips the loop and counts as sent, which also keeps the division by size
    // below from meeting zero.
    while (offset < size) {
        if (job.isCancelRequested())
            return SendResult::Cancelled;
        const int start = offset;
        const int blockSize = port->calcBlockSize(data.constData(), offset, size - offset, kMaxBlockSize);
        // A port that takes nothing would keep this loop going for ever.
        if (blockSize <= 0 || port->write(data.constData(), start, blockSize) != blockSize)
            return SendResult::Failed;
        offset += blockSize;
        // The first 0.2 belongs to the preparation, so 2048 of 4096 bytes give 0.2 + 0.8 * 0.5 =
        // 0.6. The value falls back when the next program starts.
        job.setProgress(kPreparedProgress + (1.0 - kPreparedProgress) * double(std::min(offset, size)) / size);
    }
    return SendResult::Sent;
}

void PlotDevicePlotter::handOverToShare(const PlotJobImpl& job, const PlotterConfig& config, const QByteArray& data,
                                        double firstCanvasLength)
{
    if (!shareProgram())
        return;
    // The copy goes out only if the plotter's configured plot file directory is the share folder
    // itself.
    if (PlotUtils::sharePlotterFolder() != config.pltFileDirectory)
        return;
    ConnectorImpl* connector = ConnectorImpl::instance();
    ZAN_ASSERT(connector);

    const QString name = job.jobInfo().name;
    // The name is split at the first "::". "Jacket::M12" gives the tail "::M12", the base
    // "Jacket::-" and the key "M12". A name without the mark is all tail, so its base is just
    // "::-" and its key the name itself.
    const int i = name.indexOf(kNameTailMark);
    const QString tail = i < 0 ? name : name.mid(i);
    QString base = name;
    base.replace(tail, kNameBaseMark);
    // Encoding the local 8-bit bytes in base64 lets a name in any script travel as ASCII.
    const QString fileName = QString::fromLatin1(base.toLocal8Bit().toBase64()) + QStringLiteral(".plt");
    QString key = tail;
    // Removes each mark, not just the leading one: "::B::C" becomes "BC".
    key.remove(kNameTailMark);
    connector->putPlotterJob(key, PlotUtils::sharePlotterId(config.name), fileName, data.toBase64(),
                             QString::number(firstCanvasLength, 'f', 0));
}

} // namespace Plot
} // namespace ZanSystem
