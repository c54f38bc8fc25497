#pragma once

#include <string>

// The message the big-number code throws (as const char*) from f, or an
// empty text when it throws nothing.
template <class F>
std::string thrownMessage(F f)
{
    try {
        f();
    } catch (const char* message) {
        return message;
    }
    return std::string();
}
