/*
 * Loads the plot engine from a library in the plug-ins' plot folder on the first call of
 * instance() or loadError(). The outcome is kept for the whole process: after a failure instance()
 * stays null, loadError() keeps giving the same text, and no second attempt is made.
 */
#include "Vantrel2.h"

#include "DefaultLogger.h"
#include "VantrelFactory2.h"
#include "ZanCoreApplication.h"

#include <QDir>
#include <QLibrary>
#include <QMutex>

namespace ZanSystem {

namespace {

const char* const kPlotFolder = "plot";
const char* const kPlotLibrary = "ZanPlotter";
// The core always asks the plotter entry; the other three behave alike.
const char* const kEntryPoint = "plotterplugin";

struct LoadedEngine
{
    Vantrel2* engine = nullptr;
    QString error;
    QLibrary* library = nullptr; // kept, so that it is still reachable at exit
};

LoadedEngine loadEngine()
{
    LoadedEngine result;
    QDir dir = ZanCoreApplication::pluginsDirectory();
    // A failed cd() leaves the path as it was, so the message names the plug-ins directory.
    if (!dir.cd(QLatin1String(kPlotFolder))) {
        result.error = QStringLiteral("plot plug-in folder not found in %1").arg(dir.absolutePath());
        return result;
    }
    // Never unloaded: the engine lives until the process ends.
    QLibrary* lib = new QLibrary(dir.absoluteFilePath(QLatin1String(kPlotLibrary)));
    // Makes the library's symbols available to libraries loaded after it; the hint must be set
    // before load().
    lib->setLoadHints(QLibrary::ExportExternalSymbolsHint);
    if (!lib->load()) {
        result.error = lib->errorString();
        delete lib;
        return result;
    }
    // From here on the library stays loaded, even if the entry point or the engine turns out to be
    // missing.
    result.library = lib;
    auto entry = reinterpret_cast<VantrelPluginEntry>(lib->resolve(kEntryPoint));
    if (!entry) {
        result.error = lib->errorString();
        return result;
    }
    VantrelFactory2* factory = entry();
    result.engine = factory ? factory->createManager() : nullptr;
    if (!result.engine)
        result.error = QStringLiteral("the plot plug-in returned no engine");
    return result;
}

const LoadedEngine& loadedEngine()
{
    // A static local is initialised once, with other threads waiting for it, so the library is
    // loaded and a failure logged a single time.
    static const LoadedEngine engine = [] {
        LoadedEngine e = loadEngine();
        if (!e.engine)
            writeLogLine(LogError, QStringLiteral("cannot load the plot engine: ") + e.error);
        return e;
    }();
    return engine;
}

} // namespace

Vantrel2* Vantrel2::instance()
{
    return loadedEngine().engine;
}

QString Vantrel2::loadError()
{
    return loadedEngine().error;
}

} // namespace ZanSystem
