#pragma once

#include "PlotDefaultDriverConfig.h"
#include "PlotDefaultProgGenPref.h"
#include "Device/Plotter/Generator/PlotDevicePlotterPref.h"
#include "PlotJobInfo.h"
#include "PlotPaperInfo.h"
#include "Device/PlotterModel.h"

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <climits>

namespace ZanSystem {
namespace Plot {

// Turns a preprocessed graph into program texts in the dialect of a driver
// configuration: one program per canvas on sheet paper, one for a roll.
// Built on the stack for one generator call.
//
// The core owns the program loop (doGenerateProgram). A make's core
// derives from it and overrides statements and the loop hooks below; all
// of them are called through the object, so an override also takes part
// wherever the default statements call each other. A make whose loop
// differs overrides these hooks, not doGenerateProgram.
//
// One program, with the hooks where they act:
//   reset emission state; no canvases: error "graph is empty"
//   beginProgram(graph)                 adjust state, scan the graph
//   programHeadStmt(graph)              initStmt + setPlotSizeStmt
//   per canvas:
//     first: setWindowStmt / canvasNextFrameStmt(canvas) as the flags say
//     later: selectToolStmt("pen0") if selectsPenBeforeLaterFrame(),
//            then window and next frame unless the length is unlimited
//     frameStarted()
//     per object: drawing pass; cutting pass unless separate; imageStmt
//     separate cutting pass over all objects (plot order 0 with knives)
//     toolUpStmt if toolUpAtFrameEnd() (limited length); frame offset grows
//     endFrame(program, separateCutPass)  endFrameStmt
//   endProgram(program)                 finishStmt + endStmt
//
// Drawing pass: paths whose tool is not "none" and does not begin with
// "knife". Cutting pass: paths whose tool is not "none" and contains
// "knife"; each gets cutPathHeadStmt(), its moves through moveToStmt and
// its lines through knifeLineStmt(). passNeedsSegments() says whether a
// path without segments still gets its head statements in a pass.
//
// Units: graph, paper and canvas lengths in cm; statements in device dots.
class PlotDefaultProgGenCore
{
public:
    enum PathPass { DrawingPass, ObjectCuttingPass, SeparateCuttingPass };

    PlotDefaultProgGenCore(const PlotPaperInfo& paper, const PlotDefaultProgGenPref& pref,
                           const PlotDevicePlotterPref& plotterPref, const PlotDefaultDriverConfig& driverConfig,
                           const PlotterModel& model);
    virtual ~PlotDefaultProgGenCore();

    PlotDefaultProgGenCore(const PlotDefaultProgGenCore&) = delete;
    PlotDefaultProgGenCore& operator=(const PlotDefaultProgGenCore&) = delete;

    // One program per canvas on sheet paper (none for no canvases), one
    // for the whole graph on a roll.
    QStringList generatePrograms(const PlotGraphInfo& graph, QString& error);

    // Centimetres to device dots, clamped to the paper (and its margins
    // while clampToMargins is set).
    QPoint mapPoint(const QPointF& point) const;
    QList<QPoint> mapPoints(const QList<QPointF>& points) const;
    double mapSizeX(double length) const { return length * m_scaleX; }
    double mapSizeY(double length) const { return length * m_scaleY; }
    // Splits a polyline at corners sharper than minCutAngle; neighbouring
    // parts share their break point.
    QList<QList<QPointF>> breakMinCutAngle(const QList<QPointF>& points) const;
    QString toolUpStmt();

    // Largest device coordinate: sums of a few stay inside int. // dots
    static constexpr int kMaxDots = INT_MAX / 4;
    // Largest coordinate of the makes whose programs carry coordinates in
    // 16-bit fields. // dots
    static constexpr int kMax16BitDots = 65535;

    // Qt's rounding to int, kept inside +-kMaxDots (NaN gives 0).
    static int nearest(double value);
    // Cut toward zero, kept inside +-kMaxDots (NaN gives 0).
    static int truncated(double value);
    // Fills every occurrence of the lowest-numbered place marker (%1 to
    // %99) as QString::arg does, but leaves %0 alone; a text without
    // marker stays as it is.
    static bool hasPlaceMarker(const QString& text);
    static QString fillPlaceMarker(const QString& text, const QString& value);

    // The statements; each returns "" when its template is empty.
    virtual QString doGenerateProgram(const PlotGraphInfo& graph, QString& error);
    virtual QString initStmt();
    virtual QString setPlotSizeStmt(const PlotGraphInfo& graph);
    virtual QString makeSizeStatement(int length, int width);
    virtual QString nextFrameStmt();
    virtual QString endFrameStmt(bool separateCutPass);
    virtual QString setWindowStmt(const PlotGraphInfo& graph);
    virtual QString moveToStmt(const QList<QPointF>& points);
    virtual QString lineToStmt(const QList<QPointF>& points);
    virtual QString breakMinCutAngleLineToStmt(const QList<QPointF>& points);
    virtual QString selectToolStmt(const QString& tool);
    virtual QString endStmt();
    virtual QString finishStmt();
    virtual QString imageStmt(const QList<ImageInfo>& images);
    virtual QString coordLexical(const int* values, int count);
    virtual QString pointListLexical(const QList<QPoint>& points);

protected:
    // Loop hooks (see the class comment); the defaults give the default
    // dialect.
    virtual void beginProgram(const PlotGraphInfo& graph);
    virtual QString programHeadStmt(const PlotGraphInfo& graph);
    virtual QString canvasNextFrameStmt(const CanvasInfo& canvas);
    virtual bool selectsPenBeforeLaterFrame(bool separateCutPass) const;
    virtual void frameStarted();
    virtual bool passNeedsSegments(PathPass pass) const;
    virtual QString cutPathHeadStmt(const QString& tool, PathPass pass);
    // A line segment of a knife path: the default cuts the previous
    // segment's points and its own with corner breaking and lead-in.
    virtual QString knifeLineStmt(const PathInfo& path, int segmentIndex);
    virtual bool toolUpAtFrameEnd() const;
    virtual void endFrame(QString& program, bool separateCutPass);
    virtual void endProgram(QString& program);

    // The pen or knife number after a tool name's prefix; 0 when missing,
    // not a number or negative.
    static int toolNumber(const QString& tool, int prefixLength);
    // The points of segment index-1 (if any) followed by those of index.
    static QList<QPointF> pointsWithPrevious(const PathInfo& path, int segmentIndex);
    static bool isDrawingTool(const QString& tool);
    static bool isCuttingTool(const QString& tool);
    // Some path of the graph has a tool that begins with "knife".
    static bool hasKnifePath(const PlotGraphInfo& graph);
    // The tool selects a knife command: it begins with "knife" and
    // knives are configured.
    bool selectsKnife(const QString& tool) const;
    const CanvasInfo* currentCanvas() const;
    // Length of the plot: the canvases' own lengths on an unlimited
    // length, else one frame each. // dots
    int plotLengthDots(const PlotGraphInfo& graph) const;
    bool separateCutPass() const;
    // A statement builder that cannot go on: the program ends, and
    // generatePrograms returns no programs with this error. The first
    // failure of a program is the one reported.
    void failGeneration(const QString& message);
    bool generationFailed() const { return !m_failure.isEmpty(); }
    // Fails generation when the paper is wider than `maxDots` across, naming
    // the limit and the widest paper that fits at this resolution.
    void requirePaperWidthWithin(int maxDots);
    // The job's cancel was requested: generation fails with "cancelled".
    // Asked between canvases and objects.
    bool stopRequested();

    // Inputs, all copies.
    PlotPaperInfo m_paper;
    int m_plotOrder = PlotDefaultProgGenPref::DrawAllCutAll;
    PlotDevicePlotterPref m_plotterPref;
    PlotDefaultDriverConfig m_config;
    PlotterModel m_model;

    bool m_clampToMargins = true;
    bool m_unlimitedLength = false;

    // Device geometry, set at construction. // dots
    int m_frameLengthDots = 0;
    int m_paperWidthDots = 0;
    int m_marginLeftDots = 0;
    int m_marginTopDots = 0;
    int m_marginRightDots = 0;
    int m_marginBottomDots = 0;
    double m_scaleX = 0.0; // dots per cm
    double m_scaleY = 0.0; // dots per cm

    // Emission state, reset for every program.
    bool m_toolIsUp = true;
    int m_maxX = 0;
    int m_frameOffsetX = 0;
    QString m_lastToolCommand;
    QPoint m_currentPoint;

    int m_canvasIndex = -1;
    const PlotGraphInfo* m_graph = nullptr; // not owned

private:
    QString m_failure;

    void init();
    void drawingPass(QString& program, const ObjectInfo& object);
    void cuttingPass(QString& program, const ObjectInfo& object, PathPass pass);
    QString frameStatements(const CanvasInfo& canvas, bool windowWanted, bool nextFrameWanted);
};

} // namespace Plot
} // namespace ZanSystem
