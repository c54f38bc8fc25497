/*
 * Saves a frame's measures, levels and settings with the names of its centre and link, and ties it
 * to both again when read. The frame must already have its set, and that set must hold the centres
 * and links, because they are found by name. Which frame is level zero is known to the centre, so
 * it is stored here as a flag and given back through the centre.
 */
#include "Frames/FrameFrame.h"

#include "Frames/FrameCenter.h"
#include "Frames/FrameLink.h"
#include "Frames/FrameSet.h"
#include "Frames/FramesErrors.h"
#include "MeasureJson.h"

#include "Json/xjsonobject.h"
#include "Json/xjsonvalue.h"

namespace ZanSystem {

namespace {
const char* const kSource = "src/Json/FrameFrameJson";
} // namespace

XJsonObject FrameFrame::toJson() const
{
    XJsonObject json;
    json.insert(QStringLiteral("center_name"), XJsonValue(m_center ? m_center->name() : QString()));
    json.insert(QStringLiteral("level_zero"), XJsonValue(m_center && m_center->levelZero() == this));
    if (m_link)
        json.insert(QStringLiteral("link_name"), XJsonValue(m_link->name()));
    json.insert(QStringLiteral("measure"), MeasureJson::write(m_measures, &m_levels));
    json.insert(QStringLiteral("measure_type"), XJsonValue(m_measureType));
    json.insert(QStringLiteral("percentage_measure_rating"), XJsonValue(m_percentageMeasureRating));
    json.insert(QStringLiteral("perimeter_measurement"), XJsonValue(m_perimeterMeasurement));
    json.insert(QStringLiteral("ratio"), XJsonValue(m_ratio));
    return json;
}

void FrameFrame::fromJson(const XJsonObject& json)
{
    FrameSet* set = frameSet();
    FRAMES_CHECK(set, kSource);
    auto* center = dynamic_cast<FrameCenter*>(
        set->foundElementAccordingName(json.value(QStringLiteral("center_name")).toString(QString()), true));
    FRAMES_CHECK(center, kSource);
    addFrameCenter(center, -1);

    if (json.contains(QStringLiteral("link_name"))) {
        auto* link = dynamic_cast<FrameLink*>(
            set->foundElementAccordingName(json.value(QStringLiteral("link_name")).toString(QString()), true));
        FRAMES_CHECK(link, kSource);
        // From here on the link knows this frame, so a frame dropped after a failed read must
        // first leave the link, as discardRead does for the set's reader.
        link->linkFrame(this);
    }

    m_perimeterMeasurement = json.value(QStringLiteral("perimeter_measurement")).toBool(false);
    // Comes after addFrameCenter, so the frame already belongs to the centre that takes it as
    // level zero.
    if (json.value(QStringLiteral("level_zero")).toBool(false))
        center->setFrameLevelZero(this);
    m_measureType = json.value(QStringLiteral("measure_type")).toInt(0);
    m_percentageMeasureRating = json.value(QStringLiteral("percentage_measure_rating")).toDouble(0.0);
    m_ratio = json.value(QStringLiteral("ratio")).toDouble(0.0);
    MeasureJson::read(json, m_measures, &m_levels);
}

} // namespace ZanSystem
