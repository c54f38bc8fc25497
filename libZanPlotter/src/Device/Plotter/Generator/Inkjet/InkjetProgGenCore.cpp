/*
 * Turns a job's images into raster text for the inkjet porter. The constructor decides whether the
 * porter takes images and loads the machine parameters, whose line quality later sets the vertical
 * resolution. For each image, imageStmt either draws the bare outline with pen moves or scales the
 * bitmap to printer dots and appends a header and one character a dot. A step that cannot go on
 * calls failGeneration, and imageStmt then drops the whole text, so no partial raster is returned.
 */
#include "InkjetProgGenCore.h"

#include "InkjetProgGen.h"
#include "Device/Plotter/PlotDevicePlotterMgr.h"
#include "PlotLimits.h"
#include "Preprocess/PlotCanvasClipper.h"

#include <cmath>
#include <limits>

namespace ZanSystem {
namespace Plot {

namespace {

constexpr double kCmPerMetre = 100.0;
// An image's resolution counts true inches, unlike the devices' scale.
constexpr double kImageCmPerInch = 2.54;

// Append this text on its own and never pass it through QString::arg, which would take "%12" for a
// place marker.
QString blockStart() { return QStringLiteral("\n%12345X\n"); }

// Dots per inch of a resolution given in dots per metre.
double dotsPerInch(int dotsPerMetre)
{
    // 11811 dots per metre give 118.11 per centimetre and so 299.9994 per inch.
    return dotsPerMetre / kCmPerMetre * kImageCmPerInch;
}

// (11 R + 16 G + 5 B) / 32 of an opaque pixel; white for any other.
inline ushort greyOf(QRgb pixel)
{
    if (qAlpha(pixel) != 255)
        return 255;
    // The weights add up to 32, so the shift by 5 keeps the result within 0 to 255: white gives
    // 255, pure red 2805 >> 5 = 87.
    return ushort((11 * qRed(pixel) + 16 * qGreen(pixel) + 5 * qBlue(pixel)) >> 5);
}

// The formats whose pixels can be read directly as QRgb; appendImage converts other 32-bit layouts
// before it casts a scan line.
bool isArgb32Layout(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
           || format == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

// The porter name is matched twice: "inkjet printer_I" turns images on but leaves
// machineParameters at their defaults.
InkjetProgGenCore::InkjetProgGenCore(const PlotPaperInfo& paper, const PlotDefaultProgGenPref& pref,
                                     const PlotDevicePlotterPref& plotterPref,
                                     const PlotDefaultDriverConfig& driverConfig, const PlotterModel& model)
    : PlotDefaultProgGenCore(paper, pref, plotterPref, driverConfig, model)
    , imagePorter(model.porter.compare(imagePorterName(), Qt::CaseInsensitive) == 0)
{
    // Only the exact porter name reads the machine parameters.
    if (model.porter == imagePorterName())
        machineParameters = configuredMachineParameters(model.name);
}

QString InkjetProgGenCore::imagePorterName()
{
    return QStringLiteral("Inkjet Printer_i");
}

// The first configuration whose model matches, ignoring case, wins; with no match the defaults are
// returned.
InkjetProgGenPref InkjetProgGenCore::configuredMachineParameters(const QString& modelName)
{
    const QList<PlotterConfig> configs = PlotDevicePlotterMgr::instance()->plotterConfigs();
    for (const PlotterConfig& config : configs) {
        if (config.model.compare(modelName, Qt::CaseInsensitive) == 0)
            return InkjetProgGen::getMachineParamter(config.preference);
    }
    return InkjetProgGenPref();
}

QVector<QRgb> InkjetProgGenCore::greyTable()
{
    // Entry i is grey i, so in an indexed raster the pixel's index is already its grey value.
    QVector<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = qRgb(i, i, i);
    return table;
}

// The width grows by the right margin in dots, at least kMinRightMargin: width 1000, a margin of
// 80 dots, height 500 and a comma as separator give "1080,500".
QString InkjetProgGenCore::makeSizeStatement(int width, int height)
{
    const double margin = qMax(m_paper.marginRight, kMinRightMargin); // cm
    // Halves round up (the margin is positive); a margin from outside
    // stops at the edge of the device range.
    const qint64 marginDots = nearest(mapSizeX(margin));
    // The sum is taken in 64 bits, so a large width plus the margin cannot overflow an int.
    const QString size = QStringLiteral("%1%2%3").arg(QString::number(qint64(width) + marginDots),
                                                      m_config.separatorXY, QString::number(height));
    // Both numbers already sit in one text, so the second marker is removed and the remaining one
    // takes the pair.
    QString statement = m_config.setPlotSize;
    statement.remove(QStringLiteral("%2"));
    return fillPlaceMarker(statement, size);
}

QString InkjetProgGenCore::imageStmt(const QList<ImageInfo>& images)
{
    QString s;
    if (!imagePorter)
        return s;
    // Line quality 0 lowers only the vertical resolution; the horizontal one stays kRasterDpi.
    const int verticalDpi = machineParameters.printSet.lineQuality == 0 ? kDraftRasterDpi : kRasterDpi;
    for (const ImageInfo& image : images) {
        if (image.image.isNull())
            appendOutline(s, image.outline);
        else
            appendImage(s, image, verticalDpi);
        if (generationFailed())
            return QString();
    }
    return s;
}

// Lifts the tool and selects pen0 before the first move; segments other than Move and Line are
// skipped.
void InkjetProgGenCore::appendOutline(QString& s, const PathInfo& outline)
{
    if (outline.segments.isEmpty())
        return;
    s += toolUpStmt();
    s += selectToolStmt(QStringLiteral("pen0"));
    for (const PathSegmentInfo& segment : outline.segments) {
        if (segment.type == PathSegmentInfo::Move)
            s += moveToStmt(segment.points);
        else if (segment.type == PathSegmentInfo::Line)
            s += lineToStmt(segment.points);
    }
}

// Returns false only after failGeneration. True with a null `scaled` means the bitmap covers less
// than one dot in some direction, which is not an error.
bool InkjetProgGenCore::scaleToRaster(const QImage& bitmap, int verticalDpi, QImage& scaled)
{
    const int dpmX = bitmap.dotsPerMeterX();
    const int dpmY = bitmap.dotsPerMeterY();
    if (dpmX <= 0 || dpmY <= 0) {
        failGeneration(QStringLiteral("image resolution not printable: %1 x %2 dots per metre").arg(dpmX).arg(dpmY));
        return false;
    }
    // Truncated, as the printer counts whole dots.
    const double w = std::trunc(bitmap.width() * (kRasterDpi / dotsPerInch(dpmX)));
    const double h = std::trunc(bitmap.height() * (verticalDpi / dotsPerInch(dpmY)));
    // Compared as doubles, so an oversized raster is refused before the casts to int and before
    // scaled() allocates it.
    if (w > double(Limits::kMaxRasterSideDots) || h > double(Limits::kMaxRasterSideDots)
        || w * h > double(Limits::kMaxRasterDots)) {
        failGeneration(QStringLiteral("image raster too large: %1 x %2 dots, at most %3 a side and %4 in all")
                           .arg(w, 0, 'f', 0)
                           .arg(h, 0, 'f', 0)
                           .arg(Limits::kMaxRasterSideDots)
                           .arg(Limits::kMaxRasterDots));
        return false;
    }
    if (w < 1.0 || h < 1.0) {
        scaled = QImage();
        return true;
    }
    // The aspect ratio is ignored because the two directions may have different resolutions.
    scaled = bitmap.scaled(int(w), int(h), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull()) {
        failGeneration(QStringLiteral("image raster of %1 x %2 dots cannot be made").arg(int(w)).arg(int(h)));
        return false;
    }
    return true;
}

void InkjetProgGenCore::appendImage(QString& s, const ImageInfo& image, int verticalDpi)
{
    PlotCanvasClipper clipper;
    const QList<PlotCanvasClipper::Polyline> polylines = clipper.segmentsToPolylines(image.outline.segments);
    if (polylines.isEmpty())
        return;
    double left = std::numeric_limits<double>::max(); // cm
    for (const PlotCanvasClipper::Polyline& polyline : polylines) {
        for (const QPointF& p : polyline)
            left = qMin(left, p.x());
    }
    // The anchor joins the leftmost point of the flattened outline with the lower y of its bounds.
    const QPoint anchor = mapPoint(QPointF(left, image.outline.bounds.minY()));

    QImage raster;
    if (!scaleToRaster(image.image, verticalDpi, raster))
        return;
    // Asked of the scaled raster, not the source bitmap, since smooth scaling may change the
    // format.
    const bool direct = raster.depth() == 32;
    if (direct && !isArgb32Layout(raster.format()))
        raster = raster.convertToFormat(QImage::Format_ARGB32);
    else if (!direct && !raster.isNull())
        // Each pixel becomes the grey of the table nearest to it.
        raster = raster.convertToFormat(QImage::Format_Indexed8, greyTable());
    const int width = raster.width();
    const int height = raster.height();

    s += blockStart();
    // A raster 300 wide and 200 high anchored at (40, 50) gives "*r200T*r300S*b0M*p40X*p50Y".
    s += QStringLiteral("%1%2T%1%3S%4%5M%6%7X%6%8Y")
             .arg(QStringLiteral("*r"), QString::number(height), QString::number(width), QStringLiteral("*b"),
                  QString::number(0), QStringLiteral("*p"), QString::number(double(anchor.x()), 'g', 6),
                  QString::number(double(anchor.y()), 'g', 6));
    // An image scaled to nothing keeps its header, with both sizes 0, and gets no rows.
    if (width == 0 || height == 0)
        return;

    // One character a dot, written in place: rasters are most of a program.
    const int start = s.size();
    // The 4 extra characters are "*b", "W" and the line end, so 2 rows of 3 dots take 14. This
    // count must match what the loop writes, as `out` is not checked against the end.
    s.resize(start + height * (width + 4));
    QChar* out = s.data() + start;
    // Rows go out from the bottom scan line to the top one.
    for (int y = height - 1; y >= 0; --y) {
        *out++ = QLatin1Char('*');
        *out++ = QLatin1Char('b');
        if (direct) {
            const QRgb* line = reinterpret_cast<const QRgb*>(raster.constScanLine(y));
            for (int x = 0; x < width; ++x)
                *out++ = QChar(greyOf(line[x]));
        } else {
            const uchar* line = raster.constScanLine(y);
            for (int x = 0; x < width; ++x)
                *out++ = QChar(ushort(line[x]));
        }
        *out++ = QLatin1Char('W');
        *out++ = QLatin1Char('\n');
    }
}

} // namespace Plot
} // namespace ZanSystem
