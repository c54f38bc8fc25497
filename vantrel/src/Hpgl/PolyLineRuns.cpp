#include "PolyLineRuns.h"

#include "BinaryPolyLineList.h"
#include "HpglConstants.h"
#include "PlotShapeList.h"

#include <QColor>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace ZanSystem {

namespace {

constexpr short kImportPen = 1;                // every polyline of the import
constexpr int kPathDigits = 6;                 // significant digits of path coordinates
constexpr int kSpareDigits = 20;               // digits after the point read before rounding to 6
constexpr int kSizeDigits = 17;                // what QDomElement::setAttribute(double) writes
constexpr qint64 kReservedBytesPerPoint = 18;  // job text reserved ahead per point
constexpr qint64 kMaxReservedBytes = 1LL << 28;

CPolyLine::LPoint truncated(const PlotPoint& p)
{
    return {qint64(std::trunc(p.x)), qint64(std::trunc(p.y))};
}

void appendLiteral(QByteArray& out, const char* text)
{
    out.append(text, int(std::strlen(text)));
}

} // namespace

char* PolyLineRuns::writeNumber(char* out, double v)
{
    if (!std::isfinite(v)) {
        const QByteArray text = QByteArray::number(v, 'g', kPathDigits);
        std::memcpy(out, text.constData(), size_t(text.size()));
        return out + text.size();
    }
    if (v == 0.0) {
        *out = '0';
        return out + 1;
    }
    // Digits to spare, then rounded half away from zero as Qt rounds (the
    // standard library rounds a tie to even: 1873.625 would give 1873.62).
    char sci[40];
    const char* sciEnd = std::to_chars(sci, sci + sizeof(sci), v, std::chars_format::scientific, kSpareDigits).ptr;
    const char* d = sci;
    if (v < 0) {
        *out++ = '-';
        ++d;
    }
    char digits[kPathDigits + 1];
    digits[0] = d[0];
    for (int i = 1; i < kPathDigits; ++i)
        digits[i] = d[i + 1]; // past the point
    int exponent = 0;
    std::from_chars(d + kSpareDigits + 3 + (d[kSpareDigits + 3] == '+' ? 1 : 0), sciEnd, exponent);
    if (d[kPathDigits + 1] >= '5') {
        int i = kPathDigits - 1;
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i < 0) {
            digits[0] = '1';
            ++exponent;
        } else {
            ++digits[i];
        }
    }
    int n = kPathDigits;
    while (n > 1 && digits[n - 1] == '0')
        --n;
    const int point = exponent + 1; // digits before the decimal point
    if ((point <= -4 || point > kPathDigits) && n != point) {
        *out++ = digits[0];
        if (n > 1) {
            *out++ = '.';
            std::memcpy(out, digits + 1, size_t(n - 1));
            out += n - 1;
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        const int e = exponent < 0 ? -exponent : exponent;
        if (e < 10)
            *out++ = '0';
        return std::to_chars(out, out + 4, e).ptr;
    }
    if (point <= 0) {
        *out++ = '0';
        *out++ = '.';
        std::memset(out, '0', size_t(-point));
        out += -point;
        std::memcpy(out, digits, size_t(n));
        return out + n;
    }
    if (point >= n) {
        std::memcpy(out, digits, size_t(n));
        out += n;
        std::memset(out, '0', size_t(point - n));
        return out + (point - n);
    }
    std::memcpy(out, digits, size_t(point));
    out += point;
    *out++ = '.';
    std::memcpy(out, digits + point, size_t(n - point));
    return out + (n - point);
}

void PolyLineRuns::takeShapes(PlotShapeList& shapes)
{
    while (PlotShape* s = shapes.Head()) {
        shapes.GoOut(s);
        appendShape(*s);
        delete s;
    }
}

void PolyLineRuns::appendShape(const PlotShape& shape)
{
    CBinaryPolyLineList::ForEachPiece(shape, [this, &shape](const PlotPoint* pts, int count) {
        m_piece.resize(size_t(count));
        for (int i = 0; i < count; ++i)
            m_piece[size_t(i)] = truncated(pts[i]);
        append(m_piece.data(), count, shape.GetLineType());
    });
}

void PolyLineRuns::append(const CPolyLine::LPoint* pts, int n, short lineType)
{
    // The joining of CPolyLine::Append: onto the last run when its last point
    // meets the piece's first (as it is) or last (reversed).
    if (!m_runs.empty()) {
        Run& last = m_runs.back();
        if (last.pen == kImportPen && last.count + n - 1 <= CPolyLine::kMaxPoints) {
            const CPolyLine::LPoint end = m_points[last.first + size_t(last.count) - 1];
            if (end == pts[0]) {
                m_points.insert(m_points.end(), pts + 1, pts + n);
                last.count += n - 1;
                return;
            }
            if (end == pts[n - 1]) {
                for (int i = n - 2; i >= 0; --i)
                    m_points.push_back(pts[i]);
                last.count += n - 1;
                return;
            }
        }
    }
    m_runs.push_back(Run{m_points.size(), n, kImportPen, lineType});
    m_points.insert(m_points.end(), pts, pts + n);
}

CArea PolyLineRuns::area() const
{
    CArea a(Hpgl::kAreaStart, Hpgl::kAreaStart, 0, 0);
    for (const CPolyLine::LPoint& p : m_points) {
        a.left = std::min(a.left, p.x);
        a.top = std::min(a.top, p.y);
        a.right = std::max(a.right, p.x);
        a.bottom = std::max(a.bottom, p.y);
    }
    return a;
}

void PolyLineRuns::landOnCanvas()
{
    if (m_points.empty())
        return;
    qint64 minX = m_points.front().x;
    qint64 minY = m_points.front().y;
    for (const CPolyLine::LPoint& p : m_points) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
    }
    const qint64 dx = minX < 0 ? -minX : 0;
    if (dx == 0 && minY == 0)
        return;
    for (CPolyLine::LPoint& p : m_points) {
        p.x += dx;
        p.y -= minY;
    }
}

bool PolyLineRuns::writeJob(const QString& name, double sx, double sy, qint64 maxPaths, qint64 maxTextChars,
                            const HeaderCompletion& completeHeader, QByteArray& job) const
{
    job.clear();
    // Counted before anything is written, so that a refused drawing costs no memory.
    qint64 paths = 0;
    for (const Run& r : m_runs)
        if (r.count >= 2 && ++paths > maxPaths)
            return false;

    // The header is small and may get the caller's elements: the DOM writes
    // it, with all its escaping.
    QDomDocument head;
    QDomElement header = CBinaryPolyLineList::startJob(head, name);
    if (completeHeader)
        completeHeader(head, header);
    QByteArray out = head.toByteArray();
    const char rootEnd[] = "</plotJob>\n";
    if (out.endsWith(rootEnd))
        out.chop(int(sizeof(rootEnd)) - 1);
    out.reserve(int(std::min<qint64>(qint64(m_points.size()) * kReservedBytesPerPoint + out.size(),
                                     kMaxReservedBytes)));

    const CArea a = area();
    appendLiteral(out, " <jobBody>\n  <canvas sizeY=\"");
    out += QString::number(double(a.bottom - a.top) * sy, 'g', kSizeDigits).toLatin1();
    appendLiteral(out, "\" sizeX=\"");
    out += QString::number(double(a.right) * sx, 'g', kSizeDigits).toLatin1();
    out += '"';
    if (paths == 0) {
        appendLiteral(out, "/>\n");
    } else {
        appendLiteral(out, ">\n   <object>\n");
        QColor previous;
        int colourIndex = -1;
        QByteArray colourName;
        qint64 textLeft = maxTextChars;
        char number[64];
        for (const Run& r : m_runs) {
            const int index = CBinaryPolyLineList::penIndexOf(r.pen, r.lineType);
            const QColor colour = index < CBinaryPolyLineList::kPenCount
                                      ? CBinaryPolyLineList::pen(index).color()
                                      : (previous.isValid() ? previous : QColor(0, 0, 0));
            previous = colour;
            if (r.count < 2)
                continue;
            if (colourName.isEmpty() || colourIndex != index || index >= CBinaryPolyLineList::kPenCount) {
                colourName = (colour.isValid() ? colour.name() : QStringLiteral("#000000")).toLatin1();
                colourIndex = index;
            }
            appendLiteral(out, "    <path color=\"");
            out += colourName;
            appendLiteral(out, "\">");
            const int textStart = out.size();
            const CPolyLine::LPoint* p = points(r);
            for (int i = 0; i < r.count; ++i) {
                char* end = number;
                *end++ = i == 0 ? 'M' : ' ';
                if (i != 0)
                    *end++ = 'L';
                *end++ = ' ';
                end = writeNumber(end, double(p[i].x) * sx);
                *end++ = ' ';
                end = writeNumber(end, double(p[i].y) * sy);
                out.append(number, int(end - number));
                if (out.size() - textStart > textLeft) {
                    job.clear();
                    return false;
                }
            }
            textLeft -= out.size() - textStart;
            appendLiteral(out, "</path>\n");
        }
        appendLiteral(out, "   </object>\n  </canvas>\n");
    }
    appendLiteral(out, " </jobBody>\n</plotJob>\n");
    job = std::move(out);
    return true;
}

} // namespace ZanSystem
