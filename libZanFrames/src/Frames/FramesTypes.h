#pragma once

#include <QtGlobal>

namespace ZanSystem {

// Node kinds of a formula tree (stored as "contents" in its JSON).
enum ElemContent : qint32 {
    ContentEmpty = 0,
    ContentNumber = 1,
    ContentMeasure = 2,
    ContentLevel = 3,
    ContentParentheses = 4,
    ContentAddition = 5,
    ContentSubtraction = 6,
    ContentMultiplication = 7,
    ContentDivision = 8
};

// Unit of a formula node's value.
enum eImplicitUnite : qint32 {
    UnitNone = 0,
    UnitLength = 1, // centimetres
    UnitInvalid = 2
};

// Which quantity of an element an evaluation reads.
enum eEvaluationType : qint32 {
    EvaluationMeasure = 1,
    EvaluationLevel = 2
};

// How a recomputation is carried out: store, apply through the controls,
// or only test for a change.
enum eFrameReevaluate : qint32 {
    ReevaluateStore = 0,
    ReevaluateApply = 1,
    ReevaluateTest = 2
};

// Which sizes a change of values applies to.
enum eModifyLevelActionType : qint32 {
    ModifyNoSize = 0,
    ModifyMedium = 1,
    ModifyShiftedAll = 2,
    ModifyAllSizes = 3
};

// The change that confirmChangesInFrames asks about.
enum eAccordingToReevaluate : qint32 {
    AccordingToNothing = 0,
    AccordingToItself = 1,
    AccordingToOther = 2,
    AccordingToNoQuestion = 3,
    AccordingToSameLevel = 4,
    AccordingToAllSets = 5
};

// Result of a control's change of measure or level.
enum eMsgConvergence : qint32 {
    ConvergenceNothingDone = 0,
    ConvergenceDone = 1,
    ConvergenceOneMove = 2,
    ConvergenceNoAgreement = 3,
    ConvergenceImpossible = 4,
    ConvergenceDiverging = 5,
    ConvergenceNoRoom = 6,
    ConvergenceLevelMoved = 8
};

namespace FramesConstants {
// Values closer than this are equal (cm for lengths).
constexpr double kTolerance = 1e-5;
// Per-size lists compare their differences divided by this factor.
constexpr double kEqualValuesFactor = 3.0;
// Controls: two contour points this close are the same point (cm).
constexpr double kPointTolerance = 6e-5;
// A measure is reached when |difference / factor| is within kTolerance.
constexpr double kMeasureReachedFactor = 2.5;
// A frame's size agrees when |difference / factor| is within kTolerance.
constexpr double kSizeAgreesFactor = 5.0;
// Divergence tests of a segment divide the previous difference by this.
constexpr double kDivergenceFactor = 50.0;
// A pass that changed a measure less than this changed nothing (cm): the
// double just above 1e-6.
constexpr double kNoChange = 1.0000000000000002e-06;
// Pass limits: frame controls over all sizes, a frame's medium measure, a segment.
constexpr int kFramePasses = 25;
constexpr int kFrameMeasurePasses = 25;
constexpr int kSegmentPasses = 100;
// Significant digits of a formula constant shown in a unit other than
// centimetres: the most a double holds without the conversion's noise.
constexpr int kShownConstantDigits = 15;
// Formula text from documents: refused beyond these, before parsing.
constexpr int kMaxFormulaLength = 64 * 1024; // characters
constexpr int kMaxFormulaNesting = 256;      // parentheses and signs
constexpr int kMaxFormulaTreeDepth = 4096;   // nodes from root to leaf
} // namespace FramesConstants

} // namespace ZanSystem
