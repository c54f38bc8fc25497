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

    // The job text straight away, as the document's toByteArray() would
    // give it, with `completeHeader` adding its elements to the header: in
    // UTF-8 (QByteArray), or in UTF-16 (QString) as the plot engine takes
    // it, without a copy in bytes.
    template <typename Text>
    static bool importFile(const QString& path, double scaleX, double scaleY,
                           const PolyLineRuns::HeaderCompletion& completeHeader, Text& job, QString& error);
    template <typename Text>
    static bool importText(const QString& text, const QString& name, double scaleX, double scaleY,
                           const PolyLineRuns::HeaderCompletion& completeHeader, Text& job, QString& error);

private:
    // The file or text loaded, then written into `job` (a document, or a
    // completion and a text).
    template <typename... Job>
    static bool fromFile(const QString& path, double scaleX, double scaleY, QString& error, Job&&... job);
    template <typename... Job>
    static bool fromText(const QString& text, const QString& name, double scaleX, double scaleY, QString& error,
                         Job&&... job);
    static bool load(const QString& path, HpglStreamExplainer& explainer, QString& error);
    // Interprets what the explainer holds; false with `error` set, and
    // `shapes` emptied, when the drawing is too large.
    static bool interpret(HpglStreamExplainer& explainer, PlotShapeList& shapes, QString& error);
    // Whether the shapes' line types can be dashed; false with `error` set
    // and `shapes` emptied when their dashes would be too many.
    static bool dashable(PlotShapeList& shapes, QString& error);
    static bool write(HpglStreamExplainer& explainer, const QString& name, double scaleX, double scaleY,
                      QDomDocument& job, QString& error);
    template <typename Text>
    static bool write(HpglStreamExplainer& explainer, const QString& name, double scaleX, double scaleY,
                      const PolyLineRuns::HeaderCompletion& completeHeader, Text& job, QString& error);
};

} // namespace ZanSystem
