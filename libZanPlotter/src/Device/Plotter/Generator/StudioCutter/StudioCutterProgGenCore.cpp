/*
 * Adapts the default program writer to a cutter that knows just two tools, pen and knife. In place
 * of the last tool command, m_lastToolCommand holds the kind now active, and a select statement is
 * written when the kind changes. The program and each frame start with the record on pen, so
 * endFrame must bring the machine back from the knife before the next frame resets it.
 */
#include "StudioCutterProgGenCore.h"

namespace ZanSystem {
namespace Plot {

namespace {

// Tool kinds, kept in place of a tool command.
QString penKind() { return QStringLiteral("pen"); }
QString knifeKind() { return QStringLiteral("knife"); }

} // namespace

QString StudioCutterProgGenCore::doubledBox(const QString& command, int x0, int y0, int x1, int y1)
{
    const int values[4] = { x0, y0, x1, y1 };
    const QString box = coordLexical(values, 4);
    return command + box + QLatin1Char(',') + box + m_config.terminator;
}

QString StudioCutterProgGenCore::setPlotSizeStmt(const PlotGraphInfo& graph)
{
    if (m_config.setPlotSize.isEmpty())
        return QString();
    return doubledBox(m_config.setPlotSize, 0, 0, plotLengthDots(graph), m_paperWidthDots);
}

QString StudioCutterProgGenCore::setWindowStmt(const PlotGraphInfo&)
{
    if (m_config.setWindow.isEmpty() || m_unlimitedLength)
        return QString();
    // In absolute mode the window moves along with the frame: offset 2000 and length 1000 give
    // 2000 to 3000. Otherwise each window starts at 0.
    if (m_config.isAbsolute)
        return doubledBox(m_config.setWindow, m_frameOffsetX, 0, m_frameOffsetX + m_frameLengthDots,
                          m_paperWidthDots);
    return doubledBox(m_config.setWindow, 0, 0, m_frameLengthDots, m_paperWidthDots);
}

QString StudioCutterProgGenCore::selectToolStmt(const QString& tool)
{
    if (m_config.selectTool.isEmpty())
        return QString();
    // The select command names no tool, so repeating it for the same kind has to be avoided.
    // Without a select command the function returned above and the record stays on pen.
    const QString kind = selectsKnife(tool) ? knifeKind() : penKind();
    if (kind == m_lastToolCommand)
        return QString();
    m_lastToolCommand = kind;
    return m_config.selectTool + m_config.terminator;
}

void StudioCutterProgGenCore::setKnife(const PlotGraphInfo& graph)
{
    if (hasKnifePath(graph))
        m_hasKnifePath = true;
}

void StudioCutterProgGenCore::beginProgram(const PlotGraphInfo& graph)
{
    m_lastToolCommand = penKind();
    setKnife(graph);
}

QString StudioCutterProgGenCore::programHeadStmt(const PlotGraphInfo&)
{
    return initStmt();
}

bool StudioCutterProgGenCore::selectsPenBeforeLaterFrame(bool) const
{
    return false;
}

void StudioCutterProgGenCore::frameStarted()
{
    // Every frame starts with the pen.
    m_lastToolCommand = penKind();
}

bool StudioCutterProgGenCore::passNeedsSegments(PathPass) const
{
    return true;
}

QString StudioCutterProgGenCore::knifeLineStmt(const PathInfo& path, int segmentIndex)
{
    return lineToStmt(path.segments.at(segmentIndex).points);
}

bool StudioCutterProgGenCore::toolUpAtFrameEnd() const
{
    return false;
}

void StudioCutterProgGenCore::endFrame(QString& program, bool separateCutPass)
{
    // The record must still say knife here, or selectToolStmt would return nothing; the call also
    // sets it back to pen.
    if (separateCutPass && m_hasKnifePath && m_lastToolCommand == knifeKind()) {
        program += selectToolStmt(penKind() + QLatin1Char('0'));
        program += QLatin1Char(' ');
    }
}

} // namespace Plot
} // namespace ZanSystem
