/*
 * Takes a plot job through a fixed chain of stages that make it ready for the plotter: coordinates
 * are corrected, segments merged, texts and images converted, contents clipped, canvases turned,
 * merged and fitted to the paper. The stages change one working copy in place, so each sees what
 * the earlier ones left, and their order matters. Text work is handed to PlotTextStages and
 * clipping to PlotCanvasClipper. The settings decide which stages run, and a budget reset at the
 * start of each run is shared by those that multiply contents. Between stages the chain checks
 * whether it has been halted and then returns the copy as it stands.
 */
#include "PlotGraphPreprocessor.h"

#include "Device/Plotter/Generator/Inkjet/InkjetProgGen.h"
#include "PlotCanvasClipper.h"
#include "PlotGraphSanitizer.h"
#include "PlotLogger.h"
#include "Font/PlotTextStages.h"
#include "Device/PlotterLookup.h"
#include "PreprocessConstants.h"

#include <QTransform>

#include <cmath>

namespace ZanSystem {
namespace Plot {

namespace {

// The stroke-font table, found in the "fonts" folder of the plot module.
const char* const kStrokeFontFile = "PLOTFNT.TBL";

// target / measured length; a value that is missing, zero, negative or not a
// number means the machine was never calibrated along that axis.
double calibrationRatio(double intended, double actual, const char* axis, const QString& plotter)
{
    using PreprocessConstants::kMaxCalibrationRatio;
    // Dividing by zero gives infinity or NaN here, which the tests below turn away, as comparisons
    // with NaN are false. The limits are reciprocal, so a ratio of 2 is accepted exactly when 0.5
    // is.
    const double ratio = intended / actual;
    if (intended > 0.0 && actual > 0.0 && std::isfinite(ratio) && ratio <= kMaxCalibrationRatio
        && ratio >= 1.0 / kMaxCalibrationRatio)
        return ratio;
    PlotLogger::logWarn(QStringLiteral("inkjet calibration of %1 along %2 is missing, zero or implausible "
                                       "(%3 / %4); printed without calibration")
                            .arg(plotter, QLatin1String(axis))
                            .arg(intended)
                            .arg(actual));
    return 1.0;
}

// Exact quarter turn counter-clockwise about c, then shifted by (w, 0).
QPointF quarterTurned(const QPointF& p, const GeoPoint2D& c, double w)
{
    // For a canvas 10 long and 4 wide with c at the origin and w = 4, the corner (10,0) goes to
    // (4,10) and (0,4) to (0,0). Without the shift the turned contents would lie left of c.
    return QPointF(c.x() - (p.y() - c.y()) + w, c.y() + (p.x() - c.x()));
}

template <class Fn>
void forEachPoint(QList<PathSegmentInfo>& segments, Fn fn)
{
    for (PathSegmentInfo& seg : segments)
        for (QPointF& p : seg.points)
            p = fn(p);
}

} // namespace

PlotGraphPreprocessor::PlotGraphPreprocessor(const Settings& settings)
    : m_settings(settings)
    , m_plotFont(QString::fromLatin1(kStrokeFontFile))
{
}

// Works on a copy, so the caller's graph stays as it was. The budget starts afresh with each call;
// otherwise an earlier job would use up the room of the next one.
PlotGraphInfo PlotGraphPreprocessor::preprocess(const PlotGraphInfo& graph, const GeoPoint2D& paperArea)
{
    const Settings& s = m_settings;
    m_budget.reset();
    PlotGraphInfo result = graph;
    const GeoPoint2D paper = sanitizePaperArea(paperArea);
    if (const int fixedValues = sanitizeGraphCoordinates(result))
        PlotLogger::logWarn(QStringLiteral("%1 coordinates of the plot job were not numbers or out of range "
                                           "and have been corrected")
                                .arg(fixedValues));

    mergeSegment(result);
    if (s.completeBackToStart)
        completeBackToStart(result);
    // A stopped stage leaves the graph half done: what comes back then is
    // only fit to be dropped, as the caller does for a cancelled job. A
    // refused one fails the job at once.
    if (s.convertTextsToPaths || s.breakMultiLineTexts)
        breakMultiLineTexts(result);
    // Converting texts to paths brings in both breaking stages, even where their own switches are
    // off.
    if ((s.convertTextsToPaths || s.breakPathTexts) && !isHalted())
        breakPathTexts(result);
    if (s.convertTextsToPaths && !isHalted())
        convertTextsToPaths(result);
    if (s.convertImagesToPaths && !isHalted())
        convertImagesToPaths(result);
    // Comes after the conversions, so that the paths they leave are cut at the margins as well.
    if (s.clipPaths && !isHalted())
        clipPaths(result);
    if (isHalted())
        return result;
    result.trimCanvases();
    // Turning swaps the sides of a canvas, so it has to happen before merging and fitting compare
    // those sides with the paper.
    if (s.isInkjetModel)
        calibrateAndRotate(result, paper);
    if (s.mergeSmallCanvases && !isHalted())
        mergeSmallCanvases(result, paper);
    if (isHalted())
        return result;
    // Fitting sees the merged sheets, not the small canvases they were made of. In any other mode
    // the sizes stay as they are.
    if (s.fitMode == PlotJobInfo::FitPartition)
        partitionToFit(result, paper);
    else if (s.fitMode == PlotJobInfo::FitShrink)
        shrinkToFit(result, paper);
    if (isHalted())
        return result;
    result.trimCanvases();
    return result;
}

// Move A, move B, line C, line D becomes move B, line C D: the first move draws nothing, and the
// two lines are one stroke.
void mergeSegment(PlotGraphInfo& graph)
{
    // One pass per path: the later of two moves survives, consecutive lines
    // join; closes are kept as they are.
    for (CanvasInfo& canvas : graph.canvases) {
        for (ObjectInfo& obj : canvas.objects) {
            for (PathInfo& path : obj.paths) {
                const QList<PathSegmentInfo>& in = path.segments;
                bool needed = false;
                // Looks for a first pair to merge, so that a path without one is neither copied
                // nor written back.
                for (int i = 1; i < in.size() && !needed; ++i)
                    needed = in.at(i).type == in.at(i - 1).type && in.at(i).type != PathSegmentInfo::Close;
                if (!needed)
                    continue;
                QList<PathSegmentInfo> out;
                out.reserve(in.size());
                for (const PathSegmentInfo& seg : in) {
                    if (!out.isEmpty() && seg.type == out.last().type) {
                        if (seg.type == PathSegmentInfo::Move) {
                            out.last() = seg;
                            continue;
                        }
                        if (seg.type == PathSegmentInfo::Line) {
                            out.last().points.append(seg.points);
                            continue;
                        }
                    }
                    out.append(seg);
                }
                // in refers to path.segments itself, so the result may replace it only after the
                // loop has read everything.
                path.segments = out;
            }
        }
    }
}

void PlotGraphPreprocessor::completeBackToStart(PlotGraphInfo& graph)
{
    // Every close becomes a line back to the start of its own subpath (the
    // latest move); generators draw nothing for a close. A close before any
    // move with a point stays as it is.
    for (CanvasInfo& canvas : graph.canvases) {
        for (ObjectInfo& obj : canvas.objects) {
            for (PathInfo& path : obj.paths) {
                bool haveStart = false;
                QPointF start;
                for (PathSegmentInfo& seg : path.segments) {
                    if (seg.type == PathSegmentInfo::Move) {
                        // A move without points also forgets the earlier start. A close after it
                        // then stays a close and does not draw a line back into the previous
                        // subpath.
                        haveStart = !seg.points.isEmpty();
                        if (haveStart)
                            start = seg.points.first();
                    } else if (seg.type == PathSegmentInfo::Close && haveStart) {
                        // The segment is changed in place and not joined to the line before it:
                        // move A, line B C, close becomes move A, line B C, line A.
                        seg.type = PathSegmentInfo::Line;
                        seg.points = QList<QPointF>{start};
                    }
                }
            }
        }
    }
}

// Made anew for each call, so the stages work with the current settings. The budget goes in by
// address, which lets the text stages draw on the same allowance as merging and partitioning. An
// unusable resolution is replaced by the default one of Settings.
PlotTextStages PlotGraphPreprocessor::textStages()
{
    // A resolution that is no positive number would turn every system-font
    // measure into infinity and the texts' places into NaN.
    const double pixelsPerCm = m_settings.pixelsPerCm;
    const bool usable = std::isfinite(pixelsPerCm) && pixelsPerCm > 0.0;
    return PlotTextStages(m_plotFont, m_font, m_settings.convertTextsToPaths,
                          usable ? pixelsPerCm : Settings().pixelsPerCm, m_settings.stopRequested, &m_budget);
}

void PlotGraphPreprocessor::breakMultiLineTexts(PlotGraphInfo& graph)
{
    textStages().breakMultiLineTexts(graph);
}

void PlotGraphPreprocessor::breakPathTexts(PlotGraphInfo& graph)
{
    textStages().breakPathTexts(graph);
}

void PlotGraphPreprocessor::convertTextsToPaths(PlotGraphInfo& graph)
{
    textStages().convertTextsToPaths(graph);
}

// This and the two measures below go through the same stages, fonts and resolution as the breaking
// and converting of texts.
double PlotGraphPreprocessor::textLineHeight(const QString& fontFamily, double fontSize)
{
    return textStages().textLineHeight(fontFamily, fontSize);
}

double PlotGraphPreprocessor::textLineWidth(const QString& text, const QString& fontFamily, double fontSize)
{
    return textStages().textLineWidth(text, fontFamily, fontSize);
}

double PlotGraphPreprocessor::charWidth(QChar c, const QString& fontFamily, double fontSize)
{
    return textStages().charWidth(c, fontFamily, fontSize);
}

QList<PlotGraphPreprocessor::MidLinePathPoint> PlotGraphPreprocessor::createMidLinePath(const PathInfo& path,
                                                                                        double offset)
{
    return PlotTextStages::createMidLinePath(path, offset);
}

void PlotGraphPreprocessor::sampleMidLinePath(const QList<MidLinePathPoint>& midLine, double length,
                                              QPointF* position, double* angle)
{
    PlotTextStages::sampleMidLinePath(midLine, length, position, angle);
}

QList<TextInfo> PlotGraphPreprocessor::breakPathTextLine(const QString& line, const TextInfo& text,
                                                         const QList<MidLinePathPoint>& midLine)
{
    return textStages().breakPathTextLine(line, text, midLine);
}

void PlotGraphPreprocessor::clipPaths(PlotGraphInfo& graph)
{
    const PlotCanvasClipper clipper;
    for (CanvasInfo& canvas : graph.canvases) {
        // A stop takes effect between canvases: those already done stay clipped and the rest stay
        // whole.
        if (isStopRequested())
            return;
        clipper.clipPaths(canvas);
    }
}

bool PlotGraphPreprocessor::isStopRequested() const
{
    // Without a callback the answer is no, and the run cannot be stopped this way.
    return m_settings.stopRequested && m_settings.stopRequested();
}

void PlotGraphPreprocessor::calibrateAndRotate(PlotGraphInfo& graph, const GeoPoint2D& paperArea)
{
    PlotterLookup* lookup = PlotterLookup::instance();
    // Without a lookup or a known plotter, canvases are not turned either. Missing calibration
    // values are milder: their ratio becomes 1, and turning still takes place.
    if (!lookup)
        return;
    bool found = false;
    const PlotterConfig config = lookup->getPlotterConfig(m_settings.plotterName, found);
    if (!found)
        return;
    const CPrintParaZAN p = InkjetProgGen::getMachineParamter(config.preference).printSet;
    const double a = calibrationRatio(p.XIntendValue, p.XActualValue, "x", m_settings.plotterName);
    const double b = calibrationRatio(p.YIntendValue, p.YActualValue, "y", m_settings.plotterName);
    calibrateAndRotate(graph, paperArea, a, b);
}

void PlotGraphPreprocessor::calibrateAndRotate(PlotGraphInfo& graph, const GeoPoint2D& paperArea, double a,
                                               double b)
{
    // Both ratios must be nonzero; calibrationRatio returns only positive ones. With a = 1 and b =
    // 1.25, x is stretched by 1.25 and y shrunk to 0.8, while equal ratios change nothing. Only
    // canvases that get turned are scaled at all.
    const double fx = b / a;
    const double fy = a / b;
    // The roll's width is the paper's y. With equal ratios and a roll of 100, a canvas 80 long and
    // 50 wide is turned if the clearance is below 20, and then takes up 50 along x instead of 80.
    const double rollWidth = paperArea.y();
    for (CanvasInfo& canvas : graph.canvases) {
        if (isStopRequested())
            return;
        const double length = canvas.size.x();
        const double width = canvas.size.y();
        // Only a canvas that is longer than wide and still fits across the
        // roll, with room to spare, is worth turning.
        if (!(rollWidth - PreprocessConstants::kInkjetRotationClearance > length && length > width
              && rollWidth > fx * length))
            continue;
        // Scaling comes first because the factors belong to the axes before the turn; rotate90
        // then reads the canvas size again.
        canvas.scaleCanvasContents(QPointF(fx, fy));
        rotate90(canvas);
    }
}

// Turns the contents about the lower-left corner and shifts them back over the same corner. Pivot
// and width are taken before anything changes, as every point must be turned with the same values;
// the sides are swapped last.
void rotate90(CanvasInfo& canvas)
{
    const double width = canvas.size.y();
    const double length = canvas.size.x();
    const GeoPoint2D pivot = GeoRectangle(canvas.offset, canvas.size).bottomLeft();
    auto turn = [&pivot, width](const QPointF& p) { return quarterTurned(p, pivot, width); };
    const QTransform quarter = QTransform().rotate(90.0, Qt::ZAxis);
    for (ObjectInfo& obj : canvas.objects) {
        for (PathInfo& path : obj.paths)
            forEachPoint(path.segments, turn);
        for (ImageInfo& img : obj.images) {
            forEachPoint(img.outline.segments, turn);
            if (!img.image.isNull())
                img.image = img.image.transformed(quarter, Qt::SmoothTransformation);
        }
        for (TextInfo& t : obj.texts) {
            // Only the anchor moves like a point; the direction of the text is carried by its
            // angle and the rotated flag, so all three have to change together.
            const QPointF anchor = turn(QPointF(t.x, t.y));
            t.x = anchor.x();
            t.y = anchor.y();
            t.rotated = true;
            t.angle -= 90.0;
        }
    }
    canvas.size = GeoPoint2D(width, length);
}

} // namespace Plot
} // namespace ZanSystem
