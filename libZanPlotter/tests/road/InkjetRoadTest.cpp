/*
 * Plots one image job on three VORK models into a directory and examines the bytes of the
 * resulting file. The file must equal the engine's expected program, and its structure is then
 * checked separately: the plot size statement, and either a raster block of the right size or, for
 * the model that prints no images, a drawn outline. The kVorks table decides which of the two
 * branches a model takes.
 */
#include "RoadFixture.h"

#include <QRegularExpression>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace RoadTest;

namespace {

const QString kZanBrand = QStringLiteral("ZAN System");

struct Vork
{
    QString model;
    bool printsImages;
};

// The model strings must match the engine's model list exactly, since getPlotterModel looks them
// up.
const Vork kVorks[] = {
    { QStringLiteral("VORK-2-180/205"), false },
    { QStringLiteral("VORK-2-180/205 (Image)"), true },
    { QStringLiteral("VORK-2-180/205 Cut"), true },
};

QString plotterName(const Vork& v)
{
    return QStringLiteral("Inkjet ") + v.model;
}

} // namespace

TEST(InkjetRoad, VorkModelsPrintImagesAsRasterBlocksAtTheirOwnSize)
{
    ASSERT_TRUE(engine()) << Vantrel2::loadError().toStdString();
    for (const Vork& v : kVorks) {
        SCOPED_TRACE(v.model.toStdString());
        bool found = false;
        const PlotterModel model = manager()->getPlotterModel(kZanBrand, v.model, found);
        ASSERT_TRUE(found);
        PlotterConfig config;
        config.name = plotterName(v);
        config.brand = kZanBrand;
        config.model = v.model;
        config.paper = model.papers.value(0);
        config.portType = PlotterConfig::PortFile;
        config.directory = outputDir(config.name);
        config.isAutoSave = true;
        ASSERT_TRUE(manager()->savePlotterConfig(config));
        // Files left from an earlier run would break the check below that the folder holds just
        // 001_print.plt.
        clearOutput(config.name);

        const QString xml = imageJobXml(config.name);
        QString error;
        const AbstractPlotJobPtr job = Vantrel2::instance()->addPlotJob(xml, PlotClientInfo(), error);
        ASSERT_TRUE(job) << error.toStdString();
        ASSERT_TRUE(waitDone(job));
        EXPECT_EQ(job->status(), PlotJobFinished) << job->errorMessage().toStdString();

        const QStringList expected = expectedPrograms(xml);
        ASSERT_EQ(expected.size(), 1);
        EXPECT_EQ(fileNames(outputDir(config.name)), QStringList{ QStringLiteral("001_print.plt") });
        const QByteArray bytes = fileBytes(outputDir(config.name) + QStringLiteral("/001_print.plt"));
        EXPECT_EQ(bytes, expected.first().toLatin1());

        // The plot size statement carries length and width with no terminator of its own.
        EXPECT_TRUE(QString::fromLatin1(bytes.left(80)).contains(QRegularExpression(QStringLiteral(";PS\\d+,\\d+;SP1;"))))
            << bytes.left(80).toStdString();
        // indexOf gives -1 when there is no raster block, which is what the model without image
        // printing must show.
        const int block = bytes.indexOf("\n%12345X\n");
        if (!v.printsImages) {
            EXPECT_EQ(block, -1);
            // The image's outline is drawn instead, after the path.
            EXPECT_GE(bytes.count("PD"), 3) << bytes.toStdString();
            continue;
        }
        ASSERT_GE(block, 0);
        EXPECT_EQ(bytes.count("\n%12345X\n"), 1);
        // After the object's path; the canvas is turned a quarter for the
        // printer, the image with it: 20 x 40 dots, as the PNG's 300 dpi say.
        EXPECT_GT(block, bytes.indexOf("PD"));
        // The T value is captured as the height and the S value as the width. Latin-1 maps each
        // byte to one character, so capturedLength can serve as a byte offset into the file below.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^\n%12345X\n\\*r(\\d+)T\\*r(\\d+)S\\*b0M\\*p\\d+X\\*p\\d+Y"))
                .match(QString::fromLatin1(bytes.mid(block, 60)));
        ASSERT_TRUE(m.hasMatch()) << bytes.mid(block, 60).toStdString();
        const int height = m.captured(1).toInt();
        const int width = m.captured(2).toInt();
        EXPECT_EQ(height, 40);
        EXPECT_EQ(width, 20);
        // Each row is one byte per dot plus four for the leading "*b" and the closing "W\n". For
        // 40 rows of 20 dots that is 40 * (20 + 4) = 960 bytes, and "PG;" must follow directly
        // after them, so a row too long or too short shows up.
        const QByteArray rows = bytes.mid(block + m.capturedLength(), height * (width + 4));
        EXPECT_EQ(rows.count("W\n"), height);
        EXPECT_TRUE(rows.startsWith("*b") && rows.endsWith("W\n"));
        EXPECT_TRUE(bytes.mid(block + m.capturedLength() + rows.size()).startsWith("PG;"));
    }
}
