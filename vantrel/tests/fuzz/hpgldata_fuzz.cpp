// libFuzzer target: instruction text through normalising, the walk, the
// bound and painting.
#include "Hpgl/HPGLData.h"
#include "Hpgl/HPGLPicture.h"

#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ZanSystem;
    CHPGLData text;
    // Latin-1 gives one character for each byte, so no input is lost in decoding.
    text.SetData(QString::fromLatin1(reinterpret_cast<const char*>(data), int(size)));
    text.MakeValid();
    CInstructionPos* pos = text.GetFirstInstructionPos();
    std::vector<int> ints;
    std::vector<float> floats;
    // GetNextInstruction moves pos on and the loop ends when it is null; both field readings reuse
    // their vectors.
    while (pos) {
        const CHPGLData::CInstruction ins = text.GetNextInstruction(pos);
        ins.GetInstructionField(ints);
        ins.GetInstructionField(floats);
        (void)ins.TestCmdType();
    }
    QRect r;
    text.GetPictureBound(r, 100);
    QImage image(32, 32, QImage::Format_RGB32);
    QPainter p(&image);
    // Paints into 32 by 32 pixels; the image is not examined.
    text.Render(&p, 0, 0, 32, 32);
    return 0;
}
