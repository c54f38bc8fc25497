#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QString>

#include <memory>

class QFile;

namespace ZanSystem {
namespace Plot {

// The single-line font plotters write texts in. Glyphs come on demand from
// a binary table in the "fonts" folder of the plot module folder and are
// cached unscaled; the measures are fixed and do not depend on the glyphs.
class PlotFont
{
public:
    struct CharGlyph
    {
        QList<QList<QPointF>> polylines; // font units, unscaled
    };

    static constexpr double kCmPerPoint = 0.03528;        // cm
    static constexpr double kLineHeightFactor = 1.125;     // line height per point size
    static constexpr double kNarrowAdvance = 0.5185;       // advance per line height, codes up to 0xFF
    static constexpr double kWideAdvance = 0.89;           // advance per line height, codes above 0xFF
    static constexpr double kUnitsPerLine = 100.0;         // font units per line height
    static constexpr double kBoxCentre = 50.0;             // font units
    static constexpr double kMissingBoxFactor = 0.6;       // box of a missing glyph, per advance and height

    explicit PlotFont(const QString& fileName);
    PlotFont(const PlotFont& other);
    ~PlotFont();
    PlotFont& operator=(const PlotFont& other);

    void open();
    void close();
    bool isOpen() const { return m_file != nullptr; }
    const QString& fileName() const { return m_fileName; }

    // Line height in cm of a font size in points.
    static double height(double size);
    static double charWidth(QChar c, double size);
    static double textWidth(const QString& text, double size);

    // The bytes after the glyph's count byte (3·n + 1 of them), or empty
    // when the font is closed, the code is unknown or the table is damaged.
    QByteArray readGlyphData(quint16 code);
    static QList<QList<QPointF>> parseGlyphData(const QByteArray& data);
    static QList<QPointF> boxPolyline(double width, double height);

    // The glyph scaled to the line height of `size` and centred on (0, 0);
    // a box for a character the table cannot give.
    QList<QList<QPointF>> charToPolylines(QChar c, double size, double* advance = nullptr,
                                          double* lineHeight = nullptr);
    // Points and segments (a move per stroke, a line per stroke of two or
    // more points) that the character's strokes become as a path.
    int glyphItemCount(QChar c);

private:
    bool seekTo(qint64 pos);
    bool readBytes(char* buffer, qint64 size);
    void logFailure(const QString& message) const;

    std::unique_ptr<QFile> m_file;
    QString m_fileName;
    QMap<QChar, CharGlyph> m_cache;
};

} // namespace Plot
} // namespace ZanSystem
