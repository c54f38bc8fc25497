#pragma once

#include "InkjetProgGenPref.h"
#include "Device/Plotter/Generator/Default/PlotDefaultProgGenCore.h"

#include <QImage>
#include <QVector>

namespace ZanSystem {
namespace Plot {

// The statement builder of the inkjet generator: the default dialect of
// the model's driverConfig, with a plot size that carries the paper's right
// margin and, for the image-printing models, raster blocks of grey values
// for the images of a job.
//
// Raster block of one image (bytes as Latin-1 characters):
//   LF "%12345X" LF "*r{H}T*r{W}S*b0M*p{X}X*p{Y}Y"
//   then H rows, bottom row first: "*b", W grey bytes, "W", LF
class InkjetProgGenCore : public PlotDefaultProgGenCore
{
public:
    // Raster resolution across, and down unless the line quality is draft. // dpi
    static constexpr int kRasterDpi = 300;
    static constexpr int kDraftRasterDpi = 150;
    // Least right margin the plot size is widened by. // cm
    static constexpr double kMinRightMargin = 0.5;

    // Reads the machine parameters of the model's first configuration when
    // its porter is exactly the image porter.
    InkjetProgGenCore(const PlotPaperInfo& paper, const PlotDefaultProgGenPref& pref,
                      const PlotDevicePlotterPref& plotterPref, const PlotDefaultDriverConfig& driverConfig,
                      const PlotterModel& model);

    static QString imagePorterName();
    // The record of the first configuration in the plotter manager's list
    // whose model is `modelName` (any case), else the defaults.
    static InkjetProgGenPref configuredMachineParameters(const QString& modelName);
    // 256 opaque greys: index and grey level are the same number.
    static QVector<QRgb> greyTable();

    QString makeSizeStatement(int width, int height) override;
    QString imageStmt(const QList<ImageInfo>& images) override;

    bool imagePorter = false;
    InkjetProgGenPref machineParameters;

private:
    void appendImage(QString& s, const ImageInfo& image, int verticalDpi);
    void appendOutline(QString& s, const PathInfo& outline);
    // The bitmap at the raster's resolution; false (generation failed) when
    // its resolution or size cannot be printed.
    bool scaleToRaster(const QImage& bitmap, int verticalDpi, QImage& scaled);
};

} // namespace Plot
} // namespace ZanSystem
