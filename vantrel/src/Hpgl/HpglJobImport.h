#pragma once

#include "HpglConstants.h"
#include "PolyLineRuns.h"

#include <QByteArray>
#include <QDomDocument>
#include <QString>

namespace ZanSystem {

class HpglStreamExplainer;
class PlotShapeList;

// Turns an HPGL plot file into a plot-job description: interpreted, dashed,
// joined into integer polylines, moved onto the canvas and written with
// coordinates in cm. The caller adds the paper and device elements: to the
// document, or through a header completion to the job text.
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

    // The job text (UTF-8) straight away, as the document's toByteArray()
    // would give it, with `completeHeader` adding its elements to the header.
    static bool importFile(const QString& path, double scaleX, double scaleY,
                           const PolyLineRuns::HeaderCompletion& completeHeader, QByteArray& job, QString& error);
    static bool importText(const QString& text, const QString& name, double scaleX, double scaleY,
                           const PolyLineRuns::HeaderCompletion& completeHeader, QByteArray& job, QString& error);

private:
    static bool load(const QString& path, HpglStreamExplainer& explainer, QString& error);
    // Interprets and dashes what the explainer holds; false with `error` set,
    // and `shapes` emptied, when the drawing is too large.
    static bool interpret(HpglStreamExplainer& explainer, PlotShapeList& shapes, QString& error);
    static bool write(HpglStreamExplainer& explainer, const QString& name, double scaleX, double scaleY,
                      QDomDocument& job, QString& error);
    static bool write(HpglStreamExplainer& explainer, const QString& name, double scaleX, double scaleY,
                      const PolyLineRuns::HeaderCompletion& completeHeader, QByteArray& job, QString& error);
};

} // namespace ZanSystem
