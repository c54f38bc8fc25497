/*
 * Collects the drawn lines in memory and turns them into one binary file when the finish statement
 * is asked for. A move only shifts the current point; a line adds one record per point, each
 * starting where the previous one ended. The finish step sorts the records, appends line blocks,
 * closing block and end mark to the header, and then empties the list for further use.
 */
#include "MicrodynamicProgGenCore.h"

#include "ZanErrors.h"

#include <utility>

namespace ZanSystem {
namespace Plot {

namespace {

// The fixed parts of the STD file.
const unsigned char carac_0x00_a_0x05[] = { 0x19, 0x6E, 0x02, 0x00, 0x00, 0x00 };
const unsigned char carac_0x46_a_0x47_patron[] = { 0x01, 0x00 };
const unsigned char carac_0x4E_a_0x4F[] = { 0x01, 0x01 };
const unsigned char carac_0x50_a_0x51[] = { 0x01, 0x00 };
const unsigned char carac_0x58_a_0x5E[] = { 0xA0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01 };
const unsigned char corps_indicateur_ligne_a_tracer[] = { 0x0F, 0x0E };
const unsigned char corps_indicateur_perimetre[] = { 0x00, 0x00 };
const unsigned char corps_indicateur_avant_derniere[] = { 0x1A, 0x0E };
const unsigned char carac_fin_fichier_STD[] = { 0x04, 0x00, 0x05, 0x00 };

const int kHeaderSize = 0x70;  // bytes
const int kBlockSize = 16;     // bytes of a line block and of the closing block
const bool kWriteFlag = true;  // the same at every call

void writeBytes(QByteArray& file, const unsigned char* data, int length)
{
    MicrodynamicProgGenCore::IO_Ecriture_Block(file, &length, data, kWriteFlag);
}

template <int N>
void writeBytes(QByteArray& file, const unsigned char (&data)[N])
{
    writeBytes(file, data, N);
}

void write32(QByteArray& file, qint32 value)
{
    // The shifts put the most significant byte first whatever the host's byte order: 0x00012345
    // goes out as 00 01 23 45.
    const quint32 u = quint32(value);
    const unsigned char b[4] = { uchar(u >> 24), uchar(u >> 16), uchar(u >> 8), uchar(u) };
    writeBytes(file, b);
}

void write16(QByteArray& file, quint16 value)
{
    const unsigned char b[2] = { uchar(value >> 8), uchar(value) };
    writeBytes(file, b);
}

QByteArray header()
{
    // Offsets that are not placed below stay zero from this fill; the placed ones end at 0x61,
    // inside the 0x70 bytes.
    QByteArray h(kHeaderSize, '\0');
    auto place = [&h](int offset, const unsigned char* data, int length) {
        for (int i = 0; i < length; ++i)
            h[offset + i] = char(data[i]);
    };
    const unsigned char four = 0x04;
    const unsigned char two = 0x02;
    const unsigned char pair[] = { 0x01, 0x00 };
    place(0x00, carac_0x00_a_0x05, 6);
    place(0x45, &four, 1);
    place(0x46, carac_0x46_a_0x47_patron, 2);
    place(0x4A, pair, 2);
    place(0x4E, carac_0x4E_a_0x4F, 2);
    place(0x50, carac_0x50_a_0x51, 2);
    place(0x58, carac_0x58_a_0x5E, 7);
    place(0x61, &two, 1);
    return h;
}

} // namespace

MicrodynamicProgGenCore::MicrodynamicProgGenCore(const PlotPaperInfo& paper, const PlotDefaultProgGenPref& pref,
                                                 const PlotDevicePlotterPref& plotterPref,
                                                 const PlotDefaultDriverConfig& driverConfig,
                                                 const PlotterModel& model)
    : PlotDefaultProgGenCore(paper, pref, plotterPref, driverConfig, model)
{
    Plot_Lignes_Traceur_Microdynamic.reserve(Indice_Max_Buffer_Lignes_Fichier_STD / kBytesPerRecord);
}

void MicrodynamicProgGenCore::IO_Ecriture_Block(QByteArray& file, const int* length, const void* data, bool)
{
    if (!length || *length < 0)
        throwInvalidOperation(BOOST_CURRENT_FUNCTION, __FILE__, __LINE__);
    if (*length == 0)
        return;
    file.append(static_cast<const char*>(data), *length);
}

void MicrodynamicProgGenCore::beginProgram(const PlotGraphInfo& graph)
{
    PlotDefaultProgGenCore::beginProgram(graph);
    // addLine and finishStmt narrow Y and the paper width to 16 bits and rely on this limit.
    requirePaperWidthWithin(kMax16BitDots);
}

QString MicrodynamicProgGenCore::moveToStmt(const QList<QPointF>& points)
{
    if (points.isEmpty())
        return QString();
    const QPoint last = mapPoint(points.last());
    m_toolIsUp = true;
    m_currentPoint = last;
    return QString();
}

QString MicrodynamicProgGenCore::lineToStmt(const QList<QPointF>& points)
{
    if (points.isEmpty())
        return QString();
    const QList<QPoint> mapped = mapPoints(points);
    m_toolIsUp = false;
    // The first record starts at the old current point, so m_currentPoint must not be set to the
    // new end before this call.
    pointListLexical(mapped);
    m_currentPoint = mapped.last();
    return QString();
}

QString MicrodynamicProgGenCore::pointListLexical(const QList<QPoint>& points)
{
    for (const QPoint& p : points) {
        addLine(m_currentPoint, p);
        m_currentPoint = p;
    }
    return QString();
}

void MicrodynamicProgGenCore::addLine(const QPoint& from, const QPoint& to)
{
    // Whole ends are swapped, so each Y stays with its X: (30,5) to (10,7) is stored as 10, 7, 30,
    // 5. Ends of equal X keep their drawn order.
    const QPoint& a = from.x() > to.x() ? to : from;
    const QPoint& b = from.x() > to.x() ? from : to;
    Plot_Lignes_Traceur_Microdynamic.push_back({ a.x(), quint16(a.y()), b.x(), quint16(b.y()) });
    // The buffer grows one block at a time, keeping what it holds.
    const qint64 used = qint64(Plot_Lignes_Traceur_Microdynamic.size()) * kBytesPerRecord;
    // The first block holds 10922 records (524256 bytes); the 10923rd brings the count to 524304,
    // past 524288, and room for 21845 records is reserved.
    if (used >= qint64(Nb_Bloc_Memoire_Lignes_Fichier_STD) * Indice_Max_Buffer_Lignes_Fichier_STD) {
        ++Nb_Bloc_Memoire_Lignes_Fichier_STD;
        Plot_Lignes_Traceur_Microdynamic.reserve(
            size_t(qint64(Nb_Bloc_Memoire_Lignes_Fichier_STD) * Indice_Max_Buffer_Lignes_Fichier_STD / kBytesPerRecord));
    }
}

void MicrodynamicProgGenCore::sortLines(lineRecord* records, int count)
{
    // 1-based as the file format's tools count: record(k) is records[k - 1].
    auto record = [records](int k) -> lineRecord& { return records[k - 1]; };
    // Each pass sorts records `gap` apart, and the last pass, with gap 1, completes the order. For
    // x1 = 5, 3, 4, 1, gap 2 gives 4, 1, 5, 3 and gap 1 then gives 1, 3, 4, 5. With fewer than two
    // records the gap starts at 0 and nothing runs.
    for (int gap = count / 2; gap >= 1; gap /= 2) {
        for (int i = 1; i <= count - gap; ++i) {
            for (int j = i; j >= 1 && record(j).x1 > record(j + gap).x1; j -= gap)
                std::swap(record(j), record(j + gap));
        }
    }
}

QString MicrodynamicProgGenCore::finishStmt()
{
    std::vector<lineRecord>& lines = Plot_Lignes_Traceur_Microdynamic;
    QByteArray file = header();
    // Three lines make 112 + 3 * 16 + 16 + 4 = 180 bytes.
    file.reserve(kHeaderSize + kBlockSize * int(lines.size()) + kBlockSize + int(sizeof(carac_fin_fichier_STD)));

    sortLines(lines.data(), int(lines.size()));
    for (const lineRecord& r : lines) {
        writeBytes(file, corps_indicateur_ligne_a_tracer);
        writeBytes(file, corps_indicateur_perimetre);
        write32(file, r.x1);
        write16(file, r.y1);
        write32(file, r.x2);
        write16(file, r.y2);
    }

    // The length of all frames plus one, the paper width.
    const qint32 length = qint32(qint64(m_frameOffsetX) + 1);
    // The closing block has the layout of a line block, so it must also stay 16 bytes: both X
    // fields hold the length, and the Y fields run from 0 to the paper width.
    writeBytes(file, corps_indicateur_avant_derniere);
    writeBytes(file, corps_indicateur_perimetre);
    write32(file, length);
    write16(file, 0);
    write32(file, length);
    write16(file, quint16(m_paperWidthDots));

    writeBytes(file, carac_fin_fichier_STD);

    // Without this, a later finish statement of the same core would write these lines again.
    lines.clear();
    return QString::fromLatin1(file.constData(), file.size()); // NULs included
}

} // namespace Plot
} // namespace ZanSystem
