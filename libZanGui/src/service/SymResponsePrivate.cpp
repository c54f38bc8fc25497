/*
 * Cleans a raw reply and parses it, leaving the text and the document in public members for
 * SymResponse to read. init() strips the prefix, applies the rewrites and then parses, replacing
 * what an earlier reply left.
 */
#include "SymResponsePrivate.h"

#include "ZanErrors.h"

#include <boost/current_function.hpp>
#include <boost/throw_exception.hpp>

namespace ZanSystem {

namespace {

const int kParseErrorLine = 67;

const char kReplyPrefix[] = "zan:///?";

// The server writes some nested arrays as quoted texts; these rewrites,
// in this order, turn them back into arrays.
const struct {
    const char* from;
    const char* to;
} kUnquoteSteps[] = {
    {"\"[[", "["},
    {"], ]\"", "]"},
    {"\"[{", "[{"},
    {"}]\"", "}]"},
};

} // namespace

SymResponsePrivate::SymResponsePrivate(SymResponse* owner)
    : m_owner(owner)
{
}

SymResponsePrivate::~SymResponsePrivate() = default;

void SymResponsePrivate::init(const QByteArray& reply)
{
    QByteArray text = reply;
    if (text.startsWith(kReplyPrefix))
        text.remove(0, int(sizeof(kReplyPrefix) - 1));
    // Plain text replacements over the whole reply: the first two steps turn "[[1, 2], ]", quotes
    // included, into [1, 2].
    for (const auto& step : kUnquoteSteps)
        text.replace(step.from, step.to);

    m_json = text;
    XJsonParseError error;
    m_doc = XJsonDocument::fromJson(text, &error);
    if (error.error != XJsonParseError::NoError)
        ::boost::throw_exception(IOError(error.errorString()),
                                 ::boost::source_location(kSymResponseSource, kParseErrorLine, BOOST_CURRENT_FUNCTION));
}

} // namespace ZanSystem
