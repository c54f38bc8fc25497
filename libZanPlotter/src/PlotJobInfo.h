#pragma once

#include "GeoPoint2D.h"
#include "GeoRectangle.h"
#include "PlotPaperInfo.h"
#include "ZanTypes.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>

namespace ZanSystem {
namespace Plot {

// The plot-job description: plain values, lengths in cm, x along the
// material's length, y across its width, angles in degrees.

struct PathSegmentInfo
{
    enum Type { Move = 0, Line = 1, Close = 2 };

    int type = Move;
    QList<QPointF> points;
};

struct PathInfo
{
    PathInfo() = default;
    PathInfo(const PathInfo&) = default;
    PathInfo(PathInfo&&) = default;
    PathInfo& operator=(const PathInfo&) = default;
    PathInfo& operator=(PathInfo&&) = default;

    QString id;
    QString tool;
    QColor color;
    GeoRectangle bounds;
    QList<PathSegmentInfo> segments;
    QList<QList<QPointF>> polylines;

    // The box of every point of every segment.
    void computeBounds();
};

struct TextInfo
{
    enum HorzAlign { AlignLeft = 0, AlignRight = 1, AlignCenter = 2 };
    enum VertAlign { AlignAbove = 0, AlignMiddle = 1, AlignBelow = 2 };

    TextInfo() = default;

    bool rotated = false;
    int horzAlign = AlignLeft;
    int vertAlign = AlignAbove;
    double width = 0.0;
    double fontSize = 27.0; // pt
    double angle = 0.0;     // degrees
    QString fontFamily = QStringLiteral("Courier");
    QString tool;
    QString text;
    QString path;
    QColor color;
    double x = 0.0;
    double y = 0.0;
};

struct ImageInfo
{
    QImage image; // opaque: transparency already flattened onto white
    PathInfo outline;
};

struct ObjectInfo
{
    QString name;
    GeoRectangle bounds;
    QList<TextInfo> texts;
    QList<PathInfo> paths;
    QList<ImageInfo> images;
};

struct CanvasInfo
{
    // Turned a quarter turn for a printer's page; a job is turned only once.
    bool rotated = false;
    double marginTop = 0.0;
    double marginLeft = 0.0;
    double marginRight = 0.0;
    double marginBottom = 0.0;
    bool hasTooBigPieces = false;
    GeoPoint2D size = GeoPoint2D(0.0, 0.0);
    GeoPoint2D offset = GeoPoint2D(0.0, 0.0);
    QList<ObjectInfo> objects;

    // Shrinks the canvas to its contents (never below its margins).
    void trim();
    void offsetCanvasContents(const GeoPoint2D& offset);
    void scaleCanvasContents(const QPointF& factor);
};

struct PlotJobInfo
{
    enum FitMode { FitNone = 0, FitShrink = 1, FitPartition = 2 };

    int rawDataSize = -1;
    int clientJobRID = 0;
    QString name;
    int fitMode = FitShrink;
    bool addPartMarks = false;
    bool convertImagesToPaths = false;
    bool mergeSmallCanvases = true;
    bool isInkjetModel = false;
    int deviceType = PlotDevicePrinterType; // a PlotDeviceType
    QString printerName;
    QString plotterName;
    int networkDeviceType = PlotDevicePlotterType; // a PlotDeviceType
    QString networkDeviceName;
    QString networkBrand;
    QString networkModel;
    QList<CanvasInfo> canvases;
    PlotPaperInfo paper;
};

struct PlotGraphInfo
{
    QList<CanvasInfo> canvases;

    void trimCanvases();
};

} // namespace Plot
} // namespace ZanSystem
