/*
 * Builds inkjet generator cores from small papers, graphs and images and compares the plotter text
 * they return with values worked out by hand. The size tests feed the driver template, separator
 * and right margin into the core; the raster tests mostly call the image statement directly and
 * read either the whole text or its first header. Two tests go through program generation instead,
 * where a failure shows as an empty program list and an error text. A core remembers the tool
 * position between calls, so the table cases build a fresh one each.
 */
#include "InkjetTestSupport.h"

#include "PlotLimits.h"

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace GenTest;
using namespace InkjetTest;

namespace {

// A pixel value above 127 has to sit in the text as one character of that code. toLatin1 then
// gives the byte back unchanged, where UTF-8 would make two bytes of it.
QByteArray bytes(const QString& text)
{
    return text.toLatin1();
}

} // namespace

TEST(InkjetSizeStatement, TemplateTakesWidthWithRightMarginAndHeightTogether)
{
    struct Case
    {
        // Width, separator and height go in as one text. A placeholder that occurs twice takes it
        // twice, a template without one stays as it is, and the %0 in the escape sequence is left
        // alone. With %2 and %3 the text lands at the higher number and the lower one vanishes.
        const char* setPlotSize;
        const char* separatorXY;
        // The margin is turned into dots and added to the width alone: 1.0 cm gives 1000 + 400 =
        // 1400, while 0.2 cm is raised to 200 dots and gives 1200. The huge margin stops at
        // 536870911 dots, and the width of 1000 still comes on top.
        double marginRight; // cm
        int width;          // dots
        int height;         // dots
        const char* expected;
    };
    // About 400 dots a cm: the margin counts at least 0.5 cm (200 dots).
    const Case cases[] = {
        { "PS%1;", ",", 0.2, 1000, 500, "PS1200,500;" },
        { "PS%1;", ",", 1.0, 1000, 500, "PS1400,500;" },
        { "PS%1;", ",", 0.50125, 1000, 500, "PS1201,500;" }, // 200.53 dots: the nearest
        { "PS%2%1;", ",", 1.0, 1000, 500, "PS1400,500;" },
        { "%2PS%3;", " ", 1.0, 7, 9, "PS407 9;" },
        { "\033%0BPS%1;", ",", 0.0, 0, 0, "\033%0BPS200,0;" },
        { "PS%1,%1", ",", 0.0, 1, 2, "PS201,2,201,2" },
        { "PS;", ",", 1.0, 1000, 500, "PS;" },
        { "PS%1;", ",", 1e300, 1000, 500, "PS536871911,500;" }, // stops at the device range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setPlotSize);
        PlotPaperInfo paper = roll(180);
        paper.marginRight = c.marginRight;
        PlotDefaultDriverConfig config = driverConfig();
        config.setPlotSize = QString::fromLatin1(c.setPlotSize);
        config.separatorXY = QString::fromLatin1(c.separatorXY);
        InkjetProgGenCore core(paper, PlotDefaultProgGenPref(), PlotDevicePlotterPref(), config,
                               model(QStringLiteral("Inkjet Printer")));
        EXPECT_EQ(core.makeSizeStatement(c.width, c.height), QString::fromLatin1(c.expected));
    }
}

TEST(InkjetSizeStatement, ProgramHeadCarriesItWithoutTerminator)
{
    PlotPaperInfo paper = roll(180);
    paper.marginRight = 1.0;
    InkjetProgGenCore core(paper, PlotDefaultProgGenPref(), PlotDevicePlotterPref(), driverConfig(),
                           model(QStringLiteral("Inkjet Printer")));
    QString error;
    const QStringList programs = core.generatePrograms(
        graph({ canvas(10, 5, { object({ polyline(QStringLiteral("pen1"), { QPointF(1, 1), QPointF(2, 2) }) }) }) }),
        error);
    EXPECT_TRUE(error.isEmpty());
    ASSERT_EQ(programs.size(), 1);
    // A centimetre is 400.05 dots, so 10 cm of canvas and 1 cm of margin make 4400.55 and come out
    // as 4401, while 5 cm is 2000.25 and comes out as 2000. Just the start is compared; the
    // drawing after the pen selection is left open.
    EXPECT_TRUE(programs.first().startsWith(QStringLiteral("IN;PS4401,2000;SP1;"))) << programs.first().toStdString();
}

TEST(InkjetRaster, WholeBlockOfASmallImage)
{
    // At 11811 dots a metre, about 300 dpi, a pixel becomes one raster dot, so the six pixels can
    // be followed one by one into the expected bytes.
    QImage image(3, 2, QImage::Format_ARGB32);
    // The greys match Qt's qGray, which weights red, green and blue by 11, 16 and 5 parts in 32:
    // 255 * 11 / 32 is cut to 87, 255 * 16 / 32 to 127 and 255 * 5 / 32 to 39.
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 255, 0));
    image.setPixel(2, 0, qRgb(0, 0, 255));
    image.setPixel(0, 1, qRgb(255, 255, 255));
    image.setPixel(1, 1, qRgba(0, 0, 0, 128));
    image.setPixel(2, 1, qRgb(0, 0, 0));
    image.setDotsPerMeterX(11811);
    image.setDotsPerMeterY(11811);

    const auto core = imageCore();
    const QString text = core->imageStmt({ placed(image, 1.0, 2.0) });
    // Rows bottom first; red, green, blue give 87, 127, 39; white and the
    // half-transparent black give 255.
    const QByteArray expected = QByteArray("\n%12345X\n*r2T*r3S*b0M*p400X*p800Y*b") + QByteArray::fromHex("ffff00")
                                + QByteArray("W\n*b") + QByteArray::fromHex("577f27") + QByteArray("W\n");
    // Compared as hex because the rows hold raw byte values, zero among them, which a failure
    // message could not show as text.
    EXPECT_EQ(bytes(text).toHex().toStdString(), expected.toHex().toStdString());
    EXPECT_EQ(text.size(), bytes(text).size()) << "one Latin-1 byte a character";
}

TEST(InkjetRaster, SizeFollowsTheBitmapsOwnResolution)
{
    struct Case
    {
        int width;  // px
        int height; // px
        int dotsPerMetre;
        int lineQuality;
        int rasterWidth;
        int rasterHeight;
    };
    // Pixels are scaled by 300 over the image's own dpi. 5906 dots a metre is 150.01 dpi, so 1000
    // pixels give 1999.8, cut to 1999. 11811 is a hair under 300 dpi, which keeps 1000 pixels at
    // 1000 instead of dropping to 999.
    const Case cases[] = {
        { 1000, 1000, 11811, 1, 1000, 1000 }, // 300 dpi
        { 1000, 1000, 11811, 2, 1000, 1000 },
        { 1000, 1000, 11811, 0, 1000, 500 }, // draft: 150 dpi down
        { 1000, 1, 5906, 1, 1999, 1 },       // truncated, not rounded
        { 100, 1, 2835, 1, 416, 4 },         // 72 dpi
        { 1, 1, 23622, 1, 0, 0 },            // 600 dpi: nothing left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.dotsPerMetre << " q"
                                        << c.lineQuality);
        const auto core = imageCore(c.lineQuality);
        const QString text = core->imageStmt({ placed(bitmap(c.width, c.height, c.dotsPerMetre)) });
        const Header h = firstHeader(text);
        ASSERT_TRUE(h.found);
        EXPECT_EQ(h.width, c.rasterWidth);
        EXPECT_EQ(h.height, c.rasterHeight);
        // The Y that ends the anchor is the first one in the text, so the rows start right after
        // it.
        const int header = text.indexOf(QLatin1String("Y")) + 1;
        // A row is its pixels plus four characters: *b in front, W and a line feed behind. The
        // draft case has 500 rows of 1004 characters, 502000 in all; a raster of 0 x 0 ends with
        // its header.
        EXPECT_EQ(text.size() - header, c.rasterHeight * (c.rasterWidth + 4));
        if (c.rasterHeight > 0) {
            EXPECT_EQ(text.mid(header, 2), QStringLiteral("*b"));
            EXPECT_EQ(text.at(header + 2), QChar(255));
            EXPECT_TRUE(text.endsWith(QStringLiteral("W\n")));
        }
    }
}

TEST(InkjetRaster, EveryImageGetsItsOwnBlockInOrder)
{
    const auto core = imageCore();
    const QString text = core->imageStmt({ placed(bitmap(2, 1, 11811, qRgb(0, 0, 0)), 1.0, 2.0),
                                           placed(bitmap(1, 1, 11811), 5.0, 6.0) });
    // The zero bytes are added by count, because a QByteArray made from a literal stops at the
    // first zero.
    const QByteArray expected = QByteArray("\n%12345X\n*r1T*r2S*b0M*p400X*p800Y*b") + QByteArray(2, '\0')
                                + QByteArray("W\n") + QByteArray("\n%12345X\n*r1T*r1S*b0M*p2000X*p2400Y*b")
                                + QByteArray(1, '\xff') + QByteArray("W\n");
    EXPECT_EQ(bytes(text).toHex().toStdString(), expected.toHex().toStdString());
}

TEST(InkjetRaster, AnchorIsLeftOfThePointsAndBottomOfTheBounds)
{
    const auto core = imageCore();
    ImageInfo image = placed(bitmap(1, 1, 11811), 1.0, 2.0);
    // The arguments are left, right, bottom and top. The left edge is 0.0 while the leftmost point
    // will be at 0.5, and the bottom is 2.5 while the lowest point is at 2. So x = 200 has to come
    // from the points and y = 1000 from the bounds; the other way round they would be 0 and 800.
    image.outline.bounds = GeoRectangle(0.0, 9.0, 2.5, 9.0);
    // A second subpath after the close reaches further left.
    image.outline.segments << PathSegmentInfo{ PathSegmentInfo::Close, {} } << move(0.5, 4.0) << line(2.0, 4.0);
    const Header h = firstHeader(core->imageStmt({ image }));
    EXPECT_EQ(h.x, QStringLiteral("200"));
    EXPECT_EQ(h.y, QStringLiteral("1000"));

    // Past a million dots the numbers are written in exponent form.
    const Header far = firstHeader(core->imageStmt({ placed(bitmap(1, 1, 11811), 3000.0, 2.0) }));
    EXPECT_EQ(far.x, QStringLiteral("1.20015e+06")); // 1200150 dots
    EXPECT_EQ(far.y, QStringLiteral("800"));
}

TEST(InkjetRaster, OtherBitDepthsAndLayoutsGiveTheirGrey)
{
    struct Case
    {
        QImage::Format format;
        QRgb fill;
        int grey;
    };
    // The sum of differences is least at the middle one of the three values: 100 for 101, 99 and
    // 100, but 0 for pure red, where the weighted grey would be 87. The RGBA8888 green gives the
    // weighted 127.
    const Case cases[] = {
        { QImage::Format_Grayscale8, qRgb(100, 100, 100), 100 },
        // Qt's nearest grey (least sum of differences) of other depths
        { QImage::Format_RGB888, qRgb(101, 99, 100), 100 },
        { QImage::Format_RGB888, qRgb(255, 0, 0), 0 },
        { QImage::Format_RGBA8888, qRgb(0, 255, 0), 127 },
        { QImage::Format_ARGB32_Premultiplied, qRgba(0, 0, 0, 0), 255 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.format));
        QImage image(2, 2, c.format);
        // The QColor overload converts the colour to the image's format. The integer overload
        // would store the number as a raw pixel, which means something else in each format.
        image.fill(QColor::fromRgba(c.fill));
        image.setDotsPerMeterX(11811);
        image.setDotsPerMeterY(11811);
        const auto core = imageCore();
        const QString text = core->imageStmt({ placed(image) });
        ASSERT_TRUE(firstHeader(text).found);
        EXPECT_TRUE(text.endsWith(QString(QLatin1String("*b")) + QChar(c.grey) + QChar(c.grey) + QStringLiteral("W\n")))
            << bytes(text.right(6)).toHex().toStdString();
    }
}

TEST(InkjetRaster, ImageWithoutBitmapIsDrawnAsItsOutlineWithPenZero)
{
    const auto core = imageCore();
    // Called for its effect on the core alone: with the tool down, the outline has to begin by
    // lifting it in place, which is the PU2000,2000 before the pen selection.
    core->lineToStmt({ QPointF(5, 5) }); // the tool is down at (2000, 2000)
    ImageInfo image = placed(QImage(), 1.0, 2.0);
    image.outline.segments = { move(1, 2), line(4, 2), line(4, 3), line(1, 3),
                               PathSegmentInfo{ PathSegmentInfo::Close, {} } };
    EXPECT_EQ(core->imageStmt({ image }),
              QStringLiteral("PU2000,2000;SP1;PU400,800;PD1600,800;PD1600,1200;PD400,1200;"));

    // Neither an outline without segments nor a bitmap without a polyline adds anything.
    ImageInfo bare;
    ImageInfo unplaced = placed(bitmap(3, 3, 11811));
    unplaced.outline.segments.clear();
    EXPECT_EQ(core->imageStmt({ bare, unplaced }), QString());
}

TEST(InkjetRaster, OnlyTheImagePorterGetsRasters)
{
    InkjetProgGenCore core(roll(180), PlotDefaultProgGenPref(), PlotDevicePlotterPref(), driverConfig(),
                           model(QStringLiteral("Inkjet Printer")));
    EXPECT_FALSE(core.imagePorter);
    // An image core would draw the null image as its outline; here it is dropped along with the
    // bitmap.
    EXPECT_EQ(core.imageStmt({ placed(bitmap(3, 3, 11811)), placed(QImage()) }), QString());
}

TEST(InkjetRaster, UnprintableImagesFailTheJobWithAClearText)
{
    QImage negative = bitmap(4, 4, 11811);
    negative.setDotsPerMeterX(-3937);
    // 16384 dots at 1 dot a metre would be 1.9e8 dots across.
    const QImage huge = bitmap(16384, 1, 1);
    struct Case
    {
        QImage image;
        const char* words;
    };
    // A metre at 300 dpi is 11811.02 dots, so 16384 pixels at one a metre need 193511811 dots
    // across and the single row 11811 down. In the other case one negative axis is enough to
    // refuse the image.
    const Case cases[] = { { negative, "image resolution not printable: -3937 x 11811 dots per metre" },
                           { huge, "image raster too large: 193511811 x 11811 dots" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        const auto core = imageCore();
        ObjectInfo o = object({ polyline(QStringLiteral("pen1"), { QPointF(1, 1), QPointF(2, 2) }) });
        // A printable image stands before the bad one, so the empty program list shows that
        // nothing is kept of the part that went well.
        o.images << placed(bitmap(1, 1, 11811)) << placed(c.image);
        QString error;
        const QStringList programs = core->generatePrograms(graph({ canvas(10, 10, { o }) }), error);
        EXPECT_TRUE(programs.isEmpty());
        EXPECT_TRUE(error.startsWith(QLatin1String(c.words))) << error.toStdString();
    }
    // The limit is what it says: a raster of the largest side passes.
    const auto core = imageCore();
    // At this resolution dots and pixels are equal in number, which puts the width exactly on the
    // limit.
    const QString edge = core->imageStmt({ placed(bitmap(int(Limits::kMaxRasterSideDots), 1, 11811)) });
    EXPECT_EQ(firstHeader(edge).width, int(Limits::kMaxRasterSideDots));
}
