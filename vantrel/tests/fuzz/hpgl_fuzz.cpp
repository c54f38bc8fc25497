// libFuzzer target: HPGL bytes through the reader, the interpreter and the
// dashing of patterned lines.
#include "Hpgl/HpglConstants.h"
#include "Hpgl/HpglStreamExplainer.h"
#include "Hpgl/PlotShapeList.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// Runs each stage whatever Transform returns, since broken input is the normal case; only a crash
// counts, so no result is checked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ZanSystem;
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    // Text ends at the first zero byte; bytes is a copy, so cutting it leaves the fuzzer's input
    // untouched.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    HpglStreamExplainer e;
    e.LoadHpglText(QString::fromUtf8(bytes));
    PlotShapeList list;
    e.Transform(list);
    const structDash d{Hpgl::kDashGap, Hpgl::kDashLength, Hpgl::kDashCornerAngle, Hpgl::kDashScale,
                       Hpgl::kDashScale};
    list.DashLineTypes(d);
    list.CalArea(true);
    list.DeleteAll();
    return 0;
}
