#include "Hpgl/HpglJobImport.h"
#include "JobPaths.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ZanSystem;

namespace {

QDomElement canvasOf(const QDomDocument& job)
{
    return job.documentElement().firstChildElement(QStringLiteral("jobBody")).firstChildElement(QStringLiteral("canvas"));
}

using ZanTest::pathTexts;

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

// A marker drawn under line types is mostly dashes: one whose dashes pass a
// million paths is still a plot job.
TEST(HpglJobImport, MarkersOfMillionsOfDashesArePlotJobs)
{
    QByteArray job;
    QString error;
    // 4.5 km of 3 mm dashes with 1 mm gaps.
    ASSERT_TRUE(HpglJobImport::importText(QStringLiteral("LT2;PU0,0;PD0,180000000;"), QStringLiteral("dashes.plt"), 1,
                                          1, nullptr, job, error))
        << qPrintable(error);
    EXPECT_GT(job.count("<path "), 1125000);
}

// A file is interpreted as it is read, a block at a time: every command that
// a block's edge cuts, wherever it cuts it, and pen commands longer than
// several blocks, come out as from the same text held whole.
TEST(HpglJobImport, FilesReadWhileInterpretedGiveTheTextsJob)
{
    const QByteArray cases[] = {"PD123,456,789,1011;", "PU5000,6000;",      "LBHello label\x03",
                                "DT#;LBabc#DT;",       "SP2;LT3,4;PD7,8;LT;", "CI300;AA100,100,90;",
                                "PR;PD10,-10,20,20;PA;", "LB\xC3\xA9t\xE2\x82\xAC\x03", "U100,100;D200,300;",
                                "PD-0.5,+12.25;"};
    QByteArray bytes = "IN;SP1;";
    const auto padTo = [&bytes](qint64 at) {
        while (bytes.size() + 12 <= at)
            bytes += "PU1,2;PD3,4;";
        bytes += QByteArray(int(at - bytes.size()), ' ');
    };
    qint64 edge = Hpgl::kLoadBlockBytes;
    for (const QByteArray& c : cases) {
        for (const int cut : {1, 2, int(c.size()) / 2, int(c.size()) - 1}) {
            padTo(edge - cut);
            bytes += c;
            edge += Hpgl::kLoadBlockBytes;
        }
    }
    // Longer than a block, and longer than a command is read in one part.
    for (const int pairs : {20000, 70000}) {
        bytes += "PU0,0;PD";
        for (int i = 0; i < pairs; ++i)
            bytes += QByteArray::number(i % 997) + ',' + QByteArray::number(i % 1013) + (i + 1 < pairs ? "," : ";");
    }
    bytes += "PU9,9;LBno terminator";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("blocks.plt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
    f.close();

    QByteArray fromFile;
    QByteArray fromText;
    QString error;
    ASSERT_TRUE(HpglJobImport::importFile(path, 1, 1, nullptr, fromFile, error)) << qPrintable(error);
    ASSERT_TRUE(HpglJobImport::importText(QString::fromUtf8(bytes), path, 1, 1, nullptr, fromText, error));
    EXPECT_GT(fromFile.size(), bytes.size());
    EXPECT_TRUE(fromFile == fromText);
}
