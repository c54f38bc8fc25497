// libFuzzer target: chunks through both serial-stream flavours. Each chunk
// is one length byte, then that many bytes; the first byte picks the flavour.
#include "Hpgl/BinaryPolyLineList.h"
#include "Hpgl/HpglStreamExplainer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ZanSystem;
    if (size < 1)
        return 0;
    const bool capture = data[0] & 1;
    HpglStreamExplainer e;
    CBinaryPolyLineList got;
    size_t at = 1;
    while (at < size) {
        const size_t n = std::min<size_t>(data[at] + 1u, size - at - 1);
        std::vector<unsigned char> chunk(data + at + 1, data + at + 1 + n);
        if (capture)
            e.ExplainerForCOMCap(chunk.data(), int(chunk.size()));
        else
            e.ExplainerForCOM(chunk.data(), int(chunk.size()));
        at += n + 1;
        while (e.OutGetData()) {
            e.Out(got);
            (void)e.OutDataLen();
            if (e.OutGetState() != 2)
                break;
            e.OutStartNewFile();
        }
        got.Clear();
    }
    return 0;
}
