// Makes the test program's application object a ZanApplication, for test
// folders that link the ZanGuiTestApplication objects in their extra.cmake.
#include "TestSupport.h"

#include "ZanGuiApplication.h"

namespace ZanTest {

QApplication* createTestApplication(int& argc, char** argv)
{
    return new ZanSystem::ZanApplication(argc, argv);
}

} // namespace ZanTest
