/*
 * Turns JSON text into objects and back for the frames tests, loads fixture files, and fills a
 * frame set with linked example elements. The checks use EXPECT, which records a failure and
 * carries on, so a caller still gets a return value after bad text or a file that will not open.
 * The example set is built in two passes, elements and per-size lists first and formulas last,
 * because the formulas refer to elements by name.
 */
#include "support/FramesJson.h"

#include "support/FramesWorld.h"

#include "Frames/FrameCenter.h"
#include "Frames/FrameFrame.h"
#include "Frames/FrameLink.h"
#include "Frames/FrameMeasurementChart.h"
#include "Frames/FrameSegment.h"
#include "Frames/FrameSpec.h"
#include "Frames/TreeEquations.h"

#include "Json/xjsondocument.h"

#include "TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace ZanSystem;

namespace FramesTest {

XJsonObject objectOf(const QByteArray& text)
{
    XJsonParseError error;
    const XJsonDocument doc = XJsonDocument::fromJson(text, &error);
    EXPECT_TRUE(doc.isObject()) << error.errorString().toStdString();
    return doc.object();
}

QByteArray textOf(const XJsonObject& object)
{
    return XJsonDocument(object).toJson();
}

QByteArray fixture(const QString& name)
{
    QFile file(ZanTest::dataFile(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

void fillExampleSet(FrameSet* set)
{
    FrameMeasurementChart* chart = set->newMeasurementChart(QStringLiteral("Chest"));
    *chart->getMeasureBySizes() = sizes({90.0, 94.0, 98.0}, 1);

    FrameCenter* back = set->newCenter(QStringLiteral("Back"));
    back->setCharacteristic(FrameCenter::CharacteristicTwo);
    FrameFrame* waist = set->newFrame(QStringLiteral("Waist"), back);
    FrameFrame* hip = set->newFrame(QStringLiteral("Hip"), back);
    // The level zero is Hip, although Waist was created first.
    back->setFrameLevelZero(hip);
    waist->setMeasureType(1);
    waist->setPercentageMeasureRating(40.0);
    waist->setPerimeterMeasurement(true);
    waist->setRatio(2.5);
    *waist->getMeasureBySizes() = sizes({10.0, 11.0, 12.5}, 1);
    *waist->getLevelBySizes() = sizes({-1.0, 0.0, 1.0}, 1);
    *hip->getMeasureBySizes() = sizes({20.0, 21.0, 22.0}, 1);
    *hip->getLevelBySizes() = sizes({5.0, 6.0, 7.0}, 1);

    // The link carries the same two lists as Waist. Its level list also agrees with its level
    // formula over Hip's stored levels: 5, 6, 7 minus 6 gives -1, 0, 1.
    FrameLink* girth = set->newLink(QStringLiteral("Girth"));
    girth->setType(FrameLink::DistributionFixed);
    girth->linkFrame(waist);
    *girth->getMeasureBySizes() = sizes({10.0, 11.0, 12.5}, 1);
    *girth->getLevelBySizes() = sizes({-1.0, 0.0, 1.0}, 1);

    FrameSegment* side = set->newSegment(QStringLiteral("Side"));
    side->setDisplace(2);
    side->setInfluenceAreaPercent(60.0);
    *side->getMeasureBySizes() = sizes({30.0, 31.0, 32.0}, 1);

    FrameSpec* ease = set->newSpec(QStringLiteral("Ease"));
    *ease->getMeasureBySizes() = sizes({0.5, 1.0, 1.5}, 1);

    // Parsing looks names up in the set, so this block has to stay below the creation of Chest,
    // Side and Hip. The other lists are not formula results: with Chest at 94, Measure(Chest) / 8
    // is 11.75, while Girth stores 11.0.
    side->setFormulaMeasurement(formula(QStringLiteral("Measure(Chest) / 3"), set));
    ease->setFormulaSpec(formula(QStringLiteral("Measure(Side) + 1"), set));
    girth->setFormulaMeasurement(formula(QStringLiteral("Measure(Chest) / 8"), set));
    girth->setFormulaLevel(formula(QStringLiteral("Level(Back:Hip) - 6"), set));
    hip->setFormulaMeasurement(formula(QStringLiteral("(Measure(Chest) - 50) * 0.5"), set));
    hip->setFormulaLevel(formula(QStringLiteral("Measure(Chest) / 10"), set));
}

} // namespace FramesTest
