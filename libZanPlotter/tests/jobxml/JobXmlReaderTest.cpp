/*
 * Tests PlotJobInfoParser from whole jobs down to single path numbers. Most tests build an XML
 * string with job(), pathCanvas() and imageElement(), hand it to read(), and compare the returned
 * job or the exact error text; some call parsePathSegments() or parsePathSegment() directly. The
 * fixed line breaks of job() matter, because expected messages end in a line number. The numbering
 * of image outlines goes on from one parse to the next, so tests must not expect it to start
 * afresh. Random inputs come from fixed seeds, which makes a failure repeatable.
 */
#include "LogCapture.h"
#include "TestSupport.h"

#include "PlotJobInfoParser.h"
#include "PlotLimits.h"
#include "PlotLogger.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cmath>

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;

namespace {

// Returns the job object even when parsing failed, so callers assert ok before they rely on its
// contents. Both pointers are optional, and error is overwritten on success too.
QSharedPointer<PlotJobInfo> read(const QString& xml, QString* error = nullptr, bool* ok = nullptr)
{
    auto info = QSharedPointer<PlotJobInfo>::create();
    QString e;
    const bool result = PlotJobInfoParser::parse(xml, info, e);
    if (error)
        *error = e;
    if (ok)
        *ok = result;
    return info;
}

// A valid job around the given body and header parts.
QString job(const QString& body, const QString& header = QStringLiteral("name=\"j\""),
            const QString& paper = QStringLiteral("<paper sizeX=\"100\" sizeY=\"50\"/>"),
            const QString& device = QStringLiteral("<device><plotter name=\"P\"/></device>"))
{
    return QStringLiteral("<plotJob>\n<jobHeader %1>\n%2\n%3\n</jobHeader>\n<jobBody>\n%4\n</jobBody>\n</plotJob>\n")
        .arg(header, paper, device, body);
}

// The data goes in as raw XML without escaping, which lets a test put comments, CDATA or character
// references into a path. There is just one path, so if it keeps no segment the whole canvas
// vanishes from the job.
QString pathCanvas(const QString& pathData)
{
    return QStringLiteral("<canvas sizeX=\"10\" sizeY=\"10\"><object name=\"o\"><path id=\"a\" tool=\"pen0\">%1</path>"
                          "</object></canvas>")
        .arg(pathData);
}

QString pngBase64(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

QString imageElement(const QString& data, const QString& bottomLeft = QStringLiteral("0 0"))
{
    return QStringLiteral("<image bottom_left=\"%1\" bottom_right=\"2 0\" top_right=\"2 1\" top_left=\"0 1\" "
                          "image_data=\"%2\"/>")
        .arg(bottomLeft, data);
}

// The checksum that ends a PNG chunk, worked out bit by bit. Chunks built by hand need a correct
// one, or the image could be turned down for that instead of for its size.
quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : data) {
        // Through quint8 because char may be signed: a byte such as 0x89 would otherwise be
        // widened with ones and spoil the upper 24 bits.
        crc ^= quint8(ch);
        // Subtracting the low bit from 0 gives a mask: 1 becomes all ones and lets the polynomial
        // in, 0 keeps it out.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Lays out data length, type, data and checksum. The length counts the data alone while the
// checksum covers type and data, so IEND, which has no data, gets length 0 and still a checksum.
// Numbers go out with the highest byte first: 258 becomes 0, 0, 1, 2.
QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    QByteArray out;
    auto be32 = [&out](quint32 v) {
        for (int s = 24; s >= 0; s -= 8)
            out.append(char((v >> s) & 0xFF));
    };
    be32(quint32(data.size()));
    out += type + data;
    be32(crc32(type + data));
    return out;
}

// A PNG that claims a size in its header and carries no pixel data: a
// reader that decoded it in full would try to allocate the whole bitmap.
QString hugePngBase64(quint32 width, quint32 height)
{
    QByteArray ihdr;
    for (quint32 v : {width, height})
        for (int s = 24; s >= 0; s -= 8)
            ihdr.append(char((v >> s) & 0xFF));
    // The length is given because the literal holds zero bytes; without it append() would stop
    // after the second byte and the header would have 10 bytes instead of 13.
    ihdr.append("\x08\x06\x00\x00\x00", 5);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    // A few rows of zeros: enough for the header to be read, far too few
    // for the claimed size.
    const QByteArray rows = qCompress(QByteArray(64, '\0')).mid(4);
    // rows has lost its first 4 bytes, the length that qCompress() puts before the zlib stream,
    // because IDAT carries the bare stream. The order counts: the header chunk first, IEND last.
    png += pngChunk("IHDR", ihdr) + pngChunk("IDAT", rows) + pngChunk("IEND", QByteArray());
    return QString::fromLatin1(png.toBase64());
}

} // namespace

struct RefusalCase
{
    const char* label;
    QString xml;
    QString error;
};

TEST(JobXmlReader, RefusalsCarryMessageAndLine)
{
    const QString canvasLine = QStringLiteral("<canvas sizeX=\"%1\" sizeY=\"%2\"/>");
    const QList<RefusalCase> cases = {
        {"local plotter without name", job(QString(), QStringLiteral("name=\"j\""),
                                           QStringLiteral("<paper sizeX=\"1\" sizeY=\"1\"/>"),
                                           QStringLiteral("<device><plotter/></device>")),
         QStringLiteral("no name attr in [plotter] line:4")},
        {"local printer with empty name", job(QString(), QStringLiteral("name=\"j\""),
                                              QStringLiteral("<paper sizeX=\"1\" sizeY=\"1\"/>"),
                                              QStringLiteral("<device><printer name=\"\"/></device>")),
         QStringLiteral("no name attr in [printer] line:4")},
        {"paper length 0", job(QString(), QString(), QStringLiteral("<paper sizeX=\"0\" sizeY=\"1\"/>")),
         QStringLiteral("invalid sizeX attr in [paper] line:3")},
        {"paper length no number", job(QString(), QString(), QStringLiteral("<paper sizeX=\"long\" sizeY=\"1\"/>")),
         QStringLiteral("invalid sizeX attr in [paper] line:3")},
        {"paper length missing", job(QString(), QString(), QStringLiteral("<paper sizeY=\"1\"/>")),
         QStringLiteral("invalid sizeX attr in [paper] line:3")},
        {"paper width 0", job(QString(), QString(), QStringLiteral("<paper sizeX=\"-5\" sizeY=\"0\"/>")),
         QStringLiteral("invalid sizeY attr in [paper] line:3")},
        {"paper width negative", job(QString(), QString(), QStringLiteral("<paper sizeX=\"5\" sizeY=\"-1\"/>")),
         QStringLiteral("invalid sizeY attr in [paper] line:3")},
        {"canvas width missing", job(QStringLiteral("<canvas sizeX=\"10\"/>")),
         QStringLiteral("invalid width attr in [canvas] line:7")},
        {"canvas width no number", job(canvasLine.arg(QStringLiteral("10"), QStringLiteral("wide"))),
         QStringLiteral("invalid width attr in [canvas] line:7")},
        {"canvas length 0", job(canvasLine.arg(QStringLiteral("0"), QStringLiteral("10"))),
         QStringLiteral("invalid length attr in [canvas] line:7")},
        {"canvas length negative", job(canvasLine.arg(QStringLiteral("-3"), QStringLiteral("10"))),
         QStringLiteral("invalid length attr in [canvas] line:7")},
        {"header without paper", job(QString(), QString(), QString()),
         QStringLiteral("missing paper element in jobHeader line:5")},
        {"header without paper and device", job(QString(), QString(), QString(), QString()),
         QStringLiteral("missing paper element in jobHeader line:5")},
        {"header without device", job(QString(), QString(), QStringLiteral("<paper sizeX=\"1\" sizeY=\"1\"/>"),
                                      QString()),
         QStringLiteral("missing device element in jobHeader line:5")},
        {"client job number out of range", job(QString(), QStringLiteral("clientJobRID=\"2147483648\"")),
         QStringLiteral("invalid clientJobRID attr in [jobHeader] line:2")},
        {"client job number beyond 64 bits", job(QString(), QStringLiteral("clientJobRID=\"99999999999999999999\"")),
         QStringLiteral("invalid clientJobRID attr in [jobHeader] line:2")},
        {"too-big flag out of range", job(QStringLiteral("<canvas sizeX=\"1\" sizeY=\"1\" hasTooBigPieces=\"99999999999\"/>")),
         QStringLiteral("invalid hasTooBigPieces attr in [canvas] line:7")},
        // A margin that is no finite number would put the whole sheet on its edge.
        {"paper margin NaN", job(QString(), QString(), QStringLiteral("<paper sizeX=\"100\" sizeY=\"50\" marginLeft=\"nan\"/>")),
         QStringLiteral("invalid marginLeft attr in [paper] line:3")},
        {"paper margin infinite", job(QString(), QString(),
                                      QStringLiteral("<paper sizeX=\"100\" sizeY=\"50\" marginBottom=\"inf\"/>")),
         QStringLiteral("invalid marginBottom attr in [paper] line:3")},
        {"canvas margin minus infinity", job(QStringLiteral("<canvas sizeX=\"1\" sizeY=\"1\" marginTop=\"-inf\"/>")),
         QStringLiteral("invalid marginTop attr in [canvas] line:7")},
        {"canvas margin NaN", job(QStringLiteral("<canvas sizeX=\"1\" sizeY=\"1\" marginRight=\"NaN\"/>")),
         QStringLiteral("invalid marginRight attr in [canvas] line:7")},
        {"image corner with one part",
         job(QStringLiteral("<canvas sizeX=\"10\" sizeY=\"10\"><object>\n") + imageElement(QString(), QStringLiteral("3"))
             + QStringLiteral("</object></canvas>")),
         QStringLiteral("invalid bottom_left attr in [image] line:8")},
        {"image corner missing",
         job(QStringLiteral("<canvas sizeX=\"10\" sizeY=\"10\"><object>\n<image bottom_left=\"0 0\" bottom_right=\"1 0\" "
                            "top_right=\"1 1\"/></object></canvas>")),
         QStringLiteral("invalid top_left attr in [image] line:8")},
    };
    for (const RefusalCase& c : cases) {
        QString error;
        bool ok = true;
        read(c.xml, &error, &ok);
        EXPECT_FALSE(ok) << c.label;
        EXPECT_EQ(error, c.error) << c.label;
    }
}

// The wording is left to the XML reader and just the form is checked: the message must start with
// something other than a blank and end in the line number, so a bare line number with no message
// before it fails.
TEST(JobXmlReader, SyntaxErrorsCarryTheXmlReadersMessageAndLine)
{
    const QStringList broken = {
        QStringLiteral("<plotJob>\n<jobHeader>\n</plotJob>"),
        QStringLiteral("<plotJob>\n<jobBody>\n<canvas sizeX=\"1\" sizeY=\"1\">\n<object name=\"a></object>"),
        QStringLiteral("<plotJob>\n</plotJob>\ntrailing"),
        QString(),
    };
    for (const QString& xml : broken) {
        QString error;
        bool ok = true;
        read(xml, &error, &ok);
        EXPECT_FALSE(ok) << qPrintable(xml);
        EXPECT_TRUE(error.contains(QRegularExpression(QStringLiteral("^\\S.* line:\\d+$")))) << qPrintable(error);
    }
}

TEST(JobXmlReader, HostileDocumentsAreRefusedWithoutHarm)
{
    // Nesting deep enough to exhaust the XML reader's stack.
    QString deep = QStringLiteral("<plotJob>");
    for (int i = 0; i < 200000; ++i)
        deep += QStringLiteral("<x>");
    QString error;
    bool ok = true;
    read(deep, &error, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, QStringLiteral("elements nested deeper than %1 levels line:1").arg(Limits::kMaxXmlDepth));

    // Entities that would expand to gigabytes.
    QString laughs = QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE plotJob [<!ENTITY a \"aaaaaaaaaa\">");
    QString previous = QStringLiteral("a");
    // Each name stands for ten of the one before: a is 10 characters, b0 is 100, and b8, after
    // nine rounds, is ten billion.
    for (int i = 0; i < 9; ++i) {
        const QString name = QStringLiteral("b%1").arg(i);
        laughs += QStringLiteral("<!ENTITY %1 \"").arg(name);
        for (int k = 0; k < 10; ++k)
            laughs += QLatin1Char('&') + previous + QLatin1Char(';');
        laughs += QStringLiteral("\">");
        previous = name;
    }
    laughs += QStringLiteral("]><plotJob><jobHeader name=\"&%1;\"><paper sizeX=\"1\" sizeY=\"1\"/><device>"
                             "<plotter name=\"x\"/></device></jobHeader></plotJob>").arg(previous);
    // Refusing the job and reading it with a short name are both accepted; what fails is a job
    // read with a name beyond a million characters. Paper and device are present, so a refusal
    // cannot come from a missing element.
    const auto info = read(laughs, &error, &ok);
    EXPECT_FALSE(ok && info->name.size() > 1000000) << info->name.size();
}

// Shows which fields the reader fills and which it leaves alone. Sizes are asserted before at() is
// used on a list, because an index past the end would stop the whole test program or read stray
// memory.
TEST(JobXmlReader, ReadsAWholeJob)
{
    // The fixture folder is this target's own compile definition.
    QFile file(QStringLiteral(ZAN_TEST_DATA_DIR "/jobxml/full_job.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(file.readAll());
    QString error;
    bool ok = false;
    const auto info = read(xml, &error, &ok);
    ASSERT_TRUE(ok) << qPrintable(error);

    // Counted in UTF-16 units of the string, not in bytes of the file; the two differ once the job
    // holds characters beyond ASCII.
    EXPECT_EQ(info->rawDataSize, xml.size());
    EXPECT_EQ(info->clientJobRID, 42);
    EXPECT_EQ(info->name, QStringLiteral("Shirt 38 & 40"));
    EXPECT_TRUE(info->addPartMarks);
    EXPECT_FALSE(info->mergeSmallCanvases);
    EXPECT_EQ(info->fitMode, PlotJobInfo::FitPartition);

    EXPECT_EQ(info->deviceType, 2);
    EXPECT_EQ(info->networkDeviceType, 1);
    EXPECT_EQ(info->networkDeviceName, QStringLiteral("Cutter 2"));
    EXPECT_EQ(info->networkBrand, QStringLiteral("Acme"));
    EXPECT_EQ(info->networkModel, QStringLiteral("C160"));

    EXPECT_EQ(info->paper.sizeX, -1.0);
    EXPECT_EQ(info->paper.sizeY, 160.0);
    EXPECT_EQ(info->paper.marginLeft, 1.0);
    EXPECT_EQ(info->paper.marginTop, 0.5);
    EXPECT_EQ(info->paper.marginRight, 1.5);
    EXPECT_EQ(info->paper.marginBottom, 2.0);
    EXPECT_DOUBLE_EQ(info->paper.scale.x(), 1.01);
    EXPECT_EQ(info->paper.scale.y(), 1.0);

    // The canvas with an empty object is dropped.
    ASSERT_EQ(info->canvases.size(), 2);
    const CanvasInfo& c = info->canvases.at(0);
    EXPECT_EQ(c.size, GeoPoint2D(250, 160));
    EXPECT_EQ(c.marginTop, 1.0);
    EXPECT_EQ(c.marginLeft, 2.0);
    EXPECT_EQ(c.marginRight, 3.0);
    EXPECT_EQ(c.marginBottom, 4.0);
    EXPECT_TRUE(c.hasTooBigPieces);
    // "true" is no integer.
    EXPECT_FALSE(info->canvases.at(1).hasTooBigPieces);

    // Objects holding only images or only empty paths are dropped.
    ASSERT_EQ(c.objects.size(), 1);
    const ObjectInfo& o = c.objects.at(0);
    EXPECT_EQ(o.name, QStringLiteral("front"));
    // Paths and image outlines get their bounds while reading; the object's own stay invalid.
    EXPECT_FALSE(o.bounds.isValid());

    ASSERT_EQ(o.texts.size(), 2);
    const TextInfo& t = o.texts.at(0);
    EXPECT_EQ(t.text, QStringLiteral("Front & back"));
    EXPECT_EQ(t.color, QColor(255, 0, 0));
    EXPECT_EQ(t.tool, QStringLiteral("pen1"));
    EXPECT_EQ(t.x, 10.0);
    EXPECT_EQ(t.y, 20.5);
    EXPECT_EQ(t.angle, 90.0);
    EXPECT_EQ(t.fontFamily, QStringLiteral("Arial"));
    EXPECT_EQ(t.fontSize, 12.0);
    EXPECT_EQ(t.horzAlign, TextInfo::AlignCenter);
    EXPECT_EQ(t.vertAlign, TextInfo::AlignBelow);
    EXPECT_EQ(t.path, QStringLiteral("p1"));
    // The reader does not measure texts. trim() adds this width to a left-aligned text, so it has
    // to be set before trimming if the text is to count in full.
    EXPECT_EQ(t.width, 0.0);
    const TextInfo& t2 = o.texts.at(1);
    EXPECT_EQ(t2.text, QStringLiteral("size 38"));
    EXPECT_EQ(t2.fontSize, 0.0);
    EXPECT_EQ(t2.fontFamily, QStringLiteral("Courier"));
    EXPECT_FALSE(t2.color.isValid());
    EXPECT_EQ(t2.horzAlign, TextInfo::AlignLeft);
    EXPECT_EQ(t2.vertAlign, TextInfo::AlignMiddle);

    ASSERT_EQ(o.paths.size(), 1);
    const PathInfo& p = o.paths.at(0);
    EXPECT_EQ(p.id, QStringLiteral("p1"));
    EXPECT_EQ(p.tool, QStringLiteral("knife"));
    EXPECT_EQ(p.color, QColor(0, 255, 0));
    // The indentation before the first command makes no segment.
    ASSERT_EQ(p.segments.size(), 4);
    EXPECT_EQ(p.segments.at(0).type, PathSegmentInfo::Move);
    EXPECT_EQ(p.segments.at(1).type, PathSegmentInfo::Line);
    EXPECT_EQ(p.segments.at(1).points, (QList<QPointF>{{0.5, 97.9859}, {10, 97.9859}}));
    EXPECT_EQ(p.segments.at(2).points, (QList<QPointF>{{10, 0.5}}));
    EXPECT_EQ(p.segments.at(3).type, PathSegmentInfo::Close);
    EXPECT_TRUE(p.segments.at(3).points.isEmpty());
    EXPECT_EQ(p.bounds.minX(), 0.5);
    EXPECT_EQ(p.bounds.maxX(), 10.0);
    EXPECT_EQ(p.bounds.minY(), 0.5);
    EXPECT_EQ(p.bounds.maxY(), 97.9859);
    // Reading fills the segments and leaves the polylines empty, so code that draws from polylines
    // has to make them first.
    EXPECT_TRUE(p.polylines.isEmpty());

    ASSERT_EQ(o.images.size(), 1);
    const ImageInfo& img = o.images.at(0);
    ASSERT_EQ(img.image.size(), QSize(2, 1));
    EXPECT_FALSE(img.image.hasAlphaChannel());
    EXPECT_EQ(img.image.pixel(0, 0), qRgb(255, 0, 0));
    // The transparent pixel is flattened onto white.
    EXPECT_EQ(img.image.pixel(1, 0), qRgb(255, 255, 255));
    // Built from the four corners: a Move to bottom left, then one Line through bottom right, top
    // right and top left and back to (1,2). Repeating the first corner closes it, with no Close
    // segment, so four corners take five points.
    const PathInfo& outline = img.outline;
    EXPECT_TRUE(outline.id.startsWith(QStringLiteral("image")));
    EXPECT_EQ(outline.tool, QStringLiteral("pen0"));
    EXPECT_FALSE(outline.color.isValid());
    ASSERT_EQ(outline.segments.size(), 2);
    EXPECT_EQ(outline.segments.at(0).type, PathSegmentInfo::Move);
    EXPECT_EQ(outline.segments.at(0).points, (QList<QPointF>{{1, 2}}));
    EXPECT_EQ(outline.segments.at(1).type, PathSegmentInfo::Line);
    EXPECT_EQ(outline.segments.at(1).points, (QList<QPointF>{{5, 2}, {5, 4}, {1, 4}, {1, 2}}));
    EXPECT_EQ(outline.bounds.bottomLeft(), GeoPoint2D(1, 2));
    EXPECT_EQ(outline.bounds.topRight(), GeoPoint2D(5, 4));
}

// fitMode reads as 0 for none, 1 for shrink and 2 for partition; absent or empty gives 1. The
// flags want true in lower case: TRUE gives false even for mergeSmallCanvases, which is true when
// absent or empty. addPartMarks is false by default.
TEST(JobXmlReader, HeaderAttributes)
{
    struct Case
    {
        QString header;
        int fitMode;
        bool merge;
        bool partMarks;
        // The lowest int is written as -2147483647 - 1 in the table, because 2147483648 does not
        // fit an int and the minus sign would be applied to it afterwards.
        int rid;
    };
    const QList<Case> cases = {
        {QStringLiteral("fitMode=\"shrink\""), 1, true, false, 0},
        {QStringLiteral("fitMode=\"\""), 1, true, false, 0},
        {QString(), 1, true, false, 0},
        {QStringLiteral("fitMode=\"none\" mergeSmallCanvases=\"false\""), 0, false, false, 0},
        {QStringLiteral("fitMode=\"partition\" mergeSmallCanvases=\"\""), 2, true, false, 0},
        {QStringLiteral("mergeSmallCanvases=\"TRUE\" addPartMarks=\"TRUE\""), 1, false, false, 0},
        {QStringLiteral("addPartMarks=\"true\" clientJobRID=\"17\""), 1, true, true, 17},
        {QStringLiteral("clientJobRID=\"x1\""), 1, true, false, 0},
        {QStringLiteral("clientJobRID=\"-2147483648\""), 1, true, false, -2147483647 - 1},
    };
    for (const Case& c : cases) {
        bool ok = false;
        QString error;
        const auto info = read(job(QString(), c.header), &error, &ok);
        ASSERT_TRUE(ok) << qPrintable(c.header) << qPrintable(error);
        EXPECT_EQ(info->fitMode, c.fitMode) << qPrintable(c.header);
        EXPECT_EQ(info->mergeSmallCanvases, c.merge) << qPrintable(c.header);
        EXPECT_EQ(info->addPartMarks, c.partMarks) << qPrintable(c.header);
        EXPECT_EQ(info->clientJobRID, c.rid) << qPrintable(c.header);
    }
}

// A negative length stays as given, so -5 does not become the -1 that unlimited gives, and a
// comparison with exactly -1 would miss it. Scales that are empty or no number fall back to 1
// without an error.
TEST(JobXmlReader, PaperLengthsAndScales)
{
    struct Case
    {
        QString paper;
        double sizeX;
        double scaleX;
        double scaleY;
    };
    const QList<Case> cases = {
        {QStringLiteral("sizeX=\"unlimited\" sizeY=\"1\""), -1.0, 1.0, 1.0},
        {QStringLiteral("sizeX=\"-5\" sizeY=\"1\" plot_scale_x=\"2\""), -5.0, 2.0, 1.0},
        {QStringLiteral("sizeX=\"12.5\" sizeY=\"1\" plot_scale_x=\"\" plot_scale_y=\"abc\""), 12.5, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        bool ok = false;
        const auto info = read(job(QString(), QString(), QStringLiteral("<paper %1/>").arg(c.paper)), nullptr, &ok);
        ASSERT_TRUE(ok) << qPrintable(c.paper);
        EXPECT_EQ(info->paper.sizeX, c.sizeX);
        EXPECT_EQ(info->paper.scale.x(), c.scaleX);
        EXPECT_EQ(info->paper.scale.y(), c.scaleY);
    }
}

// Types are 0 for Move, 1 for Line and 2 for Close. Numbers are taken in pairs and a lone last
// word is dropped without an error: M 1 2 3 keeps (1,2), and M1,2 has a single word and keeps no
// point. Numbers before the first letter are read as a Move.
TEST(JobXmlReader, PathData)
{
    typedef QList<QPointF> Points;
    struct Case
    {
        QString data;
        bool ok;
        QList<int> types;
        QList<Points> points;
    };
    // Reading stops at a pair that holds no number: M 1 2 L 3 x keeps the Move and loses the whole
    // Line, and M 1,2 3 L 4 5 keeps nothing, not even the good Line after it. Empty data counts as
    // failed too, but a command without numbers does not.
    const QList<Case> cases = {
        {QStringLiteral("M 1 2 L 3 4 5 6 Z"), true, {0, 1, 2}, {{{1, 2}}, {{3, 4}, {5, 6}}, {}}},
        {QStringLiteral("M 1 2 L 3 x"), false, {0}, {{{1, 2}}}},
        {QStringLiteral("M 1 2 3"), true, {0}, {{{1, 2}}}},
        {QStringLiteral("1 2 L 3 4"), true, {0, 1}, {{{1, 2}}, {{3, 4}}}},
        // A comma is no separator: "1,2" is one word, and an odd one.
        {QStringLiteral("M1,2L3 4"), true, {0, 1}, {{}, {{3, 4}}}},
        {QStringLiteral("M 1,2 3 L 4 5"), false, {}, {}},
        {QStringLiteral("M\t1e1\n-2.5|L 3 4Z"), true, {0, 1, 2}, {{{10, -2.5}}, {{3, 4}}, {}}},
        {QStringLiteral("Z"), true, {2}, {{}}},
        {QStringLiteral("L 7"), true, {1}, {{}}},
        {QStringLiteral("M 1 2 L"), true, {0, 1}, {{{1, 2}}, {}}},
        {QString(), false, {}, {}},
    };
    for (const Case& c : cases) {
        GeoRectangle bounds;
        // Starts at the opposite of what is expected, so a parser that leaves ok unset fails the
        // case.
        bool ok = !c.ok;
        const QList<PathSegmentInfo> segments = PlotJobInfoParser::parsePathSegments(c.data, bounds, ok);
        EXPECT_EQ(ok, c.ok) << qPrintable(c.data);
        ASSERT_EQ(segments.size(), c.types.size()) << qPrintable(c.data);
        for (int i = 0; i < segments.size(); ++i) {
            EXPECT_EQ(segments.at(i).type, c.types.at(i)) << qPrintable(c.data);
            EXPECT_EQ(segments.at(i).points, c.points.at(i)) << qPrintable(c.data);
        }
    }
    // The box mixes coordinates of both points: neither its lower left (-1,-4) nor its upper right
    // (3,2) is a point of the path.
    GeoRectangle bounds;
    bool ok = false;
    PlotJobInfoParser::parsePathSegments(QStringLiteral("M -1 2 L 3 -4"), bounds, ok);
    EXPECT_EQ(bounds.bottomLeft(), GeoPoint2D(-1, -4));
    EXPECT_EQ(bounds.topRight(), GeoPoint2D(3, 2));
}

// The XML reader can hand out text in several pieces when a comment or a CDATA section interrupts
// it. Path data therefore has to be collected up to the end tag before it is split into words, or
// the number with a comment inside would read as 1 and 2 instead of 12.
TEST(JobXmlReader, CharacterDataSplitByCommentsAndCdataIsJoined)
{
    typedef QList<QPointF> Points;
    struct Case
    {
        const char* label;
        QString data;
        QList<int> types;
        QList<Points> points;
    };
    const QList<Case> cases = {
        {"comment", QStringLiteral("M 0 0 L 5 0 <!-- x --> L 5 5"), {0, 1, 1}, {{{0, 0}}, {{5, 0}}, {{5, 5}}}},
        // A comment inside a number joins its halves, as the text reads.
        {"comment in a number", QStringLiteral("M 1<!-- -->2 3"), {0}, {{{12, 3}}}},
        {"cdata", QStringLiteral("M 0 0<![CDATA[ L 1 1 ]]>L 2 2"), {0, 1, 1}, {{{0, 0}}, {{1, 1}}, {{2, 2}}}},
        {"entity", QStringLiteral("M 0 0 &#76; 3 4"), {0, 1}, {{{0, 0}}, {{3, 4}}}},
    };
    for (const Case& c : cases) {
        bool ok = false;
        QString error;
        const auto info = read(job(pathCanvas(c.data)), &error, &ok);
        ASSERT_TRUE(ok) << c.label << qPrintable(error);
        const PathInfo& p = info->canvases.at(0).objects.at(0).paths.at(0);
        ASSERT_EQ(p.segments.size(), c.types.size()) << c.label;
        for (int i = 0; i < p.segments.size(); ++i) {
            EXPECT_EQ(p.segments.at(i).type, c.types.at(i)) << c.label;
            EXPECT_EQ(p.segments.at(i).points, c.points.at(i)) << c.label;
        }
        // Holds only while a case's first point is also its lowest and leftmost, as it is in this
        // table; a new case has to keep to that.
        EXPECT_EQ(p.bounds.bottomLeft(), GeoPoint2D(c.points.at(0).at(0).x(), c.points.at(0).at(0).y())) << c.label;
    }
    bool ok = false;
    const auto info = read(job(QStringLiteral("<canvas sizeX=\"10\" sizeY=\"10\"><object name=\"o\">"
                                              "<text>Front <!-- size -->38<![CDATA[ <cut> ]]>&amp; more</text>"
                                              "</object></canvas>")),
                           nullptr, &ok);
    ASSERT_TRUE(ok);
    // The blanks come from the pieces themselves: joining adds none and trims none.
    EXPECT_EQ(info->canvases.at(0).objects.at(0).texts.at(0).text, QStringLiteral("Front 38 <cut> & more"));
}

// A bad path does not refuse the job. The first one keeps its Move and with it the canvas; the
// second fails in its first command, which leaves nothing to keep. Each of the two is logged once.
TEST(JobXmlReader, BadPathDataIsLoggedAndKeepsWhatWasRead)
{
    PlotLogger::init();
    ZanTest::LogCapture capture;
    bool ok = false;
    const auto info = read(job(pathCanvas(QStringLiteral("M 1 2 L 3 x")) + pathCanvas(QStringLiteral("L 3 x"))),
                           nullptr, &ok);
    ASSERT_TRUE(ok);
    // The second path kept no segment, so its object and canvas are gone.
    ASSERT_EQ(info->canvases.size(), 1);
    const PathInfo& p = info->canvases.at(0).objects.at(0).paths.at(0);
    ASSERT_EQ(p.segments.size(), 1);
    EXPECT_EQ(p.segments.at(0).points, (QList<QPointF>{{1, 2}}));
    EXPECT_EQ(capture.lines(LogError),
              (QStringList{QStringLiteral("can not parse path segments"), QStringLiteral("can not parse path segments")}));
}

// A calibration applies to the canvas it stands in and to those after it, not to those before:
// with 1.05 the first of three canvases stays 10 long and the other two become 10.5, though the
// third has no calibration of its own. It follows the path in its object, so points already read
// have to be scaled as well.
TEST(JobXmlReader, CalibrationScalesTheCanvasesThatFollow)
{
    const QString canvas = pathCanvas(QStringLiteral("M 10 20"));
    const QString calibrated =
        QStringLiteral("<canvas sizeX=\"10\" sizeY=\"10\"><object name=\"o\"><path>M 10 20</path>"
                       "<calibration calibration_x=\"%1\" calibration_y=\"%2\"/></object></canvas>");
    bool ok = false;
    auto info = read(job(canvas + calibrated.arg(QStringLiteral("1.05"), QStringLiteral("1")) + canvas), nullptr, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(info->canvases.size(), 3);
    EXPECT_EQ(info->canvases.at(0).size, GeoPoint2D(10, 10));
    EXPECT_EQ(info->canvases.at(0).objects.at(0).paths.at(0).segments.at(0).points.at(0), QPointF(10, 20));
    for (int i : {1, 2}) {
        EXPECT_EQ(info->canvases.at(i).size, GeoPoint2D(10.5, 10));
        const QPointF p = info->canvases.at(i).objects.at(0).paths.at(0).segments.at(0).points.at(0);
        EXPECT_DOUBLE_EQ(p.x(), 10.5);
        EXPECT_DOUBLE_EQ(p.y(), 20.0);
    }
    info = read(job(calibrated.arg(QStringLiteral("1"), QStringLiteral("1.0"))), nullptr, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(info->canvases.at(0).size, GeoPoint2D(10, 10));
}

TEST(JobXmlReader, CalibrationKeepsPathBoundsAndAnAbsentFactor)
{
    // Only calibration_x given: y stays as written, and the path's bounds
    // follow its scaled points.
    bool ok = false;
    QString error;
    const auto info = read(job(QStringLiteral("<canvas sizeX=\"200\" sizeY=\"20\"><object name=\"o\">"
                                              "<path>M 150 1 L 210 1</path><calibration calibration_x=\"0.5\"/>"
                                              "</object></canvas>")),
                           &error, &ok);
    ASSERT_TRUE(ok) << qPrintable(error);
    const CanvasInfo& c = info->canvases.at(0);
    EXPECT_EQ(c.size, GeoPoint2D(100, 20));
    const PathInfo& p = c.objects.at(0).paths.at(0);
    EXPECT_EQ(p.segments.at(0).points.at(0), QPointF(75, 1));
    EXPECT_EQ(p.segments.at(1).points.at(0), QPointF(105, 1));
    // Had the bounds stayed at 150 to 210, they would lie wholly beyond the canvas, which is now
    // 100 long, although the path itself begins at 75.
    EXPECT_EQ(p.bounds.bottomLeft(), GeoPoint2D(75, 1));
    EXPECT_EQ(p.bounds.topRight(), GeoPoint2D(105, 1));
}

// The counter behind the ids outlives a parse. The test reads the first number n and expects n + 1
// to n + 3 after it, because tests run earlier in the same process may already have moved the
// counter on.
TEST(JobXmlReader, ImageOutlineIdsRunAcrossJobs)
{
    const QString body = QStringLiteral("<canvas sizeX=\"10\" sizeY=\"10\"><object><path>M 0 0</path>%1%1</object></canvas>")
                             .arg(imageElement(QStringLiteral("bm90IGEgcG5n")));
    bool ok = false;
    const auto first = read(job(body), nullptr, &ok);
    ASSERT_TRUE(ok);
    const auto second = read(job(body), nullptr, &ok);
    ASSERT_TRUE(ok);
    const QList<ImageInfo>& a = first->canvases.at(0).objects.at(0).images;
    const QList<ImageInfo>& b = second->canvases.at(0).objects.at(0).images;
    ASSERT_EQ(a.size(), 2);
    ASSERT_EQ(b.size(), 2);
    // Data that is no PNG gives an empty bitmap; the image still counts.
    EXPECT_TRUE(a.at(0).image.isNull());
    // mid(5) drops the word image. toInt() gives 0 for anything that is no number, which the next
    // check refuses.
    const int n = a.at(0).outline.id.mid(5).toInt();
    EXPECT_GE(n, 1);
    EXPECT_EQ(a.at(1).outline.id, QStringLiteral("image%1").arg(n + 1));
    EXPECT_EQ(b.at(0).outline.id, QStringLiteral("image%1").arg(n + 2));
    EXPECT_EQ(b.at(1).outline.id, QStringLiteral("image%1").arg(n + 3));
}

TEST(JobXmlReader, ImageSizeIsCheckedBeforeDecoding)
{
    const auto body = [](const QString& data) {
        return QStringLiteral("<canvas sizeX=\"10\" sizeY=\"10\"><object><path>M 0 0</path>\n%1</object></canvas>")
            .arg(imageElement(data));
    };
    QString error;
    bool ok = true;
    read(job(body(hugePngBase64(100000, 100000))), &error, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, QStringLiteral("image too large in [image]: 100000x100000 pixels, at most %1 allowed line:8")
                         .arg(Limits::kMaxJobImagePixels));

    QImage small(3, 2, QImage::Format_ARGB32);
    small.fill(qRgba(0, 0, 255, 255));
    const auto info = read(job(body(pngBase64(small))), &error, &ok);
    ASSERT_TRUE(ok) << qPrintable(error);
    EXPECT_EQ(info->canvases.at(0).objects.at(0).images.at(0).image.size(), QSize(3, 2));
}

TEST(JobXmlReader, ImagesShareOnePixelBudgetPerJob)
{
    // Each image is within the limit of one image; together they pass the
    // job's budget, which the reader checks before decoding the next one.
    const qint64 side = 16384;
    // Without this the limit for a single image could refuse first and the job's budget would go
    // untested; side * side is 268435456 pixels.
    ASSERT_LE(side * side, Limits::kMaxJobImagePixels);
    const int fit = int(Limits::kMaxJobImagePixelsPerJob / (side * side));
    // The budget is charged by the size in the header: these images carry hardly any pixel data
    // and still count in full.
    const QString image = imageElement(hugePngBase64(side, side));
    const auto body = [&image](int count) {
        QString images;
        for (int i = 0; i < count; ++i)
            images += QLatin1Char('\n') + image;
        return QStringLiteral("<canvas sizeX=\"10\" sizeY=\"10\"><object><path>M 0 0</path>%1</object></canvas>")
            .arg(images);
    };
    QString error;
    bool ok = false;
    // The budget is the job's: a second job starts with all of it.
    for (int run = 0; run < 2; ++run) {
        read(job(body(fit)), &error, &ok);
        EXPECT_TRUE(ok) << qPrintable(error);
    }
    read(job(body(fit + 1)), &error, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, QStringLiteral("images too large in [image]: the job's images hold more than %1 pixels line:%2")
                         .arg(Limits::kMaxJobImagePixelsPerJob).arg(8 + fit));
}

// The pixels are fully transparent black. Dropping the alpha channel alone would leave them black,
// so they have to be painted onto white; a newly made QImage does not have the resolution of the
// old one, which must be carried across. The two resolutions differ so that a mix-up of x and y
// shows.
TEST(JobXmlReader, ImageKeepsItsResolutionAndLosesItsTransparency)
{
    QImage png(3, 2, QImage::Format_ARGB32);
    png.fill(qRgba(0, 0, 0, 0));
    png.setDotsPerMeterX(11811);
    png.setDotsPerMeterY(5906);
    const QString body = QStringLiteral("<canvas sizeX=\"10\" sizeY=\"10\"><object><path>M 0 0</path>%1</object></canvas>")
                             .arg(imageElement(pngBase64(png)));
    bool ok = false;
    const auto info = read(job(body), nullptr, &ok);
    ASSERT_TRUE(ok);
    const QImage image = info->canvases.at(0).objects.at(0).images.at(0).image;
    // The printed size of an image follows its resolution.
    EXPECT_EQ(image.dotsPerMeterX(), 11811);
    EXPECT_EQ(image.dotsPerMeterY(), 5906);
    EXPECT_EQ(image.pixel(1, 1), qRgb(255, 255, 255));
}

TEST(JobXmlReader, LaterElementsLandInTheCurrentParents)
{
    // An object outside any canvas lands in the canvas last started; the
    // current items are copies, so later changes do not reach them.
    const QString body = QStringLiteral(
        "<canvas sizeX=\"1\" sizeY=\"1\"><object name=\"a\"><path>M 0 0</path></object></canvas>"
        "<object name=\"b\"><path>M 1 1</path></object>"
        "<canvas sizeX=\"2\" sizeY=\"2\"/>");
    bool ok = false;
    const auto info = read(job(body), nullptr, &ok);
    ASSERT_TRUE(ok);
    // Object b arrives after the first canvas has been copied into the job, so it changes just the
    // current canvas and is lost. The second canvas has no contents and is dropped, which leaves
    // one canvas holding a alone.
    ASSERT_EQ(info->canvases.size(), 1);
    EXPECT_EQ(info->canvases.at(0).objects.size(), 1);
    EXPECT_EQ(info->canvases.at(0).objects.at(0).name, QStringLiteral("a"));
}

TEST(JobXmlReader, KeptTextsHoldNoReaderBuffers)
{
    // The XML reader hands out texts in buffers as long as the longest text
    // before them; thousands of pieces would each keep a path's worth.
    QString longPath = QStringLiteral("M 0 0 L");
    // Makes about 17,800 characters of path, so a later text that still held the reader's buffer
    // would have a capacity far above the 64 allowed below.
    for (int i = 0; i < 2000; ++i)
        longPath += QStringLiteral(" %1 %1").arg(i);
    const QString body = QStringLiteral("<canvas sizeX=\"10\" sizeY=\"10\"><object name=\"o\"><path id=\"a\" tool=\"t\">%1</path>"
                                        "</object><object name=\"n\"><text tool=\"t\" path=\"a\" fontFamily=\"f\">x</text>"
                                        "<path id=\"b\" tool=\"k\">M 1 1</path></object></canvas>")
                             .arg(longPath);
    bool ok = false;
    const auto info = read(job(body), nullptr, &ok);
    ASSERT_TRUE(ok);
    const QList<ObjectInfo>& objects = info->canvases.at(0).objects;
    ASSERT_EQ(objects.size(), 2);
    const TextInfo& t = objects.at(1).texts.at(0);
    const PathInfo& p = objects.at(1).paths.at(0);
    // The list copies the strings, but a QString copy shares its buffer, so capacity() still tells
    // the size of the one kept in the job.
    for (const QString& s : {objects.at(0).name, objects.at(1).name, t.text, t.tool, t.path, t.fontFamily, p.id, p.tool})
        EXPECT_LT(s.capacity(), 64) << qPrintable(s);
}

TEST(JobXmlReader, PathNumbersReadAsQtReadsNumbers)
{
    const QStringList words = {
        QStringLiteral("12.5"), QStringLiteral("+1"), QStringLiteral("-0"), QStringLiteral(".5"), QStringLiteral("5."),
        QStringLiteral("1e-5"), QStringLiteral("1E3"), QStringLiteral("1e400"), QStringLiteral("0x10"),
        QStringLiteral("inf"), QStringLiteral("nan"), QStringLiteral("1.5.2"), QStringLiteral("\u0661"),
        QStringLiteral("0.1000000000000000055511151231257827"), QString(80, QLatin1Char('1')),
    };
    for (const QString& w : words) {
        bool expectedOk = false;
        const double expected = w.toDouble(&expectedOk);
        // A named string, because QStringRef merely points into it and must not outlive it.
        const QString piece = QStringLiteral("M ") + w + QStringLiteral(" 1");
        GeoRectangle box;
        bool ok = !expectedOk;
        const PathSegmentInfo s = PlotJobInfoParser::parsePathSegment(QStringRef(&piece), box, ok);
        EXPECT_EQ(ok, expectedOk) << qPrintable(w);
        if (!expectedOk || !ok)
            continue;
        ASSERT_EQ(s.points.size(), 1);
        // NaN differs from itself, so equality would fail even when both values are NaN.
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(s.points.at(0).x())) << qPrintable(w);
        else
            EXPECT_EQ(s.points.at(0).x(), expected) << qPrintable(w);
    }
}

// Plain decimals take a short way: it must give Qt's value to the last bit,
// at every length up to and past the 15 digits it covers.
TEST(JobXmlReader, PlainDecimalsReadExactlyAsQt)
{
    // A whole number of up to 15 digits is held exactly by a double, one of 16 may not be; the
    // first two words stand on either side of that line. Others bring a negative zero, leading and
    // trailing zeros, two points, and a minus sign alone.
    QStringList words = {QStringLiteral("999999999999999"), QStringLiteral("9999999999999999"),
                         QStringLiteral("0.000000000000001"), QStringLiteral("-0.0"), QStringLiteral("00012.5000"),
                         QStringLiteral("1873.625"), QStringLiteral("0.1"), QStringLiteral("-2.675"),
                         QStringLiteral("123456789.012345"), QStringLiteral("1.2.3"), QStringLiteral("-"),
                         QStringLiteral("-.5")};
    // A small generator with a fixed seed, so the 20000 words are the same on every run. Unsigned
    // overflow is defined and wraps; the shift drops the low bits, which repeat after short
    // periods.
    unsigned seed = 4711;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (int i = 0; i < 20000; ++i) {
        const int digits = 1 + int(next() % 17);
        // point may be 0 or equal to digits; both give a word without a decimal point, as the loop
        // writes one only between two digits. With 4 digits and point 1 the word looks like 7.314,
        // with point 4 it stays whole.
        const int point = int(next() % unsigned(digits + 1));
        QString w = next() % 3 == 0 ? QStringLiteral("-") : QString();
        for (int d = 0; d < digits; ++d) {
            if (d == point && d > 0)
                w += QLatin1Char('.');
            w += QLatin1Char(char('0' + next() % 10));
        }
        words << w;
    }
    for (const QString& w : words) {
        bool expectedOk = false;
        const double expected = w.toDouble(&expectedOk);
        const QString data = QStringLiteral("M ") + w + QStringLiteral(" 1");
        GeoRectangle bounds;
        bool ok = false;
        const QList<PathSegmentInfo> segments = PlotJobInfoParser::parsePathSegments(data, bounds, ok);
        EXPECT_EQ(ok, expectedOk) << qPrintable(w);
        if (!ok || !expectedOk)
            continue;
        ASSERT_EQ(segments.size(), 1);
        ASSERT_EQ(segments.first().points.size(), 1);
        EXPECT_EQ(segments.first().points.first().x(), expected) << qPrintable(w);
        // -0.0 and 0.0 compare equal, so the sign has to be checked apart.
        EXPECT_EQ(std::signbit(segments.first().points.first().x()), std::signbit(expected)) << qPrintable(w);
    }
}

// Looks for crashes and for refusals without a line number. What a damaged job reads as is not
// checked, as the damage may leave it valid.
TEST(JobXmlReader, CutAndMangledJobsAreReadOrRefused)
{
    QFile file(QStringLiteral(ZAN_TEST_DATA_DIR "/jobxml/full_job.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(file.readAll());
    QRandomGenerator random(20240501);
    const QString noise = QStringLiteral("<>&\"' MLZ|0.-e\u00e9\n");
    for (int round = 0; round < 300; ++round) {
        // bounded() leaves out its upper end, so the + 1 lets the uncut job come up too; 0 gives
        // an empty text.
        QString text = xml.left(random.bounded(xml.size() + 1));
        // Even rounds use the cut text, odd ones the whole job with five characters overwritten by
        // ones that mean something in XML, path commands or numbers. Two of the five may hit the
        // same place.
        if (round % 2) {
            text = xml;
            for (int k = 0; k < 5; ++k)
                text[random.bounded(text.size())] = noise.at(random.bounded(noise.size()));
        }
        QString error;
        bool ok = false;
        read(text, &error, &ok);
        if (!ok) {
            EXPECT_TRUE(error.contains(QStringLiteral(" line:"))) << round << qPrintable(error);
        }
    }
}
