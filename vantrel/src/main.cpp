#include "DefaultLogger.h"
#include "Vantrel2.h"
#include "ZanCoreApplication.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

namespace {
// Capabilities of the program: local devices only, plot files saved without asking.
constexpr unsigned int kVantrelCapabilities = 0xFFFFFFF9u;
}

int main(int argc, char** argv)
{
    try {
        ZanSystem::ZanCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
        QCoreApplication::addLibraryPath(QStringLiteral("../plugins/platforms/"));

        const int rc = app.processCommandLine(QCoreApplication::arguments());
        if (rc != -1)
            return rc;
        app.advanceStartUpStage();

        ZanSystem::Vantrel2* engine = ZanSystem::Vantrel2::instance();
        if (!engine) {
            app.displayError(QCoreApplication::translate("main", "Missing Plot Module"),
                             QCoreApplication::translate("main", "Fatal Error"));
            return 1;
        }
        engine->setCapablities(kVantrelCapabilities);
        ZanSystem::writeLogLine(ZanSystem::LogInfo,
                                QStringLiteral("plot engine loaded, %1 local devices")
                                    .arg(engine->localDeviceInfos().size()));
        app.advanceStartUpStage();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Cannot initialize: %s\nPlease contact your vendor for support.\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Cannot initialize.\nPlease contact your vendor for support.\n");
    }
    return 1;
}
