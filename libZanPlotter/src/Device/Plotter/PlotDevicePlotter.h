#pragma once

#include "Device/PlotDevice.h"
#include "Preprocess/PlotGraphPreprocessor.h"
#include "Device/PlotterConfig.h"
#include "Device/PlotterModel.h"

#include <QByteArray>
#include <QCoreApplication>

#include <mutex>

namespace ZanSystem {
namespace Plot {

class PlotJobPlotter;
class PlotPort;

// The device of one configured plotter: fits each job to the paper, has
// the model's generator write the programs and streams them through a
// port made for the job from the configuration.
class PlotDevicePlotter : public PlotDevice
{
    Q_OBJECT
public:
    // Programs go to the port in blocks of at most this many bytes.
    static constexpr int kMaxBlockSize = 1024;
    // Progress once the graph is ready; each program then runs from here to 1.
    static constexpr double kPreparedProgress = 0.2;

    PlotDevicePlotter(const PlotDeviceInfo& info, boost::shared_ptr<PlotJobQueue> queue, const PlotterModel& model,
                      const PlotterConfig& config);

    PlotJobStatus process(PlotJobImplPtr job) override;

    // The next job works with the new configuration; a running one keeps its copy.
    void setConfig(const PlotterConfig& config);
    PlotterConfig config() const;
    // What the manager changes for a plotter that writes files.
    void setAutoSave(bool autoSave, const QString& directory);
    const PlotterModel& model() const { return m_model; }

    // A new port for the configuration's port type, or null.
    virtual PlotPort* createPlotPort(const PlotJobPlotter* job, const PlotterConfig& config, const QString& porter);
    // Closes and deletes the port (null is fine).
    void destroyPlotPort(PlotPort* port);

    // The usable paper for the generator: x the length (-1: unlimited
    // roll), y the width; y of 0 or less is refused by process().
    static GeoPoint2D plotArea(const PlotPaperInfo& paper, double frameSize);
    // How a job's graph is prepared for a plotter.
    static PlotGraphPreprocessor::Settings preprocessSettings(const PlotJobInfo& info);

private:
    enum class SendResult { Sent, Cancelled, Failed };

    PlotJobStatus runOnPort(PlotJobImpl& job, PlotPort* port, const QStringList& programs,
                            const PlotterConfig& config, double firstCanvasLength);
    SendResult sendProgram(PlotJobImpl& job, PlotPort* port, const QByteArray& data);
    void handOverToShare(const PlotJobImpl& job, const PlotterConfig& config, const QByteArray& data,
                         double firstCanvasLength);

    const PlotterModel m_model;
    PlotterConfig m_config;
    mutable std::mutex m_configMutex;
};

typedef boost::shared_ptr<PlotDevicePlotter> PlotDevicePlotterPtr;

} // namespace Plot
} // namespace ZanSystem
