/*
 * Gives the view tests a common start: stored settings emptied, a test scene registered, a tool
 * window in place and error messages caught in a list. A test prepares its window and tools, calls
 * makeView, and then reads log, errors, box and scene to see what the view did. SetUp and TearDown
 * can run again inside one test, because they clear the lists and replace or drop the window.
 */
#pragma once

#include "support/RecordingTools.h"
#include "support/TestScene.h"
#include "support/ToolWindow.h"
#include "TestSupport.h"

#include "DocumentView.h"
#include "ToolManager.h"

#include "ZanCoreApplication.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <memory>

namespace ZanTest {

// Clean preferences, the test scene registered, a main window with a tool
// manager and a recording info box, and errors collected instead of shown.
class ViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSettings().clear();
        log.clear();
        errors.clear();
        ZanSystem::DocumentView::reloadPreferences();
        registerTestScene();
        ZanSystem::ZanCoreApplication::setDisplayObserver([this](ZanSystem::ZanCoreApplication::DisplayKind kind,
                                                                 const QString& text) {
            if (kind == ZanSystem::ZanCoreApplication::DisplayedError)
                errors << text;
            return true;
        });
        window.reset(new ToolWindow);
        window->box = &box;
    }
    void TearDown() override
    {
        // The view goes before the window, and both go while the observer can still collect an
        // error.
        view.reset();
        window.reset();
        ZanSystem::ZanCoreApplication::setDisplayObserver(nullptr);
        ZanSystem::ZanCoreApplication::setCurrentApp(0);
        QSettings().clear();
        ZanSystem::DocumentView::reloadPreferences();
    }
    ZanSystem::DocumentView* makeView(QSize size = QSize(400, 300))
    {
        // lastScene is read right after construction, so scene is the one made for this view. The
        // fixture does not own it.
        view.reset(new ZanSystem::DocumentView);
        scene = lastScene();
        // Scroll bars that come and go would change the viewport under the fits.
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        view->resize(size);
        view->show();
        return view.get();
    }
    boost::shared_ptr<RecordingTool> addTool(const std::string& id)
    {
        // The tools write into the fixture's log, so entries of several tools share one sequence.
        auto tool = boost::make_shared<RecordingTool>(&log, id);
        window->m_tools->addTool(tool);
        return tool;
    }

    QStringList log;
    QStringList errors;
    RecordingInfoBox box;
    std::unique_ptr<ToolWindow> window;
    std::unique_ptr<ZanSystem::DocumentView> view;
    TestScene* scene = nullptr;
};

} // namespace ZanTest
