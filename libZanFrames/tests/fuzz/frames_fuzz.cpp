// libFuzzer target for the grading frames' JSON readers: a document's text
// is read as a frames manager and as a formula tree, and whatever was kept
// is written back and read again.
#include "Frames/FrameSet.h"
#include "Frames/GestFrames.h"
#include "Frames/TreeEquations.h"

#include "Json/xjsondocument.h"

#include "ZanCoreApplication.h"
#include "ZanErrors.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    ZanSystem::ZanCoreApplication::setMessageBoxesSuppressed(true);
    static ZanSystem::ZanCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 22))
        return 0;
    const XJsonDocument doc = XJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    if (!doc.isObject())
        return 0;
    ZanSystem::GestFrames manager;
    // Only a faulty set is refused, and it is left out: nothing escapes.
    manager.fromJson(doc.object(), false);
    // The first read drops the formula texts that do not parse; a name the
    // set lacks is kept as typed. So the text settles after one round.
    ZanSystem::GestFrames again;
    again.fromJson(manager.toJson(), false);
    const XJsonObject written = again.toJson();
    ZanSystem::GestFrames third;
    third.fromJson(written, false);
    if (XJsonDocument(third.toJson()).toJson() != XJsonDocument(written).toJson())
        abort();

    ZanSystem::FrameSet* set = manager.frameSets().value(0);
    ZanSystem::TreeEquations tree;
    try {
        tree.fromJson(doc.object(), set);
        (void)tree.toJson();
    } catch (const ZanSystem::AssertionError&) {
        // unknown names and kinds are refused
    }
    return 0;
}
