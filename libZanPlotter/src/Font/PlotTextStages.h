#pragma once

#include "GeoPoint2D.h"
#include "PlotJobInfo.h"
#include "PlotStopRequest.h"
#include "Preprocess/PlotPreprocessBudget.h"

#include <QChar>
#include <QList>
#include <QPointF>
#include <QString>

class QFont;

namespace ZanSystem {
namespace Plot {

class PlotFont;

// The text stages of graph preprocessing: multi-line texts broken into
// lines, path texts broken into characters laid along their paths, and texts
// turned into stroke-font paths. The preprocessor owns both fonts and hands
// them in; the stages keep no state of their own.
//
// Measuring uses the stroke font when `strokeFont` is set (texts will become
// paths), else the system font, whose metrics are divided by `pixelsPerCm`.
class PlotTextStages
{
public:
    // One vertex of a line drawn parallel to a path at a given offset.
    struct MidLinePathPoint
    {
        GeoPoint2D point;          // vertex of the parallel line
        GeoPoint2D normal;         // unit normal used at this vertex
        GeoPoint2D inNormal;       // unit normal of the path step ending here
        GeoPoint2D inDirection;    // unit direction of the path step ending here
        double distance = 0.0;     // along the parallel line from its first vertex
        double segmentLength = 0.0; // of the parallel line's step ending here
    };
    using MidLinePath = QList<MidLinePathPoint>;

    // `stop`, when set, is asked per text, and every few thousand lines or
    // characters within one; once it answers true the stages leave the rest
    // of the graph as it is. Each stage takes what it will make from
    // `budget`, when there is one, before it makes any of it; when the
    // budget refuses, the graph stays as it was.
    PlotTextStages(PlotFont& strokeFont, QFont& systemFont, bool strokeMeasures, double pixelsPerCm,
                   PlotStopRequest stop = PlotStopRequest(), PlotPreprocessBudget* budget = nullptr);

    double textLineHeight(const QString& fontFamily, double fontSize) const;
    double textLineWidth(const QString& text, const QString& fontFamily, double fontSize) const;
    double charWidth(QChar c, const QString& fontFamily, double fontSize) const;

    void breakMultiLineTexts(PlotGraphInfo& graph) const;
    void breakPathTexts(PlotGraphInfo& graph) const;
    void convertTextsToPaths(PlotGraphInfo& graph) const;

    static MidLinePath createMidLinePath(const PathInfo& path, double offset);
    static void sampleMidLinePath(const MidLinePath& midLine, double length, QPointF* position,
                                  double* angle);
    QList<TextInfo> breakPathTextLine(const QString& line, const TextInfo& text,
                                      const MidLinePath& midLine) const;

    // A text's lines: split at line feeds, empty lines kept, CR and LF removed.
    static QStringList splitLines(const QString& text);

private:
    // The texts one input text becomes in each breaking stage.
    QList<TextInfo> breakFreeText(const TextInfo& text) const;
    QList<TextInfo> breakPathText(const ObjectInfo& object, const TextInfo& text) const;
    // One text per character of a line laid along a parallel line of the
    // given length; `sample` places a length along it.
    template <typename Sample>
    QList<TextInfo> layLine(const QString& line, const TextInfo& text, double pathLength, Sample sample) const;
    void useSystemFont(const QString& fontFamily, double fontSize) const;
    bool isStopped() const { return m_stop && m_stop(); }
    // Asked with the count of lines or characters of one text done so far:
    // the stop every so many of them.
    bool isStoppedWithin(int done) const;
    // Counts what `count` says each text will make and takes it from the
    // budget for the stage; false when refused.
    template <typename Count>
    bool takeForTexts(const PlotGraphInfo& graph, PlotPreprocessBudget::Stage stage, Count count) const;
    // Replaces every object's texts by what `breakText` makes of each.
    template <typename BreakText>
    void rebuildTexts(PlotGraphInfo& graph, BreakText breakText) const;

    PlotFont& m_strokeFont;
    QFont& m_systemFont;
    bool m_strokeMeasures;
    double m_pixelsPerCm;
    PlotStopRequest m_stop;
    PlotPreprocessBudget* m_budget;
};

} // namespace Plot
} // namespace ZanSystem
