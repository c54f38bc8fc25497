#include "ThreadSanitizer.h"

#include <gtest/gtest.h>

#include <cstring>

#if defined(ZAN_THREAD_SANITIZER)
// The checker's runtime has an empty default; the test main's list must win.
extern "C" const char* __tsan_default_suppressions();

TEST(ThreadSanitizer, QtInternalSuppressionsAreInPlace)
{
    const char* list = __tsan_default_suppressions();
    ASSERT_NE(list, nullptr);
    EXPECT_NE(std::strstr(list, "race:QCoreApplication::removePostedEvents"), nullptr) << list;
}
#endif
