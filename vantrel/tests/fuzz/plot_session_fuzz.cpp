// libFuzzer target: the bytes of one request as a session receives them,
// handled by a session without socket (no engine is loaded: the settings
// and device paths run as they do when the plot module is missing).
#include "Server/PlotClient.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstring>

// Unless the command line sets one: requests as large as the deep ones the
// service must refuse (the build sets the length, see serverfuzz.cmake).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static const char maxLen[] = "-max_len=" VANTREL_SESSION_FUZZ_MAX_LEN;
    for (int i = 1; i < *argc; ++i) {
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0)
            return 0;
    }
    static char** withMaxLen = new char*[*argc + 2];
    std::memcpy(withMaxLen, *argv, sizeof(char*) * *argc);
    withMaxLen[*argc] = const_cast<char*>(maxLen);
    withMaxLen[*argc + 1] = nullptr;
    ++*argc;
    *argv = withMaxLen;
    return 0;
}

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
