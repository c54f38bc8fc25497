/*
 * Stateless helpers that classify an HPGL command by its first two characters, convert a rectangle
 * from plot units to pixels and list the plot file patterns.
 */
#include "CommonTools.h"


namespace ZanSystem {

namespace {

constexpr double kPlotUnitsPerPixel = 26.4572454037811;  // plot units per pixel at zoom 100

bool is(const char* p, const char* mn)
{
    return p[0] == mn[0] && p[1] == mn[1];
}

} // namespace

int CommonTools::testHPGLCmdType(const char* p)
{
    if (!p || !p[0])
        return -1;
    // The position in this table is the result, PD giving 0 and EA giving 8, so reordering entries
    // changes what callers receive.
    static const char* const kTypes[] = {"PD", "PU", "PA", "PR", "CI", "SI", "LB", "DI", "EA"};
    for (int i = 0; i < int(sizeof(kTypes) / sizeof(kTypes[0])); ++i)
        if (is(p, kTypes[i]))
            return i;
    return -1;
}

int CommonTools::testHPGLCmdBoundType(const char* p, int&)
{
    if (!p || !p[0])
        return -1;
    if (is(p, "DT"))
        return 4;
    if (is(p, "SM"))
        return 3;
    if (is(p, "BL") || is(p, "LB") || is(p, "WD"))
        return 2;
    static const char kOrdinary[] =
        "AA AF AH AP AR AS BF CA CC CD CI CM CP CS CT CV DF DI DL DP DR DS EA EP ER ES EW "
        "FP FS FT GC GM GP IM IN IP IV IW KY LO LT NR PA PB PD PG PM PR PT PU RA RO RP RR "
        "SA SC SG SI SL SP SR SS TL UC UF VS WC WG XT YT";
    for (const char* q = kOrdinary; *q; q += 3) {
        if (is(p, q))
            return 1;
        // The last mnemonic is followed by the terminator instead of a blank; stopping here keeps
        // q += 3 from jumping past the end.
        if (!q[2])
            break;
    }
    return -1;
}

void CommonTools::makeBoundRect(QRect& rect, int zoom)
{
    // The factor is cut to a whole number, so zoom 30 gives 3. At zoom 50 it is 2, and coordinate
    // 1000 becomes 2000.5 / 26.457, which is 75 pixels.
    const int factor = zoom > 0 ? int(100.0 / zoom) : 0;
    const auto conv = [factor](int c) {
        // The product is a 32-bit one, as the screen code has it.
        const int prod = int(static_cast<unsigned>(c) * static_cast<unsigned>(factor));
        return int((prod + 0.5) / kPlotUnitsPerPixel);
    };
    int x1, y1, x2, y2;
    rect.getCoords(&x1, &y1, &x2, &y2);
    rect.setCoords(conv(x1), conv(y1), conv(x2), conv(y2));
}

QString CommonTools::supportedPlotFiles()
{
    return QStringLiteral("*.hpgl *.prn *.plt *.hpg *.p01 *.p00 *.tmp");
}

} // namespace ZanSystem
