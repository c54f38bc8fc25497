/*
 * Checks which base classes each exception can be caught by, and that message and source location
 * survive the throw. Non-fatal errors are logic errors while the fatal one is a runtime error, so
 * a handler for the first kind lets the second pass. Both kinds also derive from boost::exception.
 */
#include "ZanErrors.h"

#include <boost/exception/get_error_info.hpp>

#include <gtest/gtest.h>

using namespace ZanSystem;

TEST(Errors, NonFatalSubclassesAreCaughtByEveryBase)
{
    // Characters beyond ASCII show that what() returns UTF-8.
    const QString msg = QStringLiteral("Größe ✂ failed");
    auto throwAssertion = [&] { throw AssertionError(msg); };
    auto throwIO = [&] { throw IOError(msg); };

    // Each handler type needs a throw of its own, because only the first matching handler of a try
    // block runs.
    for (auto thrower : {std::function<void()>(throwAssertion), std::function<void()>(throwIO)}) {
        try { thrower(); FAIL(); } catch (const NonFatalError& e) { EXPECT_EQ(QString::fromUtf8(e.what()), msg); }
        try { thrower(); FAIL(); } catch (const std::logic_error& e) { EXPECT_STREQ(e.what(), msg.toUtf8().constData()); }
        try { thrower(); FAIL(); } catch (const boost::exception&) { SUCCEED(); }
    }
}

TEST(Errors, FatalIsNotNonFatal)
{
    bool caughtAsRuntime = false;
    try {
        try {
            throw FatalError(QStringLiteral("no application"));
        } catch (const NonFatalError&) {
            FAIL() << "FatalError must not be a NonFatalError";
        }
    } catch (const std::runtime_error& e) {
        caughtAsRuntime = true;
        EXPECT_STREQ(e.what(), "no application");
    }
    // Without this flag the test would also pass if nothing had been thrown.
    EXPECT_TRUE(caughtAsRuntime);
    EXPECT_THROW(throw FatalError(QStringLiteral("x")), boost::exception);
}

TEST(Errors, CopyKeepsMessage)
{
    const IOError original(QStringLiteral("disk full"));
    const IOError copy(original);
    EXPECT_STREQ(copy.what(), "disk full");
}

TEST(Errors, AssertionCarriesInvalidOperationAndLocation)
{
    try {
        ZAN_ASSERT(1 + 1 == 3);
        FAIL();
    } catch (const AssertionError& e) {
        EXPECT_STREQ(e.what(), "Invalid Operation");
        const int* line = boost::get_error_info<boost::throw_line>(e);
        const char* const* file = boost::get_error_info<boost::throw_file>(e);
        // get_error_info returns null when the exception lacks the item, so both pointers are
        // tested before they are read.
        ASSERT_TRUE(line);
        ASSERT_TRUE(file);
        EXPECT_GT(*line, 0);
        // Searched rather than compared, since the recorded path may include directories.
        EXPECT_NE(std::string(*file).find("ErrorsTest.cpp"), std::string::npos);
        EXPECT_TRUE(boost::get_error_info<boost::throw_function>(e));
    }
    EXPECT_NO_THROW(ZAN_ASSERT(true));
}
