#include "Frames/FrameSet.h"

#include "Frames/FrameCenter.h"
#include "Frames/FrameFrame.h"
#include "Frames/FrameLink.h"
#include "Frames/FrameMeasurementChart.h"
#include "Frames/FrameSegment.h"
#include "Frames/FrameSpec.h"
#include "Frames/StoredFormulaText.h"
#include "Frames/TreeEquations.h"

#include "Json/xjsonarray.h"
#include "Json/xjsonobject.h"
#include "Json/xjsonvalue.h"

#include "ZanErrors.h"

#include <memory>

namespace ZanSystem {

namespace {

const QString kName = QStringLiteral("name");
const QString kMeasureFormula = QStringLiteral("formular_measure");
const QString kLevelFormula = QStringLiteral("formular_level");
const QString kSpecFormula = QStringLiteral("formular_spec");

// An element whose own reader threw leaves what it joined before it goes.
template <class T>
void discardRead(T* element)
{
    delete element;
}

void discardRead(FrameFrame* frame)
{
    if (FrameLink* link = frame->link())
        link->removeFrame(frame);
    delete frame;
}

template <class T>
void destroyElements(QListEx<T*>& list)
{
    const QListEx<T*> doomed = list;
    list.clear();
    for (T* e : doomed) {
        e->setFrameSet(nullptr);
        delete e;
    }
}

// The elements in the order their formula entries are written.
QList<BaseFrame*> inWriterOrder(const FrameSet& set)
{
    QList<BaseFrame*> all;
    auto append = [&all](const auto& list) {
        for (BaseFrame* e : list)
            all.append(e);
    };
    append(set.segments());
    append(set.specs());
    append(set.measurementCharts());
    append(set.centers());
    append(set.links());
    append(set.frames());
    return all;
}

XJsonObject formulaEntry(BaseFrame* element)
{
    const StoredFormulaText stored;
    XJsonObject entry;
    if (TreeEquations* f = element->measurementFormula())
        entry.insert(kMeasureFormula, XJsonValue(f->toString()));
    if (TreeEquations* f = element->formulaLevel())
        entry.insert(kLevelFormula, XJsonValue(f->toString()));
    if (TreeEquations* f = element->formulaSpec())
        entry.insert(kSpecFormula, XJsonValue(f->toString()));
    if (!entry.isEmpty())
        entry.insert(kName, XJsonValue(element->name()));
    return entry;
}

bool canCarry(BaseFrame* element, bool measure, bool level, bool spec)
{
    return (!measure || element->measurementFormulaAvailable()) && (!level || element->formulaLevelAvailable())
        && (!spec || dynamic_cast<FrameSpec*>(element));
}

// Null when the text is refused; so is a tree the unit check refuses, and
// one that cannot be written back (a bare name), which would leave the
// document unsavable.
TreeEquations* parsedFormula(const QString& text, FrameSet* set)
{
    const StoredFormulaText stored;
    std::unique_ptr<TreeEquations> tree;
    try {
        tree.reset(TreeEquations::parse(text, set, true));
        if (tree)
            (void)tree->toString();
    } catch (const NonFatalError&) {
        return nullptr;
    }
    return tree.release();
}

} // namespace

template <class List>
void framesetElemsFromJson(const XJsonValue& value, FrameSet* set, List& list)
{
    typedef typename std::remove_pointer<typename List::value_type>::type Element;
    destroyElements(list);
    const XJsonArray array = value.toArray();
    list.reserve(array.size());
    for (int i = 0; i < array.size(); ++i) {
        const XJsonObject json = array.at(i).toObject();
        Element* element = new Element(json.value(kName).toString(QString()));
        element->setFrameSet(set);
        try {
            element->fromJson(json);
        } catch (...) {
            discardRead(element);
            throw;
        }
        list.append(element);
    }
}

XJsonObject FrameSet::toJson() const
{
    XJsonObject json;
    json.insert(QStringLiteral("set_name"), XJsonValue(name()));
    auto put = [&json](const QString& key, const auto& list) {
        XJsonArray array;
        for (BaseFrame* e : list) {
            XJsonObject object = e->toJson();
            object.insert(kName, XJsonValue(e->name()));
            array.append(object);
        }
        json.insert(key, array);
    };
    put(QStringLiteral("segments"), m_segments);
    put(QStringLiteral("specs"), m_specs);
    put(QStringLiteral("measurementCharts"), m_measurementCharts);
    put(QStringLiteral("centers"), m_centers);
    put(QStringLiteral("links"), m_links);
    put(QStringLiteral("frames"), m_frames);

    XJsonArray formulas;
    for (BaseFrame* e : inWriterOrder(*this)) {
        const XJsonObject entry = formulaEntry(e);
        if (!entry.isEmpty())
            formulas.append(entry);
    }
    json.insert(QStringLiteral("formulars"), formulas);
    return json;
}

void FrameSet::fromJson(const XJsonObject& json)
{
    // What the set held goes first, links before the frames they tie and
    // frames before their centres.
    destroyElements(m_links);
    destroyElements(m_frames);
    destroyElements(m_centers);

    setName(json.value(QStringLiteral("set_name")).toString(QString()));
    framesetElemsFromJson(json.value(QStringLiteral("segments")), this, m_segments);
    framesetElemsFromJson(json.value(QStringLiteral("specs")), this, m_specs);
    framesetElemsFromJson(json.value(QStringLiteral("measurementCharts")), this, m_measurementCharts);
    framesetElemsFromJson(json.value(QStringLiteral("centers")), this, m_centers);
    framesetElemsFromJson(json.value(QStringLiteral("links")), this, m_links);
    framesetElemsFromJson(json.value(QStringLiteral("frames")), this, m_frames);

    // Entries come in the writer's order, so each goes to the next element
    // of its name that can carry it: same-named frames of two centres, or a
    // segment and a link of one name, keep their own formulas. Only a name
    // found nowhere after the last match falls back on the set's lookup.
    const QList<BaseFrame*> order = inWriterOrder(*this);
    int next = 0;
    const XJsonArray entries = json.value(QStringLiteral("formulars")).toArray();
    for (int i = 0; i < entries.size(); ++i) {
        const XJsonObject entry = entries.at(i).toObject();
        const QString name = entry.value(kName).toString(QString());
        const QString measure = entry.value(kMeasureFormula).toString(QString());
        const QString level = entry.value(kLevelFormula).toString(QString());
        const QString spec = entry.value(kSpecFormula).toString(QString());
        BaseFrame* element = nullptr;
        for (int k = next; k < order.size(); ++k) {
            BaseFrame* e = order.at(k);
            if (Noms_Identiques(e->name(), name)
                && canCarry(e, !measure.isEmpty(), !level.isEmpty(), !spec.isEmpty())) {
                element = e;
                next = k + 1;
                break;
            }
        }
        if (!element)
            element = foundElementAccordingName(name, true);
        if (!element)
            continue;
        // A sort of formula the kind does not carry is not even parsed.
        if (!measure.isEmpty() && canCarry(element, true, false, false)) {
            if (TreeEquations* f = parsedFormula(measure, this))
                element->setFormulaMeasurement(f);
        }
        if (!level.isEmpty() && canCarry(element, false, true, false)) {
            if (TreeEquations* f = parsedFormula(level, this))
                element->setFormulaLevel(f);
        }
        if (!spec.isEmpty() && canCarry(element, false, false, true)) {
            if (TreeEquations* f = parsedFormula(spec, this))
                element->setFormulaSpec(f);
        }
    }
}

} // namespace ZanSystem
