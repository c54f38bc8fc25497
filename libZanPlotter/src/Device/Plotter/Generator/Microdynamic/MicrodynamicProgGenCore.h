#pragma once

#include "Device/Plotter/Generator/Default/PlotDefaultProgGenCore.h"

#include <QByteArray>

#include <vector>

namespace ZanSystem {
namespace Plot {

// Writes no text for moves and lines: every drawn line is recorded, and
// the finish statement is the plotter's binary line file (STD) of them,
// one character per byte: a 112-byte header, one 16-byte block per line
// sorted by X, a closing block and an end mark, numbers big-endian.
class MicrodynamicProgGenCore : public PlotDefaultProgGenCore
{
public:
    // One line in dots, the end with the smaller X first; Y within the
    // paper, which fits 16 bits.
    struct lineRecord
    {
        qint32 x1;
        quint16 y1;
        qint32 x2;
        quint16 y2;
    };

    MicrodynamicProgGenCore(const PlotPaperInfo& paper, const PlotDefaultProgGenPref& pref,
                            const PlotDevicePlotterPref& plotterPref, const PlotDefaultDriverConfig& driverConfig,
                            const PlotterModel& model);

    QString moveToStmt(const QList<QPointF>& points) override;
    QString lineToStmt(const QList<QPointF>& points) override;
    QString finishStmt() override;
    // Records the lines from the current point through the points.
    QString pointListLexical(const QList<QPoint>& points) override;

    // Appends `*length` bytes of `data` to the file being built; a missing
    // or negative length is an internal fault (AssertionError). The flag
    // changes nothing.
    static void IO_Ecriture_Block(QByteArray& file, const int* length, const void* data, bool flag);

    // The records in the order of the file: ascending x1 by Shell's method,
    // which leaves records of equal x1 where its gaps put them.
    static void sortLines(lineRecord* records, int count);

    static constexpr int Indice_Max_Buffer_Lignes_Fichier_STD = 524288; // bytes of one buffer block
    static constexpr int kBytesPerRecord = 48;                          // as the buffer counts a record

protected:
    // Y travels in 16 bits: a wider paper is refused.
    void beginProgram(const PlotGraphInfo& graph) override;

private:
    void addLine(const QPoint& from, const QPoint& to);

    std::vector<lineRecord> Plot_Lignes_Traceur_Microdynamic;
    int Nb_Bloc_Memoire_Lignes_Fichier_STD = 1;
};

} // namespace Plot
} // namespace ZanSystem
