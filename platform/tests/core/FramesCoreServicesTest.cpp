/*
 * Exercises small core helpers: the copying list, wide string conversion, a holder for a deferred
 * action, the shared length unit and the observer for messages and questions. The unit and the
 * observer are process-wide, so the tests that set them also reset them.
 */
#include "QListEx.h"
#include "RelayBaton.h"
#include "Utility.h"
#include "ZanCoreApplication.h"
#include "ZanLocale.h"

#include <gtest/gtest.h>

using namespace ZanSystem;

TEST(QListEx, CopiesNeverShare)
{
    QListEx<double> a{1.0, 2.0};
    QListEx<double> b(a);
    // Writing through one list must leave the other untouched, so a keeps 1.0.
    b[0] = 5.0;
    EXPECT_EQ(a.at(0), 1.0);
    QListEx<double> c;
    c = a;
    c.append(3.0);
    EXPECT_EQ(a.size(), 2);
}

TEST(Utility, StringConvertKeepsOneWideCharacterPerCharacter)
{
    std::wstring out;
    Utility::stringConvert(QStringLiteral("a\u00e9b"), out);
    // The middle character takes two bytes in UTF-8 but one wide element, so the size is 3 and not
    // 4.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1], wchar_t(0xe9));
}

TEST(RelayBaton, RunsItsActionOnlyWhenHolding)
{
    int runs = 0;
    RelayBaton empty;
    EXPECT_TRUE(empty.isEmpty());
    // Must do nothing; calling an empty boost::function directly would throw.
    empty.run();
    RelayBaton baton(boost::function<void()>([&runs] { ++runs; }));
    EXPECT_FALSE(baton.isEmpty());
    baton.run();
    EXPECT_EQ(runs, 1);
}

TEST(ZanLocale, LengthUnitIsTheProcessWideUnit)
{
    ZanLocale locale;
    locale.setLengthUnit(LengthUnit::inch);
    EXPECT_EQ(ZanLocale::userUnit(), LengthUnit::inch);
    // A fresh object sees the unit that was set through another one.
    EXPECT_DOUBLE_EQ(ZanLocale().lengthUnit().toCentimeter(1.0), 2.54);
    EXPECT_DOUBLE_EQ(LengthUnit::inch.fromCentimeter(5.08), 2.0);
    locale.setLengthUnit(LengthUnit::centimeter);
}

TEST(ZanCoreApplication, DisplayObserverSeesMessagesAndAnswersQuestions)
{
    QStringList errors;
    // The return value matters as the answer to a question. The list is captured by reference, so
    // the observer must be gone before the test returns.
    ZanCoreApplication::setDisplayObserver([&errors](ZanCoreApplication::DisplayKind kind, const QString& text) {
        if (kind == ZanCoreApplication::DisplayedError)
            errors << text;
        return kind == ZanCoreApplication::AskedQuestion && text == QLatin1String("yes?");
    });
    ZanCoreApplication* app = ZanCoreApplication::instance();
    ASSERT_NE(app, nullptr);
    app->displayError(QStringLiteral("boom"));
    EXPECT_TRUE(app->confirmContinue(QStringLiteral("yes?")));
    EXPECT_FALSE(app->confirmContinue(QStringLiteral("no?")));
    ZanCoreApplication::setDisplayObserver(nullptr);
    EXPECT_EQ(errors, QStringList{QStringLiteral("boom")});
}
