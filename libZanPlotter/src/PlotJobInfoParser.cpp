/*
 * Fills a PlotJobInfo from a job's XML while the document is being read. startElement resets a
 * work member such as m_path, m_text or m_canvas and reads the attributes into it; characters
 * gathers text or path data; endElement hands the finished part to its parent, from path to object
 * to canvas to job. Header elements write straight into the job and set flags that later elements
 * and the end of jobHeader depend on. Path data is collected whole and then turned into segments
 * by PathReader, which is built for speed. A handler that returns false ends the parse with an
 * error.
 */
#include "PlotJobInfoParser.h"

#include "PlotLimits.h"
#include "PlotLogger.h"
#include "Device/PlotterLookup.h"
#include "plotwire/PlotWire.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <atomic>
#include <charconv>
#include <cmath>
#include <vector>

namespace ZanSystem {
namespace Plot {

namespace {

const QString kInkjetPrinterPorter = QStringLiteral("Inkjet Printer_i");
const QString kInkjetPrefix = QStringLiteral("Inkjet");
// A calibration factor this close to 1 counts as no calibration.
constexpr double kCalibrationTolerance = 1e-12;

// Shared by every parser of the process; outline ids are never reused.
std::atomic<int> s_imageCounter{0};

double number(const QXmlAttributes& attributes, const QString& name, bool* ok = nullptr)
{
    return PlotXmlHandler::readNumber(attributes.value(name), ok);
}

// Reads a factor, giving 1.0 when it is missing or unreadable, so that a scale left out changes
// nothing.
double scaleValue(const QXmlAttributes& attributes, const QString& name)
{
    bool ok = false;
    const double value = number(attributes, name, &ok);
    return ok ? value : 1.0;
}

// Separators of path numbers: the command letters, '|' and ASCII blanks.
constexpr bool isPathSeparator(ushort c)
{
    switch (c) {
    case 'M': case 'L': case 'Z': case '|':
    case ' ': case '\t': case '\n': case '\v': case '\f': case '\r':
        return true;
    default:
        return false;
    }
}

constexpr bool isPathCommand(ushort c)
{
    return c == 'M' || c == 'L' || c == 'Z';
}

// A corner: x and y separated by one blank.
bool readCorner(const QXmlAttributes& attributes, const QString& name, QPointF& corner)
{
    const QVector<QStringRef> parts = attributes.value(name).splitRef(QLatin1Char(' '), Qt::KeepEmptyParts);
    if (parts.size() < 2)
        return false;
    corner = QPointF(parts.at(0).toDouble(), parts.at(1).toDouble());
    return true;
}

} // namespace

PlotJobInfoParser::PlotJobInfoParser(QSharedPointer<PlotJobInfo> info)
    : m_info(std::move(info))
{
}

// Fills `info` in place, so after a failure it may hold part of the job. `error` is written only
// on failure.
bool PlotJobInfoParser::parse(const QString& xml, QSharedPointer<PlotJobInfo> info, QString& error)
{
    PlotJobInfoParser parser(info);
    if (!parser.readText(xml)) {
        error = parser.errorString();
        return false;
    }
    // Set after reading, because startDocument resets it to -1. The size counts UTF-16 units, not
    // bytes.
    info->rawDataSize = xml.size();
    return true;
}

// Puts back the parser's working state and the defaults of the header fields it lists, so that
// nothing from an earlier document leaks into this one. The pixel count starts again too, as the
// image limit applies per job.
bool PlotJobInfoParser::startDocument()
{
    m_info->rawDataSize = -1;
    m_info->clientJobRID = 0;
    m_info->deviceType = PlotDevicePrinterType;
    m_info->fitMode = PlotJobInfo::FitShrink;
    m_info->addPartMarks = false;
    m_info->mergeSmallCanvases = true;
    beginDocument();
    m_canvas = CanvasInfo();
    m_object = ObjectInfo();
    m_text = TextInfo();
    m_path = PathInfo();
    m_image = ImageInfo();
    m_pathData.clear();
    m_inText = m_inPath = m_paperSeen = m_deviceSeen = m_networkMode = false;
    m_calibrationX = m_calibrationY = 1.0;
    m_imagePixels = 0;
    return true;
}

// Without a lookup, or when the model is unknown, the job's image flags stay as they were.
void PlotJobInfoParser::resolvePlotterModel(const QString& brand, const QString& model)
{
    PlotterLookup* lookup = PlotterLookup::instance();
    if (!lookup)
        return;
    bool found = false;
    const PlotterModel m = lookup->getPlotterModel(brand, model, found);
    if (!found)
        return;
    applyPlotterModel(*m_info, m);
}

void PlotJobInfoParser::applyPlotterModel(PlotJobInfo& info, const PlotterModel& model)
{
    // Two different tests: one wants the exact porter name, the other just its prefix. "Inkjet
    // Printer_i" gives no conversion and an inkjet model, while another porter beginning with
    // "Inkjet" gives both conversion and an inkjet model.
    info.convertImagesToPaths = model.porter != kInkjetPrinterPorter;
    info.isInkjetModel = model.porter.startsWith(kInkjetPrefix);
}

bool PlotJobInfoParser::startElement(const QString&, const QString& localName, const QString&,
                                     const QXmlAttributes& attributes)
{
    if (!enterElement())
        return false;
    if (localName == QLatin1String("path")) {
        // Routes the character data that follows to m_pathData until the element ends. The
        // segments are not read before then.
        m_inPath = true;
        m_path = PathInfo();
        m_pathData.clear();
        m_path.color.setNamedColor(attributes.value(QStringLiteral("color")));
        m_path.tool = value(attributes, QStringLiteral("tool"));
        m_path.id = value(attributes, QStringLiteral("id"));
        return true;
    }
    if (localName == QLatin1String("text")) {
        readTextElement(attributes);
        return true;
    }
    if (localName == QLatin1String("object")) {
        m_object = ObjectInfo();
        m_object.name = value(attributes, QStringLiteral("name"));
        return true;
    }
    if (localName == QLatin1String("canvas"))
        return readCanvas(attributes);
    if (localName == QLatin1String("image"))
        return readImage(attributes);
    if (localName == QLatin1String("jobHeader")) {
        if (!readInt(attributes.value(QStringLiteral("clientJobRID")), m_info->clientJobRID))
            return fail(QStringLiteral("invalid clientJobRID attr in [jobHeader]"));
        m_info->name = value(attributes, QStringLiteral("name"));
        m_info->addPartMarks = value(attributes, QStringLiteral("addPartMarks")) == QLatin1String("true");
        // Three ways of reading a default: addPartMarks is false unless the attribute is exactly
        // "true", mergeSmallCanvases keeps its default of true when the attribute is missing, and
        // an unknown fitMode means shrink.
        const QString merge = attributes.value(QStringLiteral("mergeSmallCanvases"));
        if (!merge.isEmpty())
            m_info->mergeSmallCanvases = merge == QLatin1String("true");
        const QString fit = attributes.value(QStringLiteral("fitMode"));
        if (fit == QLatin1String("partition"))
            m_info->fitMode = PlotJobInfo::FitPartition;
        else if (fit == QLatin1String("none"))
            m_info->fitMode = PlotJobInfo::FitNone;
        else
            m_info->fitMode = PlotJobInfo::FitShrink;
        return true;
    }
    if (localName == QLatin1String("device")) {
        m_deviceSeen = true;
        return true;
    }
    if (localName == QLatin1String("network")) {
        // From here on a plotter or printer element describes the device behind the network, so
        // this element has to come before it. The mode lasts until the next document starts.
        m_networkMode = true;
        m_info->deviceType = PlotDeviceNetworkType;
        return true;
    }
    if (localName == QLatin1String("plotter") || localName == QLatin1String("printer")) {
        const bool plotter = localName == QLatin1String("plotter");
        const QString name = value(attributes, QStringLiteral("name"));
        // In network mode deviceType stays PlotDeviceNetworkType; the kind of the real device goes
        // into networkDeviceType. An empty name is accepted here, unlike for a local device below.
        if (m_networkMode) {
            m_info->networkDeviceType = plotter ? PlotDevicePlotterType : PlotDevicePrinterType;
            m_info->networkBrand = value(attributes, QStringLiteral("brand"));
            m_info->networkModel = value(attributes, QStringLiteral("model"));
            m_info->networkDeviceName = name;
            resolvePlotterModel(m_info->networkBrand, m_info->networkModel);
            return true;
        }
        if (!plotter) {
            m_info->deviceType = PlotDevicePrinterType;
            m_info->printerName = name;
            if (name.isEmpty())
                return fail(QStringLiteral("no name attr in [printer]"));
            // A local printer takes images as they are, and no model lookup is needed.
            m_info->convertImagesToPaths = false;
            return true;
        }
        m_info->deviceType = PlotDevicePlotterType;
        m_info->plotterName = name;
        if (name.isEmpty())
            return fail(QStringLiteral("no name attr in [plotter]"));
        // A local plotter is named only, so its brand and model come from its stored
        // configuration. An unknown plotter is not an error; it just leaves the image flags
        // unchanged.
        if (PlotterLookup* lookup = PlotterLookup::instance()) {
            bool found = false;
            const PlotterConfig config = lookup->getPlotterConfig(name, found);
            if (found)
                resolvePlotterModel(config.brand, config.model);
        }
        return true;
    }
    if (localName == QLatin1String("paper"))
        return readPaper(attributes);
    // Only remembered here and applied when a canvas ends, so the element must come before the end
    // of the canvases it is meant for.
    if (localName == QLatin1String("calibration")) {
        // A factor left out keeps its direction as it is, rather than
        // flattening the sheet onto the other axis.
        m_calibrationX = scaleValue(attributes, QStringLiteral("calibration_x"));
        m_calibrationY = scaleValue(attributes, QStringLiteral("calibration_y"));
        return true;
    }
    // Unknown elements are accepted and skipped, but the elements inside them are still handled.
    return true;
}

bool PlotJobInfoParser::readPaper(const QXmlAttributes& attributes)
{
    // Lets the end of jobHeader tell a missing paper from one that was read.
    m_paperSeen = true;
    PlotPaperInfo& paper = m_info->paper;
    if (!readPaperSize(attributes, paper))
        return false;
    if (!readMargins(attributes, QStringLiteral("paper"), paper.marginLeft, paper.marginTop, paper.marginRight,
                     paper.marginBottom))
        return false;
    paper.scale = GeoPoint2D(scaleValue(attributes, QStringLiteral("plot_scale_x")),
                             scaleValue(attributes, QStringLiteral("plot_scale_y")));
    return true;
}

// `element` serves the error message alone. Margins are stored one by one, so those before a bad
// one have already been written when this fails.
bool PlotJobInfoParser::readMargins(const QXmlAttributes& attributes, const QString& element, double& left,
                                    double& top, double& right, double& bottom)
{
    const std::pair<const char*, double*> margins[] = {
        {"marginLeft", &left}, {"marginTop", &top}, {"marginRight", &right}, {"marginBottom", &bottom}};
    for (const auto& margin : margins) {
        const QString name = QLatin1String(margin.first);
        // An unreadable margin reads 0; an infinite or NaN one would move
        // every point of the sheet onto its edge.
        const double value = attributes.value(name).toDouble();
        if (!std::isfinite(value))
            return fail(QStringLiteral("invalid %1 attr in [%2]").arg(name, element));
        *margin.second = value;
    }
    return true;
}

bool PlotJobInfoParser::readCanvas(const QXmlAttributes& attributes)
{
    m_canvas = CanvasInfo();
    bool ok = false;
    // The XML's sizeY is the width across the material and sizeX the length along it, which is why
    // the size is built as (length, width).
    const double width = number(attributes, QStringLiteral("sizeY"), &ok);
    // Written as a negated comparison so that NaN is refused too; `width <= 0.0` would let it
    // through.
    if (!ok || !(width > 0.0))
        return fail(QStringLiteral("invalid width attr in [canvas]"));
    const double length = number(attributes, QStringLiteral("sizeX"), &ok);
    if (!ok || !(length > 0.0))
        return fail(QStringLiteral("invalid length attr in [canvas]"));
    m_canvas.size = GeoPoint2D(length, width);
    if (!readMargins(attributes, QStringLiteral("canvas"), m_canvas.marginLeft, m_canvas.marginTop,
                     m_canvas.marginRight, m_canvas.marginBottom))
        return false;
    int tooBig = 0;
    if (!readInt(attributes.value(QStringLiteral("hasTooBigPieces")), tooBig))
        return fail(QStringLiteral("invalid hasTooBigPieces attr in [canvas]"));
    m_canvas.hasTooBigPieces = tooBig != 0;
    return true;
}

void PlotJobInfoParser::readTextElement(const QXmlAttributes& attributes)
{
    m_inText = true;
    m_text = TextInfo();
    m_text.color.setNamedColor(attributes.value(QStringLiteral("color")));
    m_text.tool = value(attributes, QStringLiteral("tool"));
    m_text.path = value(attributes, QStringLiteral("path"));
    m_text.x = number(attributes, QStringLiteral("x"));
    m_text.y = number(attributes, QStringLiteral("y"));
    m_text.angle = number(attributes, QStringLiteral("angle"));
    // An empty family falls back to Courier, the same default that TextInfo has.
    const QString family = value(attributes, QStringLiteral("fontFamily"));
    m_text.fontFamily = family.isEmpty() ? QStringLiteral("Courier") : family;
    m_text.fontSize = number(attributes, QStringLiteral("fontSize"));
    const QString horz = attributes.value(QStringLiteral("horzAlign"));
    if (horz == QLatin1String("center"))
        m_text.horzAlign = TextInfo::AlignCenter;
    else if (horz == QLatin1String("right"))
        m_text.horzAlign = TextInfo::AlignRight;
    else
        m_text.horzAlign = TextInfo::AlignLeft;
    // A missing or unknown value means middle, although a fresh TextInfo starts as above.
    const QString vert = attributes.value(QStringLiteral("vertAlign"));
    if (vert == QLatin1String("above"))
        m_text.vertAlign = TextInfo::AlignAbove;
    else if (vert == QLatin1String("below"))
        m_text.vertAlign = TextInfo::AlignBelow;
    else
        m_text.vertAlign = TextInfo::AlignMiddle;
}

bool PlotJobInfoParser::readImage(const QXmlAttributes& attributes)
{
    // The order matters: the references below pick the corners by index, and the outline follows
    // them around the image.
    static const char* const kCorners[] = {"bottom_left", "bottom_right", "top_right", "top_left"};
    QPointF corners[4];
    for (int i = 0; i < 4; ++i) {
        const QString name = QLatin1String(kCorners[i]);
        if (!readCorner(attributes, name, corners[i]))
            return fail(QStringLiteral("invalid %1 attr in [image]").arg(name));
    }
    const QPointF &bottomLeft = corners[0], &bottomRight = corners[1], &topRight = corners[2], &topLeft = corners[3];

    m_image = ImageInfo();
    QByteArray png = QByteArray::fromBase64(attributes.value(QStringLiteral("image_data")).toLatin1());
    QBuffer buffer(&png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    // The size is asked for before decoding, so that a small file declaring huge dimensions is
    // refused before memory is taken for its pixels.
    const QSize size = reader.size();
    // Multiplied in 64 bits: 50000 by 50000 pixels is 2.5 billion, more than an int holds. An
    // unreadable size counts as 0 pixels.
    const qint64 pixels = size.isValid() ? qint64(size.width()) * size.height() : 0;
    if (pixels > Limits::kMaxJobImagePixels)
        return fail(QStringLiteral("image too large in [image]: %1x%2 pixels, at most %3 allowed")
                        .arg(size.width()).arg(size.height()).arg(Limits::kMaxJobImagePixels));
    // Compares with what is left of the job's allowance. The running total never passes the limit,
    // so the difference cannot be negative, and no sum can overflow.
    if (pixels > Limits::kMaxJobImagePixelsPerJob - m_imagePixels)
        return fail(QStringLiteral("images too large in [image]: the job's images hold more than %1 pixels")
                        .arg(Limits::kMaxJobImagePixelsPerJob));
    m_imagePixels += pixels;
    // Data without a valid size is not decoded, since its pixels were not counted above. The
    // element is still accepted, with a null image and its outline.
    const QImage decoded = size.isValid() ? reader.read() : QImage();
    if (!decoded.isNull()) {
        // RGB32 has no alpha channel; drawing over a white fill flattens transparent pixels onto
        // white.
        QImage opaque(decoded.size(), QImage::Format_RGB32);
        // The printed size follows the image's own resolution.
        opaque.setDotsPerMeterX(decoded.dotsPerMeterX());
        opaque.setDotsPerMeterY(decoded.dotsPerMeterY());
        opaque.fill(Qt::white);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, decoded);
        // Ended before the image is assigned, since copying a QImage that is still being painted
        // on makes a deep copy.
        painter.end();
        m_image.image = opaque;
    }

    PathInfo& outline = m_image.outline;
    outline.tool = QStringLiteral("pen0");
    // The counter is atomic and shared, so two parsers running at once get different ids.
    outline.id = QStringLiteral("image") + QString::number(++s_imageCounter);
    PathSegmentInfo move;
    move.type = PathSegmentInfo::Move;
    move.points << bottomLeft;
    PathSegmentInfo line;
    line.type = PathSegmentInfo::Line;
    // Repeats the bottom left corner at the end, so that the outline closes without a Close
    // segment.
    line.points << bottomRight << topRight << topLeft << bottomLeft;
    outline.segments << move << line;
    outline.bounds = GeoRectangle(GeoPoint2D(bottomLeft.x(), bottomLeft.y()), GeoPoint2D(topRight.x(), topRight.y()));
    return true;
}

bool PlotJobInfoParser::endElement(const QString&, const QString& localName, const QString&)
{
    leaveElement();
    if (localName == QLatin1String("path")) {
        m_inPath = false;
        // Must run before the test for segments, because this is where the collected data becomes
        // segments. A path without any is dropped.
        readPathData();
        if (!m_path.segments.isEmpty())
            m_object.paths.append(std::move(m_path));
        // The path was moved from, so it is given a defined empty state again.
        m_path = PathInfo();
    } else if (localName == QLatin1String("text")) {
        m_inText = false;
        // Text is complete only now, after the reports have been joined; an empty one is dropped.
        m_text.text = ownCopy(m_text.text);
        if (!m_text.text.isEmpty())
            m_object.texts.append(m_text);
    } else if (localName == QLatin1String("object")) {
        if (!m_object.texts.isEmpty() || !m_object.paths.isEmpty())
            m_canvas.objects.append(m_object);
    } else if (localName == QLatin1String("image")) {
        m_object.images.append(m_image);
    } else if (localName == QLatin1String("canvas")) {
        // A canvas without objects is left out of the job.
        if (!m_canvas.objects.isEmpty()) {
            // Calibration is applied once per canvas, when its contents are complete. A factor of
            // 1.0000000000001 is off by 1e-13 and so causes no scaling, which would otherwise
            // resample the images.
            if (std::fabs(m_calibrationX - 1.0) > kCalibrationTolerance
                || std::fabs(m_calibrationY - 1.0) > kCalibrationTolerance)
                m_canvas.scaleCanvasContents(QPointF(m_calibrationX, m_calibrationY));
            m_info->canvases.append(m_canvas);
        }
    } else if (localName == QLatin1String("jobHeader")) {
        // Checked at the end of the header because paper and device are child elements and can
        // stand in either order.
        if (!m_paperSeen)
            return fail(QStringLiteral("missing paper element in jobHeader"));
        if (!m_deviceSeen)
            return fail(QStringLiteral("missing device element in jobHeader"));
    }
    return true;
}

// A comment, a CDATA section or an entity splits an element's character
// data into several reports: they are joined, and path data is read whole
// when its element ends.
bool PlotJobInfoParser::characters(const QString& text)
{
    if (m_inText) {
        m_text.text += text;
    } else if (m_inPath) {
        if (text.isEmpty())
            PlotLogger::logWarn(QStringLiteral("path characters is empty"));
        else if (m_pathData.isEmpty())
            m_pathData = text; // shared, not copied: path data is most of a job
        else
            m_pathData += text;
    }
    return true;
}

void PlotJobInfoParser::readPathData()
{
    if (m_pathData.isEmpty())
        return;
    bool ok = false;
    // When a number does not read, the segments before the bad one are still returned, so the path
    // is kept up to there and an error is logged; the job itself does not fail.
    m_path.segments = parsePathSegments(m_pathData, m_path.bounds, ok);
    m_pathData.clear();
    if (!ok)
        PlotLogger::logErr(QStringLiteral("can not parse path segments"));
}

namespace {

constexpr int kShortNumber = 64; // characters of a number read the short way

// What a path character is, looked up rather than tested: path data is most of a job.
enum PathChar : unsigned char { PathWord = 0, PathBlank = 1, PathCommand = 2 };

// Built at compile time for the 128 ASCII characters, so reading path data costs one array access
// per character.
struct PathCharTable
{
    unsigned char kind[128] = {};
    constexpr PathCharTable()
    {
        // Commands are tested first, since isPathSeparator is true for M, L and Z as well and
        // would turn them into blanks.
        for (int c = 0; c < 128; ++c)
            kind[c] = isPathCommand(ushort(c)) ? PathCommand : isPathSeparator(ushort(c)) ? PathBlank : PathWord;
    }
};
constexpr PathCharTable kPathChars;

// Exact powers of ten in doubles.
constexpr double kExactPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr int kExactDigits = 15; // an integer of this many digits is an exact double

// "[-]digits[.digits]" of at most 15 digits: the integer and the power of
// ten are exact doubles, so their quotient is the correctly rounded value
// that from_chars and Qt give; false for anything else.
bool readPlainDecimal(const char* text, int size, double& value)
{
    // Expects at least one character. Requires a digit first, so ".5" is left to the general
    // reader, while "5." is read here as 5.
    int i = text[0] == '-' ? 1 : 0;
    if (i >= size || text[i] < '0' || text[i] > '9')
        return false;
    unsigned long long digits = 0;
    int count = 0;
    int decimals = 0;
    bool point = false;
    for (; i < size; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            // Counts leading zeros as well. A longer number is turned down, not cut, and then
            // takes the slower way.
            if (++count > kExactDigits)
                return false;
            digits = digits * 10 + unsigned(c - '0');
            decimals += point ? 1 : 0;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // For "-12.50" the digits are 1250 with 2 decimals: 1250 / 100 gives 12.5, and the sign is put
    // on last. One division of two exact values rounds just once.
    value = double(digits) / kExactPow10[decimals];
    if (text[0] == '-')
        value = -value;
    return true;
}

inline unsigned char pathChar(ushort c)
{
    // Characters outside ASCII count as part of a word, so they make a number unreadable instead
    // of separating two numbers.
    return c < 128 ? kPathChars.kind[c] : static_cast<unsigned char>(PathWord);
}

// The segment type a piece's first character gives.
PathSegmentInfo::Type segmentType(ushort first)
{
    // Anything but L or Z gives Move, including data that starts with a number and no command.
    return first == 'L' ? PathSegmentInfo::Line : first == 'Z' ? PathSegmentInfo::Close : PathSegmentInfo::Move;
}

// Reads path data in one pass over its characters: numbers are read where
// they stand and gathered in `m_numbers`, which outlives the segments, so
// that each segment's list is filled once at its reserved size.
class PathReader
{
public:
    // Keeps a reference and a pointer into the text, so the string must outlive the reader and
    // stay unchanged.
    explicit PathReader(const QString& text) : m_text(text), m_chars(text.constData()) {}

    // The segment from `from` (its command, if any, included) up to `to`, or
    // with `toCommand` up to the next command, where `end` is left; false
    // when a pair does not read.
    bool segment(int from, int to, bool toCommand, PathSegmentInfo& out, GeoRectangle& box, int& end)
    {
        out.type = segmentType(m_chars[from].unicode());
        box.clear();
        // Empties the vector but keeps its memory, so later segments seldom need to allocate.
        m_numbers.clear();
        // Steps over the segment's own command, which would otherwise end the segment at once when
        // `toCommand` is set.
        int i = pathChar(m_chars[from].unicode()) == PathCommand ? from + 1 : from;
        // With `toCommand` a command ends the segment; else it is a blank.
        const unsigned char stop = toCommand ? PathCommand : PathWord;
        bool xOk = false;
        for (;;) {
            unsigned char kind = PathWord;
            while (i < to && (kind = pathChar(m_chars[i].unicode())) != PathWord && kind != stop)
                ++i;
            // Ends at the end of the range or, with `toCommand`, at the next command. Otherwise
            // `i` stands on the first character of a number.
            if (i >= to || kind != PathWord)
                break;
            const int start = i;
            char bytes[kShortNumber];
            // A leading '+' is refused by std::from_chars, so such a number goes to readDouble
            // instead.
            bool ascii = m_chars[i].unicode() != '+';
            for (; i < to; ++i) {
                const ushort c = m_chars[i].unicode();
                if (c < 128) {
                    if (kPathChars.kind[c] != PathWord)
                        break;
                    // Characters beyond the buffer are not stored, but the loop still runs to the
                    // end of the word, so that readDouble gets the whole number.
                    if (i - start < kShortNumber)
                        bytes[i - start] = char(c);
                    else
                        ascii = false;
                } else {
                    ascii = false;
                }
            }
            bool ok = false;
            double value = 0.0;
            if (ascii) {
                // Three readers, from fast to general: plain decimals, then from_chars for forms
                // such as "1e-3", then readDouble for whatever is left.
                ok = readPlainDecimal(bytes, i - start, value);
                if (!ok) {
                    const std::from_chars_result r = std::from_chars(bytes, bytes + (i - start), value);
                    // The whole word must be used up: from_chars alone would read "1.5abc" as 1.5.
                    ok = r.ec == std::errc() && r.ptr == bytes + (i - start);
                }
            }
            if (!ok)
                value = Vantrel::readDouble(QStringRef(&m_text, start, i - start), ok);
            // An odd number at the end is left out unread, a pair must read.
            if (m_numbers.size() % 2 == 0) {
                // A bad x is just remembered here. It becomes an error when its y arrives, so a
                // bad number left alone at the end does no harm.
                xOk = ok;
            } else if (!xOk || !ok) {
                return false;
            }
            m_numbers.push_back(value);
        }
        // Set only on success; `i` is then at the next command or at the end of the range.
        end = i;
        // Integer division drops a last unpaired number: "L1 2 3" gives the single point (1, 2).
        const size_t pairs = m_numbers.size() / 2;
        out.points.reserve(int(pairs));
        for (size_t p = 0; p < pairs; ++p) {
            const QPointF point(m_numbers[2 * p], m_numbers[2 * p + 1]);
            out.points.append(point);
            box.include(GeoPoint2D(point.x(), point.y()));
        }
        return true;
    }

private:
    const QString& m_text;
    const QChar* m_chars;
    std::vector<double> m_numbers;
};

} // namespace

// Splits data such as "M0 0 L10 5 Z" into a Move at (0, 0), a Line to (10, 5) and a Close without
// points. `bounds` is added to, not cleared, and empty data leaves `ok` false.
QList<PathSegmentInfo> PlotJobInfoParser::parsePathSegments(const QString& data, GeoRectangle& bounds, bool& ok)
{
    QList<PathSegmentInfo> segments;
    ok = false;
    if (data.isEmpty())
        return segments;
    PathReader reader(data);
    const QChar* chars = data.constData();
    const int size = data.size();
    int at = 0;
    // Blanks alone before the first command (the indentation) make no segment.
    while (at < size && isPathSeparator(chars[at].unicode()) && !isPathCommand(chars[at].unicode()))
        ++at;
    while (at < size) {
        // Filled where it stands in the list: a segment per point is common
        // (the HPGL import writes one), and copying would cost as much again.
        segments.append(PathSegmentInfo());
        GeoRectangle box;
        // `at` is both start and end: the start is passed by value, so writing the end cannot
        // disturb it. Each call gets past at least one character, which keeps the loop moving.
        if (!reader.segment(at, size, true, segments.last(), box, at)) {
            // Takes back the half-read segment. Its box has not been added to `bounds`, which
            // therefore match the segments returned.
            segments.removeLast();
            return segments;
        }
        bounds.include(box);
    }
    ok = true;
    return segments;
}

PathSegmentInfo PlotJobInfoParser::parsePathSegment(const QStringRef& piece, GeoRectangle& box, bool& ok)
{
    PathSegmentInfo segment;
    box.clear();
    ok = false;
    // An empty piece reads as a Move without points and counts as success, unlike empty data in
    // parsePathSegments.
    if (piece.isEmpty() || !piece.string()) {
        ok = true;
        return segment;
    }
    PathReader reader(*piece.string());
    // The reader works on the whole underlying string, so the piece is given as a range of
    // positions in it.
    const int from = piece.position();
    int end = 0;
    // Here commands inside the piece act as blanks: the first character alone decides the type,
    // and the numbers of the whole piece go into one segment.
    ok = reader.segment(from, from + piece.size(), false, segment, box, end);
    return segment;
}

} // namespace Plot
} // namespace ZanSystem
