/*
 * Stores a formula tree node by node: the kind of content as an integer, then what that kind
 * needs, which is a number, an element's name or the sub-trees. Reading recurses through the same
 * kinds, finds elements by name in the given set and creates the child nodes on its way down.
 */
#include "Frames/ElementEquation.h"

#include "Frames/BaseFrame.h"
#include "Frames/FrameSet.h"
#include "Frames/FramesErrors.h"

#include "Json/xjsonobject.h"
#include "Json/xjsonvalue.h"

namespace ZanSystem {

namespace {

const char* const kSource = "src/Json/ElementEquationJson";
const QString kContents = QStringLiteral("contents");
const QString kValue = QStringLiteral("value");
const QString kElement = QStringLiteral("frame_element");
const QString kLeft = QStringLiteral("son_left");
const QString kRight = QStringLiteral("son_right");

// Depth of the node being read, root 1; the model has no threads.
int g_readDepth = 0;

// Counts one level for as long as a fromJson call runs. The destructor also runs when a check
// throws deep in a tree, so the next tree starts from 0 again.
class DepthGuard
{
public:
    DepthGuard() { ++g_readDepth; }
    ~DepthGuard() { --g_readDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

} // namespace

XJsonObject ElementEquation::toJson() const
{
    XJsonObject json;
    // The enumeration's integer is the stored form, so renumbering ElemContent would change the
    // meaning of saved formulas.
    json.insert(kContents, XJsonValue(int(m_contents)));
    switch (m_contents) {
    case ContentNumber:
        json.insert(kValue, XJsonValue(m_value));
        break;
    case ContentMeasure:
    case ContentLevel:
        json.insert(kElement, XJsonValue(referenceName()));
        break;
    case ContentParentheses:
        // A missing child is written as no key at all; the reader still creates a node for it,
        // which reads as ContentEmpty.
        if (m_left)
            json.insert(kLeft, m_left->toJson());
        break;
    case ContentAddition:
    case ContentSubtraction:
    case ContentMultiplication:
    case ContentDivision:
        if (m_left)
            json.insert(kLeft, m_left->toJson());
        if (m_right)
            json.insert(kRight, m_right->toJson());
        break;
    default:
        break;
    }
    return json;
}

void ElementEquation::fromJson(const XJsonObject& json, FrameSet* set)
{
    DepthGuard depth;
    // Deeper trees than the parser makes are refused, not walked.
    FRAMES_CHECK(g_readDepth <= FramesConstants::kMaxFormulaTreeDepth, kSource);
    m_contents = ElemContent(json.value(kContents).toInt(ContentEmpty));
    switch (m_contents) {
    case ContentNumber:
        m_value = json.value(kValue).toDouble(0.0);
        return;
    case ContentMeasure:
    case ContentLevel:
        // Without a set there is nothing to search, so a node that names an element is refused
        // just like one with an unknown name.
        m_element = set ? set->foundElementAccordingName(json.value(kElement).toString(QString()), true) : nullptr;
        FRAMES_CHECK(m_element, kSource);
        return;
    case ContentParentheses:
        setLeft(new ElementEquation);
        m_left->fromJson(json.value(kLeft).toObject(), set);
        return;
    case ContentAddition:
    case ContentSubtraction:
    case ContentMultiplication:
    case ContentDivision:
        setLeft(new ElementEquation);
        m_left->fromJson(json.value(kLeft).toObject(), set);
        setRight(new ElementEquation);
        m_right->fromJson(json.value(kRight).toObject(), set);
        return;
    default:
        return;
    }
}

} // namespace ZanSystem
