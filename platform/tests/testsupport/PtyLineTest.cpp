/*
 * Checks both outcomes of opening a pseudo-terminal: a failure forced by using up the process's
 * descriptors, and a normal success.
 */
#include "PtyLine.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <sys/resource.h>
#include <unistd.h>

using ZanTest::PtyLine;

TEST(PtyLine, ALineThatCannotOpenSaysWhy)
{
    // Every descriptor below the lowest free one is taken: with the limit
    // there, openpty has none left.
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    const int lowestFree = ::dup(0);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    rlimit tight = saved;
    // The limit is one above the highest number allowed: if 5 is the lowest free descriptor, a
    // limit of 5 rules out 5 and above.
    tight.rlim_cur = rlim_t(lowestFree);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    QString error;
    bool valid = true;
    std::string why;
    {
        // Results are only copied here and checked once the old limit is back, so reporting a
        // failure does not itself run short of descriptors.
        PtyLine line;
        valid = line.isValid();
        error = line.errorString();
        why = line.ready().message();
    }
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_FALSE(valid);
    const QString expected = QStringLiteral("openpty: ") + QString::fromLocal8Bit(std::strerror(EMFILE));
    EXPECT_EQ(error, expected);
    EXPECT_EQ(why, "no pseudo-terminal: " + expected.toStdString());
}

TEST(PtyLine, AnOpenLineHasNoError)
{
    PtyLine line;
    ASSERT_TRUE(line.ready());
    EXPECT_TRUE(line.errorString().isEmpty());
    EXPECT_FALSE(line.slavePath().isEmpty());
}
