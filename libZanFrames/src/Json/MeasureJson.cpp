/*
 * Converts values per size to and from one measure object that holds the medium index, the
 * measures and, where given, the levels. The index is written once, from the measures, and handed
 * to both lists on reading. Reading appends to the lists, so a caller who wants the stored values
 * alone passes empty ones.
 */
#include "MeasureJson.h"

#include "Frames/ValuesAccordingSizes.h"

#include "Json/xjsonarray.h"
#include "Json/xjsonvalue.h"

#include <limits>

namespace ZanSystem {

namespace MeasureJson {

namespace {

XJsonArray valuesArray(const ValuesAccordingSizes& list)
{
    XJsonArray array;
    for (double v : list.values)
        array.append(XJsonValue(v));
    return array;
}

// Appends each entry (0.0 for one that is no number); the medium index
// from outside is kept only where it points into the list.
void readList(const XJsonObject& measure, const QString& key, int medium, ValuesAccordingSizes& list)
{
    const XJsonValue value = measure.value(key);
    if (!value.isArray())
        return;
    const XJsonArray array = value.toArray();
    list.values.reserve(list.values.size() + array.size());
    for (int i = 0; i < array.size(); ++i)
        list.values.append(array.at(i).toDouble(0.0));
    // Checked after the appending, against the list's final length and the range of short. In a
    // list of 3 values, 2 is kept, while 3 or -1 becomes 0.
    const bool inList = medium >= 0 && medium < list.values.size() && medium <= std::numeric_limits<short>::max();
    list.indexMedium = inList ? short(medium) : short(0);
}

} // namespace

XJsonObject write(const ValuesAccordingSizes& measures, const ValuesAccordingSizes* levels)
{
    XJsonObject measure;
    measure.insert(QStringLiteral("index_medium"), XJsonValue(int(measures.indexMedium)));
    measure.insert(QStringLiteral("measures"), valuesArray(measures));
    if (levels)
        measure.insert(QStringLiteral("levels"), valuesArray(*levels));
    return measure;
}

void read(const XJsonObject& element, ValuesAccordingSizes& measures, ValuesAccordingSizes* levels)
{
    const XJsonValue value = element.value(QStringLiteral("measure"));
    if (!value.isObject())
        return;
    const XJsonObject measure = value.toObject();
    // Each list checks this index against its own length: with 3 measures and 1 level, index 2
    // stays for the measures and becomes 0 for the levels.
    const int medium = measure.value(QStringLiteral("index_medium")).toInt(0);
    readList(measure, QStringLiteral("measures"), medium, measures);
    if (levels)
        readList(measure, QStringLiteral("levels"), medium, *levels);
}

} // namespace MeasureJson

} // namespace ZanSystem
