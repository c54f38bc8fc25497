#pragma once

#include <QRect>
#include <QString>

namespace ZanSystem {

// Mnemonic classes for the instruction buffer, plot-unit to pixel
// conversion and the plot-file name patterns.
class CommonTools
{
public:
    static int testHPGLCmdType(const char* p);
    static int testHPGLCmdBoundType(const char* p, int& unused);
    static void makeBoundRect(QRect& rect, int zoom);
    static QString supportedPlotFiles();
};

} // namespace ZanSystem
