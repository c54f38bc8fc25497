/*
 * Adapts the default dialect to frames that carry their own length, computed from the canvas width
 * and the paper's X scale. The length goes out twice in different units: in plotter units when a
 * frame opens, and in millimetres when it ends. Since the finish text is written by endFrame,
 * finishStmt stays empty so that it does not appear again.
 */
#include "MimakiAPRProgGenCore.h"

namespace ZanSystem {
namespace Plot {

namespace {

// Halves away from zero, as the machine's lengths are rounded.
int roundedAwayFromZero(double value)
{
    return PlotDefaultProgGenCore::truncated(value < 0.0 ? value - 0.5 : value + 0.5);
}

QString penZero() { return QStringLiteral("pen0"); }

} // namespace

QString MimakiAPRProgGenCore::finishStmt()
{
    return QString(); // the finish text ends every frame instead
}

QString MimakiAPRProgGenCore::nextFrameStmt(double length)
{
    if (m_config.nextFrame.isEmpty())
        return QString();
    if (!m_config.isAbsolute)
        m_maxX = 0;
    // A frame of 100 cm at scale 1 gives 100 / 0.0025 = 40000 units, put wherever the configured
    // text has "%2".
    const int units = roundedAwayFromZero(length / kCmPerPlotterUnit * m_paper.scale.x());
    QString s = m_config.nextFrame + m_config.terminator;
    return s.replace(QStringLiteral("%2"), QString::number(units));
}

void MimakiAPRProgGenCore::beginProgram(const PlotGraphInfo&)
{
    m_lastToolCommand = QStringLiteral("1");
}

QString MimakiAPRProgGenCore::canvasNextFrameStmt(const CanvasInfo& canvas)
{
    return nextFrameStmt(canvas.size.x());
}

bool MimakiAPRProgGenCore::selectsPenBeforeLaterFrame(bool) const
{
    return true;
}

bool MimakiAPRProgGenCore::passNeedsSegments(PathPass) const
{
    return false;
}

QString MimakiAPRProgGenCore::cutPathHeadStmt(const QString& tool, PathPass pass)
{
    if (pass != ObjectCuttingPass)
        return PlotDefaultProgGenCore::cutPathHeadStmt(tool, pass);
    QString s = toolUpStmt();
    s += selectToolStmt(penZero());
    return s + selectToolStmt(tool);
}

void MimakiAPRProgGenCore::endFrame(QString& program, bool separateCutPass)
{
    // Only the last canvas of a separate cutting pass puts the pen back to pen0.
    if (separateCutPass && m_graph && m_canvasIndex == m_graph->canvases.size() - 1)
        program += selectToolStmt(penZero());
    const CanvasInfo* canvas = currentCanvas();
    const double length = canvas ? canvas->size.x() : 0.0; // cm
    const QString mm = QString::number(roundedAwayFromZero(length * kMmPerCm * m_paper.scale.x()));
    // The marker is filled before the finish text is appended, so that text is not searched for
    // one. A 150 cm canvas at scale 1 gives "1500"; without a current canvas it is "0".
    program = fillPlaceMarker(program, mm);
    program += m_config.finish;
    program += mm;
    program += m_config.terminator;
}

void MimakiAPRProgGenCore::endProgram(QString& program)
{
    program += toolUpStmt();
    PlotDefaultProgGenCore::endProgram(program);
}

} // namespace Plot
} // namespace ZanSystem
