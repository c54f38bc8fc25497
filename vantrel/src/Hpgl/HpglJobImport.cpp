/*
 * Turns HPGL text into a plot job: a HpglStreamExplainer reads the text, interpret() collects its
 * shapes, dashable() checks the cost of the dashes, and a write() overload fills either a
 * QDomDocument or a job text. The document way dashes the shapes and joins them into a polyline
 * list; the text way plans and writes straight from the shapes. Size checks stand before the
 * costly step they guard, and a failure comes back as false with a translated reason.
 */
#include "HpglJobImport.h"

#include "BinaryPolyLineList.h"
#include "HpglStreamExplainer.h"
#include "PlotShape.h"
#include "PlotShapeList.h"

#include <QCoreApplication>

#include <utility>

namespace ZanSystem {

namespace {

// The list does not own its shapes: these go with it, thrown out of or not.
class OwnedShapes : public PlotShapeList
{
public:
    ~OwnedShapes() override { DeleteAll(); }
};

// 3 mm dashes with 1 mm gaps, lengths measured in mm.
const structDash kImportDash = {Hpgl::kDashGap, Hpgl::kDashLength, Hpgl::kDashCornerAngle, Hpgl::kDashScale,
                                Hpgl::kDashScale};

QString tr(const char* text)
{
    return QCoreApplication::translate("ZanSystem::HpglJobImport", text);
}

QString tooLargeJob()
{
    return tr("the plot file makes a plot job too large (more than %1 paths or %2 characters of path data)")
        .arg(Hpgl::kMaxJobPaths)
        .arg(Hpgl::kMaxJobPathText);
}

// The paths the job gets at least (long polylines are split further).
qint64 leastPaths(const PlotShapeList& shapes)
{
    qint64 paths = 0;
    for (PlotShape* s = shapes.Head(); s; s = shapes.Next(s))
        s->ForEachPl([&paths](const PlotPoint*, long long n) {
            // A run of one point draws no line: runs of 5, 1 and 2 points count as 2 paths.
            if (n >= 2)
                ++paths;
        });
    return paths;
}

QString nothingToPlot()
{
    return tr("the plot file holds nothing to plot");
}

// False with `error` set when the file could not be read (so far).
bool readable(const HpglAnalyzer& reader, QString& error)
{
    switch (reader.GetLoadFailure()) {
    case HpglAnalyzer::LoadOk:
        return true;
    case HpglAnalyzer::LoadTooLarge:
        error = tr("the plot file is too large");
        return false;
    default:
        error = tr("cannot read the plot file");
        return false;
    }
}

} // namespace

bool HpglJobImport::load(const QString& path, HpglStreamExplainer& explainer, QString& error)
{
    // Read while it is interpreted: the file's text is never held whole.
    explainer.OpenHpglFile(path);
    // The result of OpenHpglFile is not needed, since a failure leaves its reason in the analyzer.
    // An error further into the file can only show up later, so interpret() asks again.
    return readable(explainer, error);
}

// `job` is either one document or a completion and a text, and the pack passed on picks the
// matching write(). When the load fails, write() is not run and `job` stays untouched.
template <typename... Job>
bool HpglJobImport::fromFile(const QString& path, double scaleX, double scaleY, QString& error, Job&&... job)
{
    HpglStreamExplainer explainer;
    return load(path, explainer, error) && write(explainer, path, scaleX, scaleY, std::forward<Job>(job)..., error);
}

template <typename... Job>
bool HpglJobImport::fromText(const QString& text, const QString& name, double scaleX, double scaleY, QString& error,
                             Job&&... job)
{
    HpglStreamExplainer explainer;
    explainer.LoadHpglText(text);
    return write(explainer, name, scaleX, scaleY, std::forward<Job>(job)..., error);
}

bool HpglJobImport::importFile(const QString& path, double scaleX, double scaleY, QDomDocument& job, QString& error)
{
    return fromFile(path, scaleX, scaleY, error, job);
}

bool HpglJobImport::importText(const QString& text, const QString& name, double scaleX, double scaleY,
                               QDomDocument& job, QString& error)
{
    return fromText(text, name, scaleX, scaleY, error, job);
}

template <typename Text>
bool HpglJobImport::importFile(const QString& path, double scaleX, double scaleY,
                               const PolyLineRuns::HeaderCompletion& completeHeader, Text& job, QString& error)
{
    return fromFile(path, scaleX, scaleY, error, completeHeader, job);
}

template <typename Text>
bool HpglJobImport::importText(const QString& text, const QString& name, double scaleX, double scaleY,
                               const PolyLineRuns::HeaderCompletion& completeHeader, Text& job, QString& error)
{
    return fromText(text, name, scaleX, scaleY, error, completeHeader, job);
}

// The template bodies live in this source file, so another text type needs its own instantiations
// here, or its callers will not link.
template bool HpglJobImport::importFile(const QString&, double, double, const PolyLineRuns::HeaderCompletion&,
                                        QByteArray&, QString&);
template bool HpglJobImport::importFile(const QString&, double, double, const PolyLineRuns::HeaderCompletion&,
                                        QString&, QString&);
template bool HpglJobImport::importText(const QString&, const QString&, double, double,
                                        const PolyLineRuns::HeaderCompletion&, QByteArray&, QString&);
template bool HpglJobImport::importText(const QString&, const QString&, double, double,
                                        const PolyLineRuns::HeaderCompletion&, QString&, QString&);

bool HpglJobImport::interpret(HpglStreamExplainer& explainer, PlotShapeList& shapes, QString& error)
{
    // Not acted on before the read state is checked: a failed read also ends the text, so a
    // drawing cut off half way would pass for a complete one.
    const bool transformed = explainer.Transform(shapes);
    if (!readable(explainer, error)) {
        shapes.DeleteAll();
        return false;
    }
    // The text is not needed any more: its memory goes before the lines are built.
    explainer.Destroy();
    if (!transformed) {
        shapes.DeleteAll();
        error = tr("the plot file holds too many points");
        return false;
    }
    return true;
}

bool HpglJobImport::dashable(PlotShapeList& shapes, QString& error)
{
    // Asked while the shapes are still undashed, so that too many dashes are refused before memory
    // goes into them.
    if (shapes.CanDash(kImportDash))
        return true;
    shapes.DeleteAll();
    error = tr("the dashed lines of the plot file hold too many points");
    return false;
}

bool HpglJobImport::write(HpglStreamExplainer& explainer, const QString& name, double scaleX, double scaleY,
                          QDomDocument& job, QString& error)
{
    OwnedShapes shapes;
    if (!interpret(explainer, shapes, error) || !dashable(shapes, error))
        return false;
    shapes.DashLineTypes(kImportDash);
    // Refused before the lines are built, which would cost as much again.
    if (leastPaths(shapes) > Hpgl::kMaxJobPaths) {
        error = tooLargeJob();
        return false;
    }
    CBinaryPolyLineList lines;
    lines.Clear();
    lines.CreateFrom(shapes);
    if (lines.Count() == 0) {
        error = nothingToPlot();
        return false;
    }
    // The whole drawing lands on the canvas, negative coordinates included.
    qint64 minX = 0;
    qint64 minY = 0;
    // The bounds start from the first point, not from 0: a drawing lying wholly above y = 0 must
    // show its true lowest y for the shift below.
    bool first = true;
    for (CPolyLine* p = lines.Head(); p; p = lines.Next(p)) {
        for (int i = 0; i < p->PtNum(); ++i) {
            const CPolyLine::LPoint& pt = p->At(i);
            if (first) {
                minX = pt.x;
                minY = pt.y;
                first = false;
            } else {
                minX = qMin(minX, pt.x);
                minY = qMin(minY, pt.y);
            }
        }
    }
    // x moves only when part of the drawing lies left of 0, y until its lowest point is 0. With
    // minX = 100 and minY = 200 the drawing goes down by 200 and keeps its left margin of 100;
    // with minX = -40 it goes right by 40.
    const qint64 dx = minX < 0 ? -minX : 0;
    if (dx != 0 || minY != 0)
        lines.Move(long(dx), long(-minY));
    lines.CalArea();
    // At scale 1 a coordinate of 400 becomes 1 cm. leastPaths() gave only a lower bound, so the
    // path limit is passed on here as well.
    if (!lines.toSVG(name, kCmPerPlotUnit * scaleX, kCmPerPlotUnit * scaleY, Hpgl::kMaxJobPaths,
                     Hpgl::kMaxJobPathText, job)) {
        error = tooLargeJob();
        return false;
    }
    return true;
}

template <typename Text>
bool HpglJobImport::write(HpglStreamExplainer& explainer, const QString& name, double scaleX, double scaleY,
                          const PolyLineRuns::HeaderCompletion& completeHeader, Text& job, QString& error)
{
    // Emptied first, so that a refusal before the writing leaves no old text behind.
    job = Text();
    OwnedShapes shapes;
    if (!interpret(explainer, shapes, error) || !dashable(shapes, error))
        return false;
    // Dashed as they are written: no shape is made for a dash.
    const PolyLineRuns::Plan plan = PolyLineRuns::plan(shapes, &kImportDash);
    // The plan gives its counts before any text is built, so a job with too many polylines and an
    // empty one are both refused here; the length of the path text is left to writeJob.
    if (plan.polylines > Hpgl::kMaxJobPaths) {
        shapes.DeleteAll();
        error = tooLargeJob();
        return false;
    }
    if (plan.runs == 0) {
        shapes.DeleteAll();
        error = nothingToPlot();
        return false;
    }
    // The plan was made from these shapes, so they must not change between the two calls.
    if (!PolyLineRuns::writeJob(shapes, plan, name, kCmPerPlotUnit * scaleX, kCmPerPlotUnit * scaleY,
                                Hpgl::kMaxJobPaths, Hpgl::kMaxJobPathText, completeHeader, job)) {
        error = tooLargeJob();
        return false;
    }
    return true;
}

} // namespace ZanSystem
