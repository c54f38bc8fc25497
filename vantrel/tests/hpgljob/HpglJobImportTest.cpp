#include "Hpgl/HpglJobImport.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace ZanSystem;

namespace {

QDomElement canvasOf(const QDomDocument& job)
{
    return job.documentElement().firstChildElement(QStringLiteral("jobBody")).firstChildElement(QStringLiteral("canvas"));
}

QStringList pathTexts(const QDomDocument& job)
{
    QStringList out;
    const QDomNodeList paths = job.elementsByTagName(QStringLiteral("path"));
    for (int i = 0; i < paths.size(); ++i)
        out << paths.at(i).toElement().text();
    return out;
}

} // namespace

TEST(HpglJobImport, OneLine)
{
    QDomDocument job;
    QString error;
    ASSERT_TRUE(HpglJobImport::importText(QStringLiteral("PU0,0;PD4000,0;"), QStringLiteral("a.plt"), 1, 1, job, error))
        << qPrintable(error);
    const QDomElement canvas = canvasOf(job);
    EXPECT_DOUBLE_EQ(canvas.attribute(QStringLiteral("sizeX")).toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(canvas.attribute(QStringLiteral("sizeY")).toDouble(), 0.0);
    EXPECT_EQ(pathTexts(job), QStringList{QStringLiteral("M 0 0 L 10 0")});
    EXPECT_EQ(job.elementsByTagName(QStringLiteral("path")).at(0).toElement().attribute(QStringLiteral("color")),
              QStringLiteral("#0000ff"));
}

TEST(HpglJobImport, NegativeCoordinatesKeepTheWholeDrawing)
{
    QDomDocument job;
    QString error;
    ASSERT_TRUE(HpglJobImport::importText(QStringLiteral("PU-400,-400;PD400,400;"), QStringLiteral("n.plt"), 1, 2,
                                          job, error));
    const QDomElement canvas = canvasOf(job);
    EXPECT_DOUBLE_EQ(canvas.attribute(QStringLiteral("sizeX")).toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(canvas.attribute(QStringLiteral("sizeY")).toDouble(), 800 * 0.0025 * 2);
    EXPECT_EQ(pathTexts(job), QStringList{QStringLiteral("M 0 0 L 2 4")});
}

TEST(HpglJobImport, DashedLinesAndEmptyFiles)
{
    QDomDocument job;
    QString error;
    // 10 mm of line type 2: dashes of 3 mm with 1 mm gaps
    ASSERT_TRUE(HpglJobImport::importText(QStringLiteral("LT2;PU0,0;PD400,0;"), QStringLiteral("d.plt"), 1, 1, job,
                                          error));
    EXPECT_GE(pathTexts(job).size(), 2);

    EXPECT_FALSE(HpglJobImport::importText(QStringLiteral("IN;SP1;"), QStringLiteral("e.plt"), 1, 1, job, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(HpglJobImport::importFile(QStringLiteral("/nonexistent/x.plt"), 1, 1, job, error));
    EXPECT_FALSE(error.isEmpty());
}

// An 18-byte file whose millions of dashes would make gigabytes of job
// text: point limits alone do not bound what the import writes.
TEST(HpglJobImport, DrawingsTooLargeForAPlotJobAreRefused)
{
    QDomDocument job;
    QString error;
    EXPECT_FALSE(HpglJobImport::importText(QStringLiteral("LT2;PD0,790000000;"), QStringLiteral("big.plt"), 1, 1, job,
                                           error));
    EXPECT_EQ(error, QStringLiteral("the plot file makes a plot job too large (more than %1 paths or %2 characters "
                                    "of path data)")
                         .arg(Hpgl::kMaxJobPaths)
                         .arg(Hpgl::kMaxJobPathText));
    EXPECT_TRUE(job.isNull());
}
