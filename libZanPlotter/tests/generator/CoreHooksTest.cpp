// The loop hooks that the makes' cores override: where the loop calls them.
#include "support/GeneratorFixtures.h"
#include "Device/Plotter/Generator/Default/PlotDefaultProgGen.h"
#include "Device/Plotter/Generator/Default/PlotDefaultProgGenCore.h"

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace GenTest;

namespace {

// Makes the order of the hook calls visible. Hooks that return or receive program text leave a
// bracketed marker at the very place where the loop inserts it, while those without text add an
// entry to events.
class TracingCore : public PlotDefaultProgGenCore
{
public:
    using PlotDefaultProgGenCore::PlotDefaultProgGenCore;
    QStringList events;

protected:
    void beginProgram(const PlotGraphInfo& graph) override
    {
        events << QStringLiteral("begin %1").arg(graph.canvases.size());
    }
    QString programHeadStmt(const PlotGraphInfo&) override { return QStringLiteral("[head]"); }
    QString canvasNextFrameStmt(const CanvasInfo& canvas) override
    {
        return QStringLiteral("[nf%1]").arg(canvas.size.x());
    }
    // Puts the pen selection ahead of the next-frame statement from the second frame on: the first
    // frame reads [nf10]SP1; and the second SP1;[nf12].
    bool selectsPenBeforeLaterFrame(bool) const override { return true; }
    void frameStarted() override { events << QStringLiteral("frame %1").arg(m_canvasIndex); }
    // With false, a path without segments is visited too. The empty knife path in trace()
    // therefore gives a second [cut] marker with no line after it.
    bool passNeedsSegments(PathPass) const override { return false; }
    QString cutPathHeadStmt(const QString& tool, PathPass pass) override
    {
        QString s = QStringLiteral("[cut %1 %2]").arg(tool, pass == SeparateCuttingPass ? QStringLiteral("S")
                                                                                         : QStringLiteral("O"));
        return s + PlotDefaultProgGenCore::cutPathHeadStmt(tool, pass);
    }
    // The index counts all segments of the path, so a line that follows the opening move is
    // reported as [line1].
    QString knifeLineStmt(const PathInfo& path, int segmentIndex) override
    {
        QString s = QStringLiteral("[line%1]").arg(segmentIndex);
        return s + lineToStmt(path.segments.at(segmentIndex).points);
    }
    bool toolUpAtFrameEnd() const override { return false; }
    void endFrame(QString& program, bool separateCutPass) override
    {
        program += separateCutPass ? QStringLiteral("[efS]") : QStringLiteral("[ef]");
    }
    // Receives the whole program so far and may change it at both ends, which is why [pre] stands
    // even before [head].
    void endProgram(QString& program) override
    {
        program += QStringLiteral("[end]");
        program.prepend(QStringLiteral("[pre]"));
    }
};

// Plots two canvases sharing one object and returns the first program, or an empty string if there
// is none. The plot order decides the cutting: 0 gives a separate pass, 1 cuts within each object.
// One centimetre comes out as 400 units, and the knife is pen 9.
QString trace(int plotOrder, QStringList* events)
{
    QString error;
    const PlotDefaultDriverConfig config = PlotDefaultProgGen::parseDriverConfig(
        hpglDriverConfig(QStringLiteral("<knife>9</knife><nextFrame>NF</nextFrame>")), error);
    EXPECT_TRUE(error.isEmpty());
    PlotDefaultProgGenPref pref;
    pref.plotOrder = plotOrder;
    PlotterModel model;
    model.frameSize = 50.0;
    TracingCore core(roll(40), pref, PlotDevicePlotterPref(), config, model);
    const ObjectInfo o = object({ path(QStringLiteral("pen0"), { move(1, 1), line(2, 1) }),
                                  path(QStringLiteral("knife"), { move(1, 2), line(2, 2) }),
                                  path(QStringLiteral("knife"), {}) });
    const QStringList programs = core.generatePrograms(graph({ canvas(10, 10, { o }), canvas(12, 10, { o }) }), error);
    EXPECT_TRUE(error.isEmpty());
    *events = core.events;
    return programs.value(0);
}

} // namespace

TEST(CoreHooks, SeparateCuttingPass)
{
    QStringList events;
    EXPECT_EQ(trace(0, &events),
              QStringLiteral("[pre][head][nf10]SP1;PU400,400;PD800,400;"
                             "[cut knife S]PU800,400;SP9;PU400,800;[line1]PD800,800;[cut knife S]PU800,800;[efS]"
                             "SP1;[nf12]PU400,400;PD800,400;"
                             "[cut knife S]PU800,400;SP9;PU400,800;[line1]PD800,800;[cut knife S]PU800,800;[efS]"
                             "[end]"));
    // beginProgram() runs once for the whole graph, and m_canvasIndex already holds the new
    // frame's index, counted from 0, when frameStarted() is called.
    EXPECT_EQ(events, QStringList() << QStringLiteral("begin 2") << QStringLiteral("frame 0")
                                    << QStringLiteral("frame 1"));
}

TEST(CoreHooks, CuttingPerObject)
{
    QStringList events;
    // With one object per canvas, both plot orders give the same sequence of movements. Only the
    // markers differ: O instead of S for the pass, and [ef] instead of [efS] at the frame's end.
    EXPECT_EQ(trace(1, &events),
              QStringLiteral("[pre][head][nf10]SP1;PU400,400;PD800,400;"
                             "[cut knife O]PU800,400;SP9;PU400,800;[line1]PD800,800;[cut knife O]PU800,800;[ef]"
                             "SP1;[nf12]PU400,400;PD800,400;"
                             "[cut knife O]PU800,400;SP9;PU400,800;[line1]PD800,800;[cut knife O]PU800,800;[ef]"
                             "[end]"));
}
