/*
 * Checks how SymResponse turns a server reply into a parsed document, and how it reports replies
 * or calls that do not fit. A reply is first cleaned as text, then parsed as JSON with bare keys
 * and trailing commas, then searched by key. Failures are compared by message, file and line as
 * stored in the exception, so the numbers 67, 134 and 147 are part of the expected result.
 */
#include "service/SymResponse.h"

#include "TestSupport.h"
#include "ZanErrors.h"

#include <gtest/gtest.h>

#include <boost/exception/get_error_info.hpp>

#include <QVariantList>

#include <functional>
#include <string>

using ZanSystem::SymResponse;

namespace {

// What an exception tells about its origin. Line -1 and empty texts mean that nothing was thrown
// or that the exception carried no such information.
struct ThrowSite {
    std::string message;
    std::string file;
    int line = -1;
};

// Runs f and returns the origin of an exception of type E. Other exception types pass through and
// fail the test; a call that throws nothing gives the default ThrowSite, which no expected line
// matches.
template <class E>
ThrowSite thrown(const std::function<void()>& f)
{
    try {
        f();
    } catch (const E& e) {
        ThrowSite site;
        site.message = e.what();
        if (const char* const* file = boost::get_error_info<boost::throw_file>(e))
            site.file = *file;
        if (const int* line = boost::get_error_info<boost::throw_line>(e))
            site.line = *line;
        return site;
    }
    return ThrowSite();
}

struct CleaningCase {
    const char* name;
    QByteArray reply;
    // Cleaning drops a leading prefix and unquotes arrays sent as strings. A quoted double bracket
    // also loses one level, so "[[1, 2, 3, ], ]" becomes [1, 2, 3, ], while a quoted array of
    // objects loses just its quotes.
    QByteArray cleaned;
    const char* key;
    // An invalid QVariant stands for a key that is not found. Numbers are written as doubles, the
    // type the lookup returns.
    QVariant expected;
};

// Each reply as the server sends it, the text the client parses and one lookup.
const CleaningCase kCleaningCases[] = {
    {"PrefixRemoved", "zan:///?{name: \"w1\", }", "{name: \"w1\", }", "name", QStringLiteral("w1")},
    {"NoPrefixKeepsStart", "{name: \"zan:///?\", }", "{name: \"zan:///?\", }", "name", QStringLiteral("zan:///?")},
    {"QuotedNestedArray", "zan:///?{list: \"[[1, 2, 3, ], ]\", }", "{list: [1, 2, 3, ], }", "list",
     QVariantList{1.0, 2.0, 3.0}},
    {"QuotedObjectArray", "{works: \"[{id: 7, }, {id: 8, }]\", }", "{works: [{id: 7, }, {id: 8, }], }", "works",
     QVariantList{QVariantMap{{QStringLiteral("id"), 7.0}}, QVariantMap{{QStringLiteral("id"), 8.0}}}},
    {"ArrayFirstElementWithKey", "[{a: 1, }, {b: 2, }, {b: 3, }, ]", "[{a: 1, }, {b: 2, }, {b: 3, }, ]", "b", 2.0},
    {"ArraySkipsNonObjects", "[5, \"b\", [1, ], {b: \"x\", }, ]", "[5, \"b\", [1, ], {b: \"x\", }, ]", "b",
     QStringLiteral("x")},
    {"ArrayWithoutKey", "[{a: 1, }, ]", "[{a: 1, }, ]", "b", QVariant()},
    {"ObjectDoesNotLookIntoArrays", "{items: [{b: 1, }, ], }", "{items: [{b: 1, }, ], }", "b", QVariant()},
    {"MissingMember", "{a: 1, }", "{a: 1, }", "b", QVariant()},
};

class SymResponseCleaning : public ::testing::TestWithParam<CleaningCase> {};

} // namespace

TEST_P(SymResponseCleaning, CleansParsesAndLooksUp)
{
    const CleaningCase& c = GetParam();
    const SymResponse response(c.reply);
    EXPECT_TRUE(response.isValid());
    EXPECT_EQ(response.json(), c.cleaned);
    EXPECT_FALSE(response.jsonDoc().isNull());
    EXPECT_EQ(response.value(QString::fromLatin1(c.key)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Replies, SymResponseCleaning, ::testing::ValuesIn(kCleaningCases), ZanTest::CaseName());

TEST(SymResponse, ReplacementsRunInOrderWithoutRescanning)
{
    // Step 1 leaves "[" whose neighbours must not be rewritten again by a later step.
    const SymResponse response(QByteArray("{a: \"[[\"[[1, ], ]\", ], ]\", }"));
    // Both quoted double brackets become one bracket each, which puts two side by side, and both
    // closing groups shrink in the same way. The nested array [[1, ], ] is left.
    EXPECT_EQ(response.json(), QByteArray("{a: [[1, ], ], }"));
    EXPECT_EQ(response.value(QStringLiteral("a")), QVariant(QVariantList{QVariantList{1.0}}));
}

TEST(SymResponse, UnparsableRepliesThrowIOErrorWithTheParserText)
{
    struct Case {
        QByteArray reply;
        const char* message;
    };
    // A bare prefix leaves an empty text and so fails like an empty reply. An error reply gets no
    // treatment of its own: it simply does not parse.
    const Case cases[] = {
        {QByteArray(), "illegal value"},
        {QByteArray("zan:///?"), "illegal value"},
        {QByteArray("_err://zan/no such work"), "illegal value"},
        {QByteArray("{a: 1"), "invalid termination by number"},
        // The prefix is removed only where it opens the reply.
        {QByteArray(" zan:///?{a: 1, }"), "illegal value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        const ThrowSite site = thrown<ZanSystem::IOError>([&] { SymResponse r(c.reply); });
        EXPECT_EQ(site.message, c.message);
        EXPECT_EQ(site.file, "src/service/SymResponse");
        EXPECT_EQ(site.line, 67);
    }
}

TEST(SymResponse, FailedSetResponseKeepsCleanedTextAndNullDocumentForAllCopies)
{
    SymResponse response(QByteArray("{a: 1, }"));
    // The copy shares its state with the original, so a later setResponse on one is seen through
    // the other.
    const SymResponse copy = response;
    EXPECT_EQ(thrown<ZanSystem::IOError>([&] { response.setResponse("zan:///?{a: \"[[1"); }).line, 67);
    EXPECT_EQ(copy.json(), QByteArray("{a: [1"));
    EXPECT_TRUE(copy.jsonDoc().isNull());
    // isValid tells that a reply was set, not that it could be parsed; a default-constructed
    // response is the one that is not valid.
    EXPECT_TRUE(copy.isValid());
    EXPECT_EQ(copy.value(QStringLiteral("a")), QVariant());

    response.setResponse("[{b: true, }, ]");
    EXPECT_EQ(copy.value(QStringLiteral("b")), QVariant(true));
}

TEST(SymResponse, KindMismatchThrowsInvalidOperationAtItsLine)
{
    const SymResponse empty;
    EXPECT_FALSE(empty.isValid());
    EXPECT_TRUE(empty.jsonDoc().isNull());
    // A lookup without a document gives an invalid value, whereas toJson and toArray throw.
    EXPECT_EQ(empty.value(QStringLiteral("a")), QVariant());

    const SymResponse object(QByteArray("{a: 1, }"));
    const SymResponse array(QByteArray("[1, ]"));
    struct Case {
        const char* name;
        std::function<void()> call;
        int line;
    };
    // A missing document and one of the wrong kind end at the same throw, so the line depends on
    // the method called and not on the cause.
    const Case cases[] = {
        {"toJson on null", [&] { empty.toJson(); }, 134},
        {"toArray on null", [&] { empty.toArray(); }, 147},
        {"toJson on array", [&] { array.toJson(); }, 134},
        {"toArray on object", [&] { object.toArray(); }, 147},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ThrowSite site = thrown<ZanSystem::AssertionError>(c.call);
        EXPECT_EQ(site.message, "Invalid Operation");
        EXPECT_EQ(site.file, "src/service/SymResponse");
        EXPECT_EQ(site.line, c.line);
    }
    EXPECT_EQ(object.toJson().value(QStringLiteral("a")).toInt(0), 1);
    // The trailing comma adds no element.
    EXPECT_EQ(array.toArray().size(), 1);
}
