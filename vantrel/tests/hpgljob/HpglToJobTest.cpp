#include "TestSupport.h"

#include "Hpgl/HpglJobImport.h"
#include "PaperAndDevice.h"
#include "PlotJobInfoParser.h"

#include <QDomDocument>

#include <gtest/gtest.h>

using namespace ZanSystem;

namespace {

// What the program adds before it submits an imported job.
void addPaperAndDevice(QDomDocument& job)
{
    QDomElement header = job.documentElement().firstChildElement(QStringLiteral("jobHeader"));
    ZanTest::addPaperAndDevice(job, header);
}

} // namespace

TEST(HpglToJob, LabelledPlotFileReadsBackAsAJob)
{
    QDomDocument job;
    QString error;
    ASSERT_TRUE(HpglJobImport::importFile(ZanTest::dataFile(QStringLiteral("hpgljob/labelled.plt")), 1.0, 1.0, job,
                                          error))
        << qPrintable(error);
    addPaperAndDevice(job);

    auto info = QSharedPointer<Plot::PlotJobInfo>::create();
    ASSERT_TRUE(Plot::PlotJobInfoParser::parse(job.toString(), info, error)) << qPrintable(error);
    EXPECT_EQ(info->fitMode, int(Plot::PlotJobInfo::FitPartition));
    EXPECT_TRUE(info->name.endsWith(QStringLiteral("labelled.plt")));
    ASSERT_EQ(info->canvases.size(), 1);
    const Plot::CanvasInfo& canvas = info->canvases.first();
    // The negative line at x -200 shifts the drawing by 200 units (0.5 cm) right
    // and 100 units down, so the whole of it lies on the canvas.
    EXPECT_NEAR(canvas.size.x(), (4000 + 200) * 0.0025, 1e-9);
    EXPECT_NEAR(canvas.size.y(), (2000 + 100) * 0.0025, 1e-9);
    ASSERT_EQ(canvas.objects.size(), 1);
    const QList<Plot::PathInfo>& paths = canvas.objects.first().paths;
    // frame, the strokes of "SIZE 38", the line at negative x
    ASSERT_GE(paths.size(), 2 + 7);
    // Labels are drawn at once, lines when they end: the label's strokes come
    // first, then the frame, then the line at negative x.
    // The frame is one closed path starting at the shifted origin.
    const Plot::PathInfo& frame = paths.at(paths.size() - 2);
    ASSERT_FALSE(frame.segments.isEmpty());
    EXPECT_EQ(frame.segments.first().points.first(), QPointF(0.5, 0.25));
    // The label runs along x in 0.5 cm character cells from (400, 800) plus the
    // shift; the printable characters are raised off the base line.
    GeoRectangle label;
    for (int i = 0; i + 2 < paths.size(); ++i)
        label.include(paths.at(i).bounds);
    const double x0 = (400 + 200) * 0.0025;
    const double y0 = (800 + 100) * 0.0025;
    EXPECT_GE(label.minX(), x0 - 1e-6);
    EXPECT_LE(label.maxX(), x0 + 7 * 0.5 + 1e-6);
    EXPECT_GT(label.maxX(), x0 + 6 * 0.5);
    EXPECT_GE(label.minY(), y0 - 1e-6);
    EXPECT_LE(label.maxY(), y0 + 2 * 0.5);
    EXPECT_EQ(paths.last().segments.first().points.first(), QPointF(0, 0));
    for (const Plot::PathInfo& p : paths) {
        EXPECT_GE(p.bounds.minX(), 0.0);
        EXPECT_GE(p.bounds.minY(), 0.0);
        EXPECT_LE(p.bounds.maxX(), canvas.size.x() + 1e-9);
        EXPECT_LE(p.bounds.maxY(), canvas.size.y() + 1e-9);
    }
}
