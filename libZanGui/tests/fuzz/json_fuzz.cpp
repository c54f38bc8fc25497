// libFuzzer target for the JSON readers: the first byte chooses text or
// binary input; whatever is accepted is read whole and written back.
#include "Json/xjsondocument.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void readWhole(const XJsonValue& v, int depth, bool sortedKeys)
{
    if (depth > 1100)
        abort(); // the readers never accept deeper nesting
    if (v.isArray()) {
        const XJsonArray a = v.toArray();
        for (int i = 0; i < a.size(); ++i)
            readWhole(a.at(i), depth + 1, sortedKeys);
    } else if (v.isObject()) {
        const XJsonObject o = v.toObject();
        for (int i = 0; i < o.size(); ++i) {
            // parsed objects are sorted and unique, so lookup finds every member
            if (sortedKeys && o.value(o.keyAt(i)) != o.valueAt(i))
                abort();
            readWhole(o.valueAt(i), depth + 1, sortedKeys);
        }
    } else {
        (void)v.toString();
    }
}

void exercise(const XJsonDocument& doc, bool fromText)
{
    if (doc.isNull())
        return;
    readWhole(doc.isObject() ? XJsonValue(doc.object()) : XJsonValue(doc.array()), 0, fromText);
    const QByteArray text = doc.toJson(XJsonDocument::Compact);
    (void)doc.toJson(XJsonDocument::Indented);
    (void)doc.toVariant();
    // text the parser accepted is written so that it reads back
    if (fromText && XJsonDocument::fromJson(text).isNull())
        abort();
    const XJsonDocument again = XJsonDocument::fromBinaryData(doc.toBinaryData());
    if (fromText && again != doc)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 24))
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, int(size - 1));
    if (data[0] & 1) {
        exercise(XJsonDocument::fromBinaryData(bytes), false);
        std::vector<uint32_t> aligned(bytes.size() / 4 + 1);
        memcpy(aligned.data(), bytes.constData(), size_t(bytes.size()));
        exercise(XJsonDocument::fromRawData(reinterpret_cast<const char*>(aligned.data()), bytes.size()), false);
    } else {
        exercise(XJsonDocument::fromJson(bytes), true);
    }
    return 0;
}
