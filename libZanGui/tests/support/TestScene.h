/*
 * Tests steer these classes through public fields, which the overridden methods hand back when the
 * framework asks. After registerTestScene() has run, scenes made through the registered factory
 * are TestScenes, and a test reaches the newest one through lastScene() to set its answers or read
 * the last pick.
 */
#pragma once

#include "DocumentScene.h"

#include "GeoRectangle.h"
#include "ViewFilter.h"

#include <QPolygonF>
#include <QStringList>

#include <boost/make_shared.hpp>

namespace ZanTest {

// A view filter whose mask the tests set.
class MaskFilter : public ZanSystem::ViewFilter
{
public:
    quint32 modeMask(bool) const override { return mask; }
    quint32 mask = 0;
};

// A scene whose answers the tests set; it records the picks it is asked.
class TestScene : public ZanSystem::DocumentScene
{
    Q_OBJECT
public:
    using DocumentScene::DocumentScene;

    void reservedOperation1() override {}
    void reservedOperation2() override {}
    ZanSystem::DocumentPtr document() const override { return doc; }
    const ZanSystem::ViewFilter* filter() const override { return viewFilter; }
    bool hasSelection() const override { return selected; }
    ZanSystem::GeoRectangle contentBounds() const override { return content; }
    ZanSystem::GeoRectangle selectionBounds() const override { return selection; }
    void reservedOperation3() override {}
    ZanSystem::PickResult pick(const ZanSystem::GeoPoint2D& point, double tolerance) const override
    {
        // The method is const, so the fields that record the pick are mutable. The polygon
        // overload returns the same `hit` but records nothing.
        lastPick = point;
        lastTolerance = tolerance;
        return hit;
    }
    ZanSystem::PickResult pick(const QPolygonF&) const override { return hit; }
    void getGradingStatus(bool*, int* first, int* second, bool* grading) const override
    {
        // With reportGrading off the caller's variables keep the values they had. Otherwise null
        // pointers are skipped, and the unnamed first parameter is never written.
        if (!reportGrading)
            return;
        if (first)
            *first = gradingFirst;
        if (second)
            *second = gradingSecond;
        if (grading)
            *grading = gradingFlag;
    }

    using DocumentScene::drawBackground;

    ZanSystem::DocumentPtr doc;
    const ZanSystem::ViewFilter* viewFilter = nullptr;
    bool selected = false;
    ZanSystem::GeoRectangle content;
    ZanSystem::GeoRectangle selection;
    ZanSystem::PickResult hit;
    mutable ZanSystem::GeoPoint2D lastPick;
    // The negative start value shows that no point has been picked yet, as long as the tolerances
    // asked for are not negative.
    mutable double lastTolerance = -1.0;
    bool reportGrading = false;
    int gradingFirst = 0;
    int gradingSecond = 0;
    bool gradingFlag = false;

public slots:
    void selectAll() override {}
    void unselectAll() override {}
};

// Makes the framework's scenes TestScenes; the last one made is `lastScene`.
inline TestScene*& lastScene()
{
    // A static inside an inline function is one object for the whole program, so every source file
    // that includes this header sees the same pointer.
    static TestScene* scene = nullptr;
    return scene;
}

inline void registerTestScene()
{
    ZanSystem::DocumentScene::registerImplementation([](const QRectF& rect, QObject* parent) {
        auto scene = boost::make_shared<TestScene>(rect, parent);
        // Only a plain pointer is kept, which does not hold the scene alive: use lastScene() only
        // while some DocumentScenePtr still owns it.
        lastScene() = scene.get();
        return ZanSystem::DocumentScenePtr(scene);
    });
}

} // namespace ZanTest
