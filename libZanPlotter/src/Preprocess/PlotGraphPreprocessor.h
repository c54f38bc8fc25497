#pragma once

#include "GeoPoint2D.h"
#include "Font/PlotFont.h"
#include "PlotJobInfo.h"
#include "PlotPreprocessBudget.h"
#include "PlotStopRequest.h"
#include "Font/PlotTextStages.h"

#include <QFont>
#include <QString>

namespace ZanSystem {
namespace Plot {

// Turns a job's canvases, laid out for a document, into what a program
// generator can draw on the paper at hand. One preprocessor serves one job
// on one thread.
class PlotGraphPreprocessor
{
public:
    struct Settings
    {
        int fitMode = 1; // 0 none, 1 shrinkToFit, 2 partitionToFit, other none
        bool completeBackToStart = false;
        bool breakPathTexts = false;
        bool breakMultiLineTexts = false;
        bool clipPaths = false;
        bool convertTextsToPaths = false; // also runs both breaking stages
        bool convertImagesToPaths = false;
        bool mergeSmallCanvases = true;
        bool horzPartMarks = false;
        bool vertPartMarks = false;
        double pixelsPerCm = 38.7; // system-font metrics per cm
        bool isInkjetModel = false;
        QString plotterName; // configuration holding the inkjet calibration
        // Asked as the long stages go (per object, text, outline and tile);
        // once it answers true, preprocess returns what it has, unfinished.
        PlotStopRequest stopRequested;
    };

    typedef PlotTextStages::MidLinePathPoint MidLinePathPoint;

    explicit PlotGraphPreprocessor(const Settings& settings);

    const Settings& settings() const { return m_settings; }

    // paperArea: x the usable length (0 or below: unlimited roll), y the
    // usable width, in cm. The graph passed in is left as it is.
    PlotGraphInfo preprocess(const PlotGraphInfo& graph, const GeoPoint2D& paperArea);
    // Why the job cannot be prepared: a stage would make more than one job
    // may (Limits::kMaxPreprocessItems), and says what is too large; empty
    // when it can. The refused stage left its graph as it was, and
    // preprocess returned at once, unfinished.
    const QString& errorString() const { return m_budget.errorString(); }

    void completeBackToStart(PlotGraphInfo& graph);
    void breakMultiLineTexts(PlotGraphInfo& graph);
    void breakPathTexts(PlotGraphInfo& graph);
    void convertTextsToPaths(PlotGraphInfo& graph);
    void convertImagesToPaths(PlotGraphInfo& graph);

    // Text measures in cm: the stroke font's when texts become paths, else
    // the system font's.
    double textLineHeight(const QString& fontFamily, double fontSize);
    double textLineWidth(const QString& text, const QString& fontFamily, double fontSize);
    double charWidth(QChar c, const QString& fontFamily, double fontSize);
    static QList<MidLinePathPoint> createMidLinePath(const PathInfo& path, double offset);
    static void sampleMidLinePath(const QList<MidLinePathPoint>& midLine, double length, QPointF* position,
                                  double* angle);
    QList<TextInfo> breakPathTextLine(const QString& line, const TextInfo& text,
                                      const QList<MidLinePathPoint>& midLine);
    void clipPaths(PlotGraphInfo& graph);
    // Calibrates and turns across the roll the canvases of an inkjet job
    // that fit better that way.
    void calibrateAndRotate(PlotGraphInfo& graph, const GeoPoint2D& paperArea);
    // The same with the ratios already known (target / measured length).
    void calibrateAndRotate(PlotGraphInfo& graph, const GeoPoint2D& paperArea, double xRatio,
                            double yRatio);

    // True when the number of canvases changed.
    bool mergeSmallCanvases(PlotGraphInfo& graph, const GeoPoint2D& paperArea);
    void shrinkToFit(PlotGraphInfo& graph, const GeoPoint2D& paperArea);
    void partitionToFit(PlotGraphInfo& graph, const GeoPoint2D& paperArea);

    bool isStopRequested() const;

private:
    // Stopped, or refused by the bound: the later stages do not run.
    bool isHalted() const { return isStopRequested() || m_budget.isRefused(); }
    PlotTextStages textStages();

    Settings m_settings;
    QFont m_font;      // measures texts in the system's fonts
    PlotFont m_plotFont; // measures and draws texts in the stroke font
    PlotPreprocessBudget m_budget; // what this job's stages have made
};

// A run of moves keeps its last move, a run of lines becomes one line.
void mergeSegment(PlotGraphInfo& graph);
// A quarter turn of the canvas, so that its length runs across the roll.
void rotate90(CanvasInfo& canvas);

} // namespace Plot
} // namespace ZanSystem
