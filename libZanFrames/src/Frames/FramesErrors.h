/*
 * Gives the frame code one way to raise errors that carry a source label, the enclosing function
 * and the line. These are macros so that BOOST_CURRENT_FUNCTION and __LINE__ expand at the place
 * of use; inside a helper function they would describe the helper instead.
 */
#pragma once

#include "ZanErrors.h"

#include <boost/current_function.hpp>

namespace ZanSystem {
namespace FramesSource {
// Source paths that the model's errors carry.
constexpr const char* kFrames = "src/Frames/ZANFrames";
constexpr const char* kEquations = "src/Frames/ZANEquations";
constexpr const char* kMeasure = "src/Frames/Fram_Mesure";
constexpr const char* kControlBase = "src/Frames/ZANStCtlBase";
constexpr const char* kControlCenter = "src/Frames/ZANStCtlCentre";
constexpr const char* kControlFrame = "src/Frames/ZANStCtlFrame";
constexpr const char* kControlSegment = "src/Frames/ZANStCtlSegment";
constexpr const char* kSkeleton = "src/Frames/ZANStCtlSquelette";
} // namespace FramesSource

// FatalError "Unexpected value": an enumeration value out of range.
[[noreturn]] void throwUnexpectedValue(const char* function, const char* source, int line);

} // namespace ZanSystem

#define FRAMES_INVALID(source) ::ZanSystem::throwInvalidOperation(BOOST_CURRENT_FUNCTION, source, __LINE__)
// The do/while makes the check a single statement, so it can stand in an unbraced if/else. cond is
// evaluated exactly once.
#define FRAMES_CHECK(cond, source) \
    do { if (!(cond)) FRAMES_INVALID(source); } while (0)
#define FRAMES_UNEXPECTED(source) ::ZanSystem::throwUnexpectedValue(BOOST_CURRENT_FUNCTION, source, __LINE__)
