/*
 * Writes a control's two contour points and its direction as JSON and reads them back. Points are
 * stored by identifier only, so reading looks each one up in the piece reached through the
 * skeleton. The skeleton and its piece therefore have to be in place before the points can be
 * resolved.
 */
#include "Frames/ControlBase.h"

#include "Frames/ControlSkeleton.h"

#include "Json/xjsonarray.h"
#include "Json/xjsonobject.h"
#include "Json/xjsonvalue.h"

#include "CDbGroupObject.h"
#include "CDbID.h"
#include "CDbPointZAN.h"
#include "SeekingObjectZAN.h"
#include "ZanErrors.h"

#include <boost/current_function.hpp>

namespace ZanSystem {

namespace {

const char* const kSource = "src/Json/ControlBaseJson";
const QString kPoints = QStringLiteral("points");
const QString kDirection = QStringLiteral("direction");

// The piece's point that carries the identifier; an identifier the piece
// does not know is refused with the untranslated "Unexpected Data".
CDbPointZAN* findPointFromIndex(CDbGroupObject* piece, const XJsonObject& json)
{
    CDbID id;
    id.fromJson(json);
    CDbPointZAN* point = nullptr;
    if (!SeekingObjectZAN::objectAccordingID(piece, id, &point, true) || !point)
        ::boost::throw_exception(AssertionError(QStringLiteral("Unexpected Data")),
                                 ::boost::source_location(kSource, __LINE__, BOOST_CURRENT_FUNCTION));
    return point;
}

XJsonValue pointJson(const CDbPointZAN* point)
{
    // A null point still takes its place as an empty object, so that the second point stays at
    // index 1 when the first is missing.
    return point ? XJsonValue(CDbID(point->dbId()).toJson()) : XJsonValue(XJsonObject());
}

} // namespace

XJsonObject ControlBase::toJson() const
{
    XJsonArray points;
    points.append(pointJson(getVectorContour1()));
    points.append(pointJson(getVectorContour2()));
    XJsonObject json;
    json.insert(kPoints, points);
    json.insert(kDirection, XJsonValue(direction()));
    return json;
}

void ControlBase::fromJson(const XJsonObject& json)
{
    const XJsonValue value = json.value(kPoints);
    if (value.isArray()) {
        const XJsonArray points = value.toArray();
        CDbGroupObject* piece = skeleton() ? skeleton()->piece() : nullptr;
        for (int i = 0; i < points.size(); ++i) {
            const XJsonObject entry = points.at(i).toObject();
            // An empty entry is passed over, so the control keeps the point it already had there.
            if (entry.isEmpty())
                continue;
            // Every entry after the first is point 2: of three, the third counts.
            setVectorContour(short(i == 0 ? 1 : 2), piece ? findPointFromIndex(piece, entry) : nullptr);
        }
    }
    // A missing or non-boolean direction reads as false.
    setDirection(json.value(kDirection).toBool(false));
}

} // namespace ZanSystem
