// Loads the fake libusb before the test main runs, so that the engine's
// adapter, asking for "libusb0", gets it (the loader matches its soname)
// and never the system's library, however the program is started.
#include <dlfcn.h>

#include <cstdio>

namespace {

void* preloadFakeUsb()
{
    void* handle = dlopen(ZAN_FAKE_USB_LIBRARY, RTLD_NOW);
    if (!handle)
        std::fprintf(stderr, "The fake libusb %s did not load: %s\n", ZAN_FAKE_USB_LIBRARY, dlerror());
    return handle;
}

// Kept loaded for the whole run.
void* const s_fakeUsb = preloadFakeUsb();

} // namespace
