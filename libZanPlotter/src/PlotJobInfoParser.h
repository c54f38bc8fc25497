#pragma once

#include "Device/PlotterModel.h"
#include "PlotJobInfo.h"
#include "PlotXmlHandler.h"

#include <QSharedPointer>
#include <QStringRef>

namespace ZanSystem {
namespace Plot {

// Reads a plot-job XML text into a PlotJobInfo while QXmlSimpleReader walks
// it. One parser per job text.
class PlotJobInfoParser : public PlotXmlHandler
{
public:
    explicit PlotJobInfoParser(QSharedPointer<PlotJobInfo> info);

    bool startDocument() override;
    bool startElement(const QString& namespaceURI, const QString& localName, const QString& qName,
                      const QXmlAttributes& attributes) override;
    bool endElement(const QString& namespaceURI, const QString& localName, const QString& qName) override;
    bool characters(const QString& text) override;

    // Reads `xml` into `info`; on failure `error` holds the parser's text.
    // Sets rawDataSize after a successful read.
    static bool parse(const QString& xml, QSharedPointer<PlotJobInfo> info, QString& error);

    // Path data: commands M (move), L (line), Z (close) with numbers in
    // pairs. `bounds` grows by the box of every segment read.
    static QList<PathSegmentInfo> parsePathSegments(const QString& data, GeoRectangle& bounds, bool& ok);
    static PathSegmentInfo parsePathSegment(const QStringRef& piece, GeoRectangle& box, bool& ok);

    // What the job's plotter model decides: images become paths except on
    // the image-printing inkjet porter; inkjet porters get inkjet handling.
    static void applyPlotterModel(PlotJobInfo& info, const PlotterModel& model);

private:
    bool readPaper(const QXmlAttributes& attributes);
    bool readCanvas(const QXmlAttributes& attributes);
    bool readMargins(const QXmlAttributes& attributes, const QString& element, double& left, double& top,
                     double& right, double& bottom);
    void readTextElement(const QXmlAttributes& attributes);
    bool readImage(const QXmlAttributes& attributes);
    void readPathData();
    void resolvePlotterModel(const QString& brand, const QString& model);

    QSharedPointer<PlotJobInfo> m_info;
    CanvasInfo m_canvas;
    ObjectInfo m_object;
    TextInfo m_text;
    PathInfo m_path;
    QString m_pathData; // character data of the open path, read at its end
    ImageInfo m_image;
    bool m_inText = false;
    bool m_inPath = false;
    bool m_paperSeen = false;
    bool m_deviceSeen = false;
    bool m_networkMode = false;
    double m_calibrationX = 1.0;
    double m_calibrationY = 1.0;
    qint64 m_imagePixels = 0; // declared pixels of the images read so far
};

} // namespace Plot
} // namespace ZanSystem
