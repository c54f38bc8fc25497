// libFuzzer target: the bytes of one request as a session receives them,
// handled by a session without socket (no engine is loaded: the settings
// and device paths run as they do when the plot module is missing).
#include "Server/PlotClient.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "plot_session_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static ZanSystem::Vantrel::PlotClient session(-1);
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    session.process(&bytes);
    return 0;
}
