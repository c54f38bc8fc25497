#pragma once

// The control skeleton's JSON is written against the controls' full
// interface (right regions, point identifiers and their search); without
// that interface in the tree its sources compile to nothing. The controls
// and the pattern database's identifiers are in the tree now.
#if __has_include("Frames/RightRegion.h") && __has_include("CDbID.h") && __has_include("SeekingObjectZAN.h")
#define ZAN_CONTROLS_JSON 1
#else
#define ZAN_CONTROLS_JSON 0
#endif
