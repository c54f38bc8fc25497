#include "TreeEquations.h"

#include "BaseFrame.h"
#include "ElementEquation.h"
#include "FrameSet.h"
#include "FramesErrors.h"
#include "StoredFormulaText.h"

#include "Utility.h"

#include <QCoreApplication>
#include <QSet>
#include <QStack>
#include <QVector>

#include <boost/spirit/include/classic_chset.hpp>
#include <boost/spirit/include/classic_core.hpp>
#include <boost/spirit/include/classic_functor_parser.hpp>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

namespace ZanSystem {

namespace {

const char* const kSource = FramesSource::kEquations;

typedef std::wstring::const_iterator TextIterator;

// The operand stack of one parse, with the depth of each node's subtree.
struct ParseState
{
    QStack<ElementEquation*> stack;
    QStack<int> depths;
    const QString* entered = nullptr;
    // For each character of the prepared text, the span of entered text it
    // came from: case folding may turn one character into several.
    QVector<int> from;
    QVector<int> to;
    TextIterator begin;
    FrameSet* set = nullptr;
    bool broken = false;

    ~ParseState() { qDeleteAll(stack); }

    void push(ElementEquation* node, int depth)
    {
        stack.push(node);
        depths.push(depth);
        if (depth > FramesConstants::kMaxFormulaTreeDepth)
            broken = true;
    }
};

void pushNumber(ParseState& st, double value)
{
    ElementEquation* node = new ElementEquation;
    node->setContents(ContentNumber);
    node->setValue(value);
    st.push(node, 1);
}

void pushSymbol(ParseState& st, TextIterator first, TextIterator last)
{
    // The name is all the entered text between its delimiters but white
    // space at its edges: a group separator there, which the prepared text
    // left out, belongs to it as one inside it does ("Brustw.").
    const int i = int(first - st.begin);
    const int j = int(last - st.begin);
    const int start = i > 0 ? st.to.at(i - 1) : 0;
    const int end = j < st.from.size() ? st.from.at(j) : st.entered->size();
    ElementEquation* node = new ElementEquation;
    node->setSymbolName(st.entered->mid(start, end - start).trimmed());
    st.push(node, 1);
}

void pushVariable(ParseState& st, ElemContent kind)
{
    if (st.stack.isEmpty())
        return;
    ElementEquation* top = st.stack.top();
    if (top->contents() != ContentEmpty)
        return;
    top->setContents(kind);
    top->setElement(st.set ? st.set->foundElementAccordingName(top->symbolName(), false) : nullptr);
}

void pushBinaryOperation(ParseState& st, ElemContent kind)
{
    if (st.stack.size() < 2) {
        st.broken = true;
        return;
    }
    ElementEquation* node = new ElementEquation;
    node->setContents(kind);
    node->setRight(st.stack.pop());
    const int rightDepth = st.depths.pop();
    node->setLeft(st.stack.pop());
    const int leftDepth = st.depths.pop();
    st.push(node, 1 + qMax(leftDepth, rightDepth));
}

void doNegate(ParseState& st)
{
    if (st.stack.isEmpty()) {
        st.broken = true;
        return;
    }
    ElementEquation* zero = new ElementEquation;
    zero->setContents(ContentNumber);
    ElementEquation* node = new ElementEquation;
    node->setContents(ContentSubtraction);
    node->setLeft(zero);
    node->setRight(st.stack.pop());
    st.push(node, 1 + qMax(1, st.depths.pop()));
}

namespace sp = boost::spirit::classic;

// The double nearest to a number's text, whatever the process locale.
double nearestDouble(TextIterator first, TextIterator last)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const std::string text(first, last);
    return strtod_l(text.c_str(), nullptr, cLocale);
}

bool isDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

TextIterator digitsEnd(TextIterator i, TextIterator last)
{
    while (i != last && isDigit(*i))
        ++i;
    return i;
}

// The end of the real number that starts at `first`, or `first` when none
// does: an optional sign, digits with an optional point and fraction
// (digits on one side at least), then optionally 'e' and a signed integer
// exponent; an 'e' without exponent digits makes no number. This is the
// form of Spirit's real parser, read here so that a number too large for
// a double is seen as a number, not taken for a name.
TextIterator realNumberEnd(TextIterator first, TextIterator last)
{
    TextIterator i = first;
    if (i != last && (*i == L'+' || *i == L'-'))
        ++i;
    const TextIterator integer = i;
    i = digitsEnd(i, last);
    bool digits = i != integer;
    if (i != last && *i == L'.') {
        const TextIterator fraction = i + 1;
        const TextIterator end = digitsEnd(fraction, last);
        if (digits || end != fraction) {
            digits = true;
            i = end;
        }
    }
    if (!digits)
        return first;
    if (i != last && *i == L'e') {
        TextIterator exponent = i + 1;
        if (exponent != last && (*exponent == L'+' || *exponent == L'-'))
            ++exponent;
        const TextIterator end = digitsEnd(exponent, last);
        if (end == exponent)
            return first;
        i = end;
    }
    return i;
}

// A number's value is the double nearest to its text; one beyond a double
// refuses the whole text, so that no formula holds "inf".
struct NumberText
{
    typedef double result_t;

    ParseState* state;

    template <typename ScannerT>
    std::ptrdiff_t operator()(const ScannerT& scan, double& value) const
    {
        const TextIterator first = scan.first;
        const TextIterator end = realNumberEnd(first, scan.last);
        if (end == first)
            return -1;
        value = nearestDouble(first, end);
        if (!std::isfinite(value)) {
            state->broken = true;
            return -1;
        }
        scan.first = end;
        return std::ptrdiff_t(end - first);
    }
};

struct FormulaGrammar : public sp::grammar<FormulaGrammar>
{
    FormulaGrammar(ParseState& st, const std::wstring& measure, const std::wstring& level)
        : state(st), measureKeyword(measure), levelKeyword(level) {}

    ParseState& state;
    const std::wstring& measureKeyword;
    const std::wstring& levelKeyword;

    template <typename ScannerT>
    struct definition
    {
        sp::rule<ScannerT> expression, term, factor, name;

        definition(const FormulaGrammar& self)
        {
            ParseState& st = self.state;
            auto binary = [&st](ElemContent kind) {
                return [&st, kind](TextIterator, TextIterator) { pushBinaryOperation(st, kind); };
            };
            auto variable = [&st](ElemContent kind) {
                return [&st, kind](TextIterator, TextIterator) { pushVariable(st, kind); };
            };
            const wchar_t* measureFirst = self.measureKeyword.c_str();
            const wchar_t* measureLast = measureFirst + self.measureKeyword.size();
            const wchar_t* levelFirst = self.levelKeyword.c_str();
            const wchar_t* levelLast = levelFirst + self.levelKeyword.size();

            expression = term >> *((sp::ch_p(L'+') >> term)[binary(ContentAddition)]
                                   | (sp::ch_p(L'-') >> term)[binary(ContentSubtraction)]);
            term = factor >> *((sp::ch_p(L'*') >> factor)[binary(ContentMultiplication)]
                               | (sp::ch_p(L'/') >> factor)[binary(ContentDivision)]);
            factor = sp::functor_parser<NumberText>(NumberText{&st})[([&st](double v) { pushNumber(st, v); })]
                | (sp::str_p(measureFirst, measureLast) >> L'(' >> name >> L')')[variable(ContentMeasure)]
                | (sp::str_p(levelFirst, levelLast) >> L'(' >> name >> L')')[variable(ContentLevel)]
                | name
                | (sp::ch_p(L'(') >> expression >> L')')
                | (sp::ch_p(L'-') >> factor)[([&st](TextIterator, TextIterator) { doNegate(st); })]
                | (sp::ch_p(L'+') >> factor);
            sp::chset<wchar_t> special(L"%()*/+");
            special.set(sp::range<wchar_t>(L'-', L'-'));
            name = (+(~special))[([&st](TextIterator a, TextIterator b) { pushSymbol(st, a, b); })];
        }

        const sp::rule<ScannerT>& start() const { return expression; }
    };
};

// Deepest nesting of parentheses and of signs in a row: the grammar
// descends once for each, so deeper text is refused before parsing.
bool nestedTooDeeply(const QString& prepared)
{
    int depth = 0;
    int signs = 0;
    for (const QChar c : prepared) {
        if (c == QLatin1Char('(')) {
            ++depth;
            signs = 0;
        } else if (c == QLatin1Char(')')) {
            --depth;
            signs = 0;
        } else if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
            ++signs;
        } else {
            signs = 0;
        }
        if (depth + signs > FramesConstants::kMaxFormulaNesting)
            return true;
    }
    return false;
}

// The text the grammar reads: lower-cased, decimal points as '.', without
// white space and group separators. Each character is folded on its own, so
// that `from` and `to` can give, per prepared character, the span of the
// entered text it stands for, whatever the folding does to the length.
QString preparedText(const QString& text, QVector<int>& from, QVector<int>& to)
{
    QVector<uint> folded;
    QVector<int> foldedFrom;
    QVector<int> foldedTo;
    for (int i = 0; i < text.size();) {
        const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
            ? 2 : 1;
        const ushort c = text.at(i).unicode();
        const QVector<uint> lower = c < 0x80 && length == 1 ? QVector<uint>{uint(QChar::toLower(c))}
                                                            : text.mid(i, length).toLower().toUcs4();
        for (uint l : lower) {
            folded.append(l);
            foldedFrom.append(i);
            foldedTo.append(i + length);
        }
        i += length;
    }
    const ZanLocale locale = StoredFormulaText::numberLocale();
    const uint decimal = locale.decimalPoint().unicode();
    const uint group = locale.groupSeparator().unicode();
    QVector<uint> chars;
    for (int i = 0; i < folded.size(); ++i) {
        // A decimal point before a digit becomes '.', which stays.
        if (folded.at(i) == decimal && i + 1 < folded.size() && QChar::isDigit(folded.at(i + 1)))
            chars.append('.');
        else if (QChar::isSpace(folded.at(i)) || folded.at(i) == group)
            continue;
        else
            chars.append(folded.at(i));
        from.append(foldedFrom.at(i));
        to.append(foldedTo.at(i));
    }
    return QString::fromUcs4(chars.constData(), chars.size());
}

bool constantsFit(const ElementEquation* node)
{
    if (!node)
        return true;
    if (node->contents() == ContentNumber)
        return StoredFormulaText::fitsEveryUnit(node->value(), node->implicitUnit() == UnitLength);
    return constantsFit(node->left()) && constantsFit(node->right());
}

} // namespace

TreeEquations::TreeEquations() : m_root(new ElementEquation) {}

TreeEquations::TreeEquations(ElementEquation* root) : m_root(root) {}

TreeEquations::TreeEquations(const TreeEquations& other) : m_root(new ElementEquation)
{
    if (other.m_root)
        other.m_root->deepCopy(m_root);
}

TreeEquations::~TreeEquations()
{
    delete m_root;
}

TreeEquations* TreeEquations::parse(const QString& text, FrameSet* set, bool determineUnits)
{
    if (text.size() > FramesConstants::kMaxFormulaLength)
        return nullptr;

    const std::wstring measure = QCoreApplication::translate("ZanSystem::Frames", "Measure").toLower().toStdWString();
    const std::wstring level = QCoreApplication::translate("ZanSystem::Frames", "Level").toLower().toStdWString();

    ParseState st;
    st.entered = &text;
    const QString prepared = preparedText(text, st.from, st.to);
    if (prepared.isEmpty() || nestedTooDeeply(prepared))
        return nullptr;

    std::wstring wide;
    Utility::stringConvert(prepared, wide);
    // One wide character per character of the prepared text.
    if (wide.size() != std::size_t(st.from.size()))
        return nullptr;
    st.begin = wide.begin();
    st.set = set;

    FormulaGrammar grammar(st, measure, level);
    const sp::parse_info<TextIterator> info = sp::parse(TextIterator(wide.begin()), TextIterator(wide.end()), grammar);
    if (!info.full || st.broken || st.stack.size() != 1)
        return nullptr;

    TreeEquations* tree = new TreeEquations(st.stack.pop());
    st.depths.pop();
    if (determineUnits) {
        try {
            tree->determineImplicitUnits();
        } catch (...) {
            delete tree;
            throw;
        }
    }
    // A length typed in one unit may be beyond a double in another.
    if (!tree->constantsFitEveryUnit()) {
        delete tree;
        return nullptr;
    }
    return tree;
}

bool TreeEquations::constantsFitEveryUnit() const
{
    return constantsFit(m_root);
}

QString TreeEquations::toString() const
{
    FRAMES_CHECK(m_root, kSource);
    return m_root->toString();
}

double TreeEquations::evaluate(short size)
{
    FRAMES_CHECK(m_root, kSource);
    return m_root->evaluate(size);
}

bool TreeEquations::verifierImplicitUnits()
{
    FRAMES_CHECK(m_root, kSource);
    return m_root->evaluationImplicitUnit(UnitLength) != UnitInvalid;
}

void TreeEquations::determineImplicitUnits()
{
    FRAMES_CHECK(m_root, kSource);
    m_root->determineImplicitUnit(UnitLength);
}

bool TreeEquations::mentions(BaseFrame* element)
{
    return m_root && m_root->mentionsElement(element);
}

bool TreeEquations::setAdapter(FrameSet* set)
{
    return !m_root || m_root->setAdapter(set);
}

void TreeEquations::addReferencesInLists(QListEx<BaseFrame*>& measures, QListEx<BaseFrame*>& measuresExcluded,
                                         QListEx<BaseFrame*>& levels, QListEx<BaseFrame*>& levelsExcluded)
{
    if (m_root)
        m_root->addedReferencesInLists(measures, measuresExcluded, levels, levelsExcluded);
}

void TreeEquations::addReferencesInList(QListEx<BaseFrame*>& elements)
{
    if (m_root)
        m_root->addedReferencesInList(elements);
}

void TreeEquations::addEvaluationsInList(QListEx<Evaluation>& evaluations)
{
    if (m_root)
        m_root->addsEvaluationsInList(evaluations);
}

bool TreeEquations::fullyDefinedFormula()
{
    QSet<const TreeEquations*> onPath;
    QSet<const TreeEquations*> defined;
    return fullyDefined(this, onPath, defined);
}

bool TreeEquations::fullyDefined(TreeEquations* formula, QSet<const TreeEquations*>& onPath,
                                 QSet<const TreeEquations*>& defined)
{
    if (defined.contains(formula))
        return true;
    // A formula reached again from itself: a cycle that a document can
    // bring answers false instead of recursing without end.
    if (onPath.contains(formula))
        return false;
    onPath.insert(formula);
    QListEx<Evaluation> evaluations;
    formula->addEvaluationsInList(evaluations);
    for (const Evaluation& e : evaluations) {
        if (!e.element || !e.element->isDefinedInDocument())
            return false;
        TreeEquations* own = nullptr;
        if (e.type == EvaluationMeasure)
            own = e.element->measurementFormula();
        else if (e.type == EvaluationLevel)
            own = e.element->formulaLevel();
        else
            FRAMES_INVALID(kSource);
        if (own && !fullyDefined(own, onPath, defined))
            return false;
    }
    onPath.remove(formula);
    defined.insert(formula);
    return true;
}

} // namespace ZanSystem
