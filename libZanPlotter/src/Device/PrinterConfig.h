#pragma once

#include <QSizeF>
#include <QString>

namespace ZanSystem {
namespace Plot {

// The stored set-up of one system printer; lengths in cm.
struct PrinterConfig
{
    QString name;
    int paperSymbol = 0;          // QPagedPaintDevice::PageSize, 30 Custom
    int orientation = 0;          // QPrinter::Orientation: 0 portrait, 1 landscape
    QSizeF paperSize = QSizeF(-1.0, -1.0); // standard: (length, width) as oriented; Custom: (width, height)
    double marginLeft = 1.0;
    double marginTop = 1.0;
    double marginRight = 1.0;
    double marginBottom = 1.0;
    QString pltFileDirectory;
    bool usePltFileDirectory = false;
};

} // namespace Plot
} // namespace ZanSystem
