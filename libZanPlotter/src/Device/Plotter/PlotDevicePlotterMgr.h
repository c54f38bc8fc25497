#pragma once

#include "PlotClientInfo.h"
#include "PlotDeviceInfo.h"
#include "PlotDevicePlotter.h"
#include "PlotJobImpl.h"
#include "PlotJobInfo.h"
#include "Device/PlotterConfig.h"
#include "Device/PlotterLookup.h"
#include "Device/PlotterModel.h"
#include "Device/PlotterSpec.h"

#include <QList>
#include <QObject>
#include <QString>

#include <mutex>

class QWidget;

namespace ZanSystem {
namespace Plot {

// The plotters configured on this workstation: their configurations and
// specifications, their device records, and the devices that have jobs.
// One lock guards the configuration list and the working devices, so that
// the GUI, the job service's threads and the queues may all ask at once.
class PlotDevicePlotterMgr : public QObject, public PlotterLookup
{
    Q_OBJECT
public:
    static PlotDevicePlotterMgr* instance();
    // Builds the manager (in the calling thread, which must be the GUI's).
    static PlotDevicePlotterMgr* init();

    // Copies: the lists may change while the caller reads them.
    QList<PlotterConfig> plotterConfigs() const;
    QList<PlotterSpec> plotterSpecs() const;

    PlotterConfig getPlotterConfig(const QString& name, bool& ok) override;
    PlotterSpec getPlotterSpec(const QString& brand, bool& ok) const;
    PlotterModel getPlotterModel(const QString& brand, const QString& model, bool& ok) override;

    bool savePlotterConfig(const PlotterConfig& config);
    // The same, with the reason for people in `error` (the model missing,
    // the file or the password not stored, a name that clashes).
    bool savePlotterConfig(const PlotterConfig& config, QString& error);
    bool removePlotterConfig(const QString& name);

    QList<PlotDeviceInfo> deviceInfos();
    // `error` set, and the record left empty, for an invalid configuration
    // or a model that is not the configuration's own.
    PlotDeviceInfo createDeviceInfo(const PlotterConfig& config, const PlotterModel& model, QString& error) const;
    PlotDeviceInfo getDeviceInfo(const QString& name, bool& ok);
    // `allowed`, when given, limits the candidates to the plotters it names.
    PlotDeviceInfo bestDeviceInfo(const QString& brand, const QString& model, const PlotPaperInfo& paper,
                                  bool& deviceFound, bool& paperFound,
                                  const QList<PlotDeviceInfo>* allowed = nullptr);
    // True without a list, else when the list holds a device of that type and name.
    static bool isAllowed(const QList<PlotDeviceInfo>* allowed, int type, const QString& name);
    // The caller holds the lock.
    PlotDevicePlotterPtr getWorkingDevice(const QString& name) const;

    PlotJobImplPtr addPlotJob(const PlotJobInfo& job, const PlotClientInfo& client, QString& error);
    bool previewPlotJob(const PlotJobInfo& job, QWidget* parent, QString& error);

    // The paper a device record offers now: at its current index, else its
    // first, else an empty one.
    static PlotPaperInfo currentPaper(const PlotDeviceInfo& info);
    // Both sheets or both rolls, sizes and margins each within 0.1 cm.
    static bool paperFits(const PlotPaperInfo& devicePaper, const PlotPaperInfo& wanted);

private slots:
    void onDeviceAllJobDone();
    // The previewed job is submitted; the window stays unless the hook says otherwise.
    void onPreviewPlotRequested(void* dialog);

protected:
    // A manager of other configurations: nothing loaded yet, and not the
    // job reader's lookup. It calls loadConfigurations() itself.
    struct Unloaded {};
    explicit PlotDevicePlotterMgr(Unloaded);
    ~PlotDevicePlotterMgr() override;

    // Specifications, then the configurations of the source less those
    // whose model is unknown.
    void loadConfigurations();
    // Where this manager's configurations come from.
    virtual QList<PlotterConfig> loadPlotterConfigs() const;
    // The plot file of a file-port plotter without auto save: the chosen
    // path, or false with `error`.
    virtual bool choosePlotFile(const PlotJobInfo& job, const PlotterConfig& config, QString& path,
                                QString& error);
    // Whether a preview's window closes once its job was submitted.
    virtual bool closesPreviewOnPlot() const;

private:
    PlotDevicePlotterMgr();

    // Empty for numbered files, else the path; false with `error` when refused.
    bool filePortPath(const PlotJobInfo& job, const PlotterConfig& config, QString& path, QString& error);

    QList<PlotterSpec> m_specs; // never changed after construction
    QList<PlotterConfig> m_configs;
    QList<PlotDevicePlotterPtr> m_workingDevices;
    // Standard rather than Qt's, so that thread checkers see it.
    mutable std::recursive_mutex m_mutex;
};

} // namespace Plot
} // namespace ZanSystem
