#pragma once

#include "support/fakeengine/FakeEngineControl.h"

#include "Vantrel2.h"
#include "ZanCoreApplication.h"

#include <QLibrary>

namespace ZanTest {

// Loads the fake engine through the core (once per process: the core keeps
// the first engine it loads) and hands out its controls; null when it could
// not be loaded. The test folder's extra.cmake names the plug-ins folder.
inline FakeEngineControl* fakeEngine()
{
    static FakeEngineControl* const control = [] () -> FakeEngineControl* {
        const QString plugins = QStringLiteral(ZAN_FAKE_PLUGIN_DIR);
        ZanSystem::ZanCoreApplication::setPluginsDirectory(plugins);
        if (!ZanSystem::Vantrel2::instance())
            return nullptr;
        // The core has loaded this library already: resolving takes the same copy.
        QLibrary library(plugins + QStringLiteral("/plot/ZanPlotter"));
        if (!library.load())
            return nullptr;
        auto entry = reinterpret_cast<FakeEngineControlEntry>(library.resolve("fakeEngineControl"));
        return entry ? entry() : nullptr;
    }();
    return control;
}

} // namespace ZanTest
