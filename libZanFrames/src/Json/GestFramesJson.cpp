/*
 * Writes the frame sets as one array and reads them back one by one, without clearing the sets the
 * manager already holds.
 */
#include "Frames/GestFrames.h"

#include "Frames/FrameSet.h"

#include "Json/xjsonarray.h"
#include "Json/xjsonobject.h"
#include "Json/xjsonvalue.h"

#include "ZanErrors.h"

#include <memory>

namespace ZanSystem {

XJsonObject GestFrames::toJson() const
{
    XJsonArray sets;
    for (FrameSet* set : m_frameSets)
        sets.append(set->toJson());
    XJsonObject json;
    json.insert(QStringLiteral("frames"), sets);
    return json;
}

void GestFrames::fromJson(const XJsonObject& json, bool adjust)
{
    const XJsonValue value = json.value(QStringLiteral("frames"));
    if (!value.isArray())
        return;
    const XJsonArray sets = value.toArray();
    for (int i = 0; i < sets.size(); ++i) {
        // Owned here until addFrameSet takes it, so a set whose reading throws is destroyed.
        // Errors other than AssertionError end the whole read, and the sets added before then
        // stay.
        std::unique_ptr<FrameSet> set(new FrameSet(QString(), this));
        try {
            set->fromJson(sets.at(i).toObject());
            if (adjust)
                set->adjustMeasuresLevels();
        } catch (const AssertionError&) {
            // A set naming what it does not hold costs only itself.
            continue;
        }
        addFrameSet(set.release(), -1);
    }
}

} // namespace ZanSystem
