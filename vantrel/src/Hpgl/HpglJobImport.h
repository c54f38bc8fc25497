#pragma once

#include "HpglConstants.h"

#include <QDomDocument>
#include <QString>

namespace ZanSystem {

class HpglStreamExplainer;

// Turns an HPGL plot file into a plot-job description: interpreted, dashed,
// joined into integer polylines, moved onto the canvas and written with
// coordinates in cm. The caller adds the paper and device elements.
class HpglJobImport
{
public:
    // HPGL plot units (0.025 mm) to cm.
    static constexpr double kCmPerPlotUnit = 1.0 / Hpgl::kUnitsPerCm;

    // False with `error` set when the file cannot be read or holds nothing to plot.
    static bool importFile(const QString& path, double scaleX, double scaleY, QDomDocument& job, QString& error);
    // The same for HPGL text in memory; `name` becomes the job name.
    static bool importText(const QString& text, const QString& name, double scaleX, double scaleY,
                           QDomDocument& job, QString& error);

private:
    // Interprets what the explainer holds and writes the job.
    static bool write(HpglStreamExplainer& explainer, const QString& name, double scaleX, double scaleY,
                      QDomDocument& job, QString& error);
};

} // namespace ZanSystem
