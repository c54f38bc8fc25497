/*
 * Turns characters into polylines, reading their strokes from a binary table in the module's fonts
 * folder. charToPolylines ties the steps together: it asks the cache, and otherwise opens the
 * file, finds the glyph with readGlyphData and decodes it with parseGlyphData. The cache keeps
 * points in font units, so one entry serves every size and scaling is done on a copy. The file
 * stays open between characters until close, the destructor or a change of table. A failed lookup
 * is passed on as empty data and ends as a box in place of the glyph.
 */
#include "PlotFont.h"

#include "PlotLogger.h"
#include "PlotUtils.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

namespace ZanSystem {
namespace Plot {

namespace {

// The file holds the glyph count, the index and then the glyph area. With 3 glyphs the index fills
// bytes 4 to 21 and the glyph area starts at 22.
constexpr qint64 kHeaderSize = 4;     // bytes: glyph count
constexpr qint64 kIndexEntrySize = 6; // bytes: code and glyph offset
constexpr qint64 kStrokeSize = 3;     // bytes: operation, x, y

enum StrokeOp { OpMove = 0, OpLine = 1, OpCurve = 2 };

QString resetMessage() { return QStringLiteral("can not reset font table file pointer:"); }
QString seekMessage() { return QStringLiteral("can not seek font table file:"); }
QString readMessage() { return QStringLiteral("can not read font table file:"); }

} // namespace

PlotFont::PlotFont(const QString& fileName)
    : m_fileName(fileName)
{
}

// Copies only the name; the new object opens the file and fills its cache for itself.
PlotFont::PlotFont(const PlotFont& other)
    : m_fileName(other.m_fileName)
{
}

PlotFont::~PlotFont()
{
    close();
}

PlotFont& PlotFont::operator=(const PlotFont& other)
{
    if (this != &other && m_fileName != other.m_fileName) {
        close();
        m_fileName = other.m_fileName;
        // Glyphs of the old table must not stand in for the new one's.
        m_cache.clear();
    }
    return *this;
}

// Returns at once when the file is open, so it can be called for each uncached character. On
// failure m_file stays null, which readGlyphData answers with empty data.
void PlotFont::open()
{
    if (m_file)
        return;
    bool ok = false;
    QDir dir = PlotUtils::moduleDir(&ok);
    if (!ok || !dir.cd(QStringLiteral("fonts")))
        return;
    std::unique_ptr<QFile> file(new QFile(dir.filePath(m_fileName)));
    // Unbuffered: each probe of the index reads a few bytes, not a buffer-full.
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        PlotLogger::logErr(QStringLiteral("can not open font table file:") + m_fileName);
        return;
    }
    m_file = std::move(file);
}

void PlotFont::close()
{
    if (!m_file)
        return;
    m_file->close();
    m_file.reset();
}

double PlotFont::height(double size)
{
    return size * kCmPerPoint * kLineHeightFactor;
}

// The advance depends on the code alone, narrow up to 0xFF and wide above, whether or not the
// table has the glyph.
double PlotFont::charWidth(QChar c, double size)
{
    return height(size) * (c.unicode() <= 0xFF ? kNarrowAdvance : kWideAdvance);
}

double PlotFont::textWidth(const QString& text, double size)
{
    double width = 0.0;
    for (const QChar c : text)
        width += charWidth(c, size);
    return width;
}

void PlotFont::logFailure(const QString& message) const
{
    PlotLogger::logErr(message + m_fileName);
}

// Needs an open file. A seek past the end can succeed; the read after it then comes up short and
// reports the failure.
bool PlotFont::seekTo(qint64 pos)
{
    if (pos < 0 || !m_file->seek(pos)) {
        logFailure(seekMessage());
        return false;
    }
    return true;
}

bool PlotFont::readBytes(char* buffer, qint64 size)
{
    if (m_file->read(buffer, size) != size) {
        logFailure(readMessage());
        return false;
    }
    return true;
}

// Returns empty data both for a code the table lacks and for a failure. A glyph that is found
// gives at least one byte, even with no strokes, so the caller can tell a blank from a missing
// one.
QByteArray PlotFont::readGlyphData(quint16 code)
{
    if (!m_file)
        return QByteArray();
    if (!m_file->seek(0)) {
        logFailure(resetMessage());
        return QByteArray();
    }
    uchar word[4];
    if (!readBytes(reinterpret_cast<char*>(word), 4))
        return QByteArray();
    const qint32 count = qFromLittleEndian<qint32>(word);
    if (count < 1)
        return QByteArray();
    // A count whose index would run past the end of the file is a damaged
    // header: searching it would read glyph bytes as codes.
    const qint64 areaStart = kHeaderSize + kIndexEntrySize * qint64(count);
    if (areaStart > m_file->size()) {
        logFailure(readMessage());
        return QByteArray();
    }

    // The binary search relies on index entries sorted by ascending code. The bounds are signed
    // because high becomes -1 when the code lies before the first entry.
    qint64 low = 0;
    qint64 high = qint64(count) - 1;
    qint64 found = -1;
    while (low <= high) {
        const qint64 mid = low + (high - low) / 2;
        if (!seekTo(kHeaderSize + kIndexEntrySize * mid) || !readBytes(reinterpret_cast<char*>(word), 2))
            return QByteArray();
        const quint16 probe = qFromLittleEndian<quint16>(word);
        if (probe == code) {
            found = mid;
            break;
        }
        if (probe < code)
            low = mid + 1;
        else
            high = mid - 1;
    }
    if (found < 0)
        return QByteArray();

    if (!m_file->seek(0)) {
        logFailure(resetMessage());
        return QByteArray();
    }
    // The 2 skips the entry's code: entry 1 starts at byte 10 and its offset at byte 12.
    if (!seekTo(kHeaderSize + kIndexEntrySize * found + 2) || !readBytes(reinterpret_cast<char*>(word), 4))
        return QByteArray();
    const qint32 offset = qFromLittleEndian<qint32>(word);
    // Offsets are counted from the glyph area; a negative one points into
    // the index.
    if (offset < 0) {
        logFailure(seekMessage());
        return QByteArray();
    }
    if (!seekTo(areaStart + offset))
        return QByteArray();
    char countByte = 0;
    if (!readBytes(&countByte, 1))
        return QByteArray();
    // Read as signed, so a byte from 0x80 up is negative and refused; at most 127 records follow.
    const qint8 strokes = static_cast<qint8>(countByte);
    if (strokes < 0)
        return QByteArray();
    // One extra byte precedes the records, so 5 strokes take 3 * 5 + 1 = 16 bytes.
    const qint64 size = kStrokeSize * strokes + 1;
    QByteArray data(int(size), '\0');
    // A glyph cut short by the end of the file is refused whole rather than
    // drawn with strokes missing.
    if (!readBytes(data.data(), size))
        return QByteArray();
    return data;
}

// The first record only supplies the starting point, from bytes 2 and 3; its operation is not
// looked at. Further records start at byte 4. Coordinates are signed bytes, from -128 to 127.
QList<QList<QPointF>> PlotFont::parseGlyphData(const QByteArray& data)
{
    QList<QList<QPointF>> result;
    const int size = data.size();
    if (size < 3)
        return result;
    auto b = [&data](int i) { return double(static_cast<qint8>(data.at(i))); };

    QList<QPointF> current;
    current << QPointF(b(2), size > 3 ? b(3) : 0.0);
    QPointF previous = current.last();
    for (int j = 4; j + 2 < size; j += int(kStrokeSize)) {
        const int op = static_cast<quint8>(data.at(j));
        const QPointF point(b(j + 1), b(j + 2));
        // A move ends the current polyline and starts the next one at its point.
        if (op == OpMove) {
            result << current;
            current = QList<QPointF>() << point;
        } else if (op == OpLine) {
            current << point;
        } else if (op == OpCurve) {
            const int next = j + int(kStrokeSize);
            if (next + 2 >= size) {
                PlotLogger::logErr(QStringLiteral("invalid glyh data length, failed to parse bezier point"));
                break;
            }
            // Adds the middle of the quadratic curve from previous to end, with point as control
            // point: (0, 0), (10, 20) and (20, 0) give (10, 10). The end is only peeked at; the
            // loop then handles its record in turn.
            const QPointF end(b(next + 1), b(next + 2));
            current << previous * 0.25 + point * 0.5 + end * 0.25;
        }
        previous = point;
    }
    if (!current.isEmpty())
        result << current;
    return result;
}

// Centred on the origin like the scaled glyphs; the fifth point repeats the first to close the
// outline.
QList<QPointF> PlotFont::boxPolyline(double width, double height)
{
    const double w = width / 2.0;
    const double h = height / 2.0;
    return QList<QPointF>() << QPointF(-w, -h) << QPointF(-w, h) << QPointF(w, h) << QPointF(w, -h)
                            << QPointF(-w, -h);
}

// Both output pointers may be null. They are filled before the lookup, so they also hold for a
// missing glyph.
QList<QList<QPointF>> PlotFont::charToPolylines(QChar c, double size, double* advance, double* lineHeight)
{
    const double h = height(size);
    const double a = charWidth(c, size);
    if (advance)
        *advance = a;
    if (lineHeight)
        *lineHeight = h;

    QList<QList<QPointF>> polylines;
    auto cached = m_cache.constFind(c);
    if (cached != m_cache.constEnd()) {
        polylines = cached->polylines;
    } else {
        open();
        const QByteArray data = readGlyphData(c.unicode());
        // The box already has its final size, so it skips the scaling below, and it is not cached.
        if (data.isEmpty())
            return QList<QList<QPointF>>() << boxPolyline(kMissingBoxFactor * a, kMissingBoxFactor * h);
        polylines = parseGlyphData(data);
        m_cache.insert(c, CharGlyph{polylines});
    }

    // Puts kBoxCentre at the origin and makes kUnitsPerLine units span one line height. Writing to
    // the points detaches this list from the cached one, which stays unscaled.
    const double scale = h / kUnitsPerLine;
    for (QList<QPointF>& line : polylines) {
        for (QPointF& p : line)
            p = QPointF((p.x() - kBoxCentre) * scale, (p.y() - kBoxCentre) * scale);
    }
    return polylines;
}

// The size does not affect the number of points, so 1.0 will do. A single point counts 2 and a
// longer stroke its points plus 2, so the five-point box gives 7.
int PlotFont::glyphItemCount(QChar c)
{
    int items = 0;
    for (const QList<QPointF>& stroke : charToPolylines(c, 1.0)) {
        if (!stroke.isEmpty())
            items += stroke.size() + (stroke.size() > 1 ? 2 : 1);
    }
    return items;
}

} // namespace Plot
} // namespace ZanSystem
