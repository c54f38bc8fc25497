/*
 * Holds the frame sets of a document together with its descriptive texts and a mapping from pieces
 * to pieces. Sets are added, found and removed through the manager, which deletes those still
 * listed when it is destroyed. Outside code can read the list and the mapping directly but gets
 * both as const, so changes have to go through the methods.
 */
#pragma once

#include "FramesTypes.h"

#include "QListEx.h"
#include "RelayBaton.h"

#include <QString>

#include <boost/function.hpp>

#include <map>

class XJsonObject;

namespace ZanSystem {

class CDbGroupObject;
class Document;
class EquivalenceSets;
class FrameSet;

// A document's frames manager: its frame sets, in user order, and the
// mapping of pieces its elements' controls are looked for in.
class GestFrames
{
public:
    // The piece a key is mapped to, and whether a change was notified for the pair since the
    // mapping was set.
    struct MappingEntry
    {
        CDbGroupObject* piece = nullptr;
        bool changed = false;
    };
    typedef std::map<CDbGroupObject*, MappingEntry> GroupMapping;

    GestFrames() = default;
    ~GestFrames();
    // A copy would hold the same set pointers, and both managers would delete them.
    GestFrames(const GestFrames&) = delete;
    GestFrames& operator=(const GestFrames&) = delete;

    Document* document() const { return m_document; }
    void setDocument(Document* document) { m_document = document; }
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QString desc() const { return m_description; }
    void setDesc(const QString& description) { m_description = description; }
    QString workId() const { return m_workId; }
    void setWorkId(const QString& id) { m_workId = id; }

    // This is the live list, not a copy: take a copy before a loop that may add or remove sets.
    const QListEx<FrameSet*>& frameSets() const { return m_frameSets; }
    void addFrameSet(FrameSet* set, int index);
    void removeFrameSet(FrameSet* set);
    FrameSet* getFrameSetAccordingName(const QString& name) const;
    // Nothing is reserved: the name stays free only until another set takes it, so use it before
    // asking for the next one.
    QString getFrameSetValidName(const QString& name) const;
    void destroyAllFramesUndefined();
    void adjustFrameSetsANest();
    bool areSetPartiallyDefined() const;
    bool areFrameSpecDefined() const;
    bool reevaluateFrameSets(eFrameReevaluate mode);

    // Replaces the whole earlier mapping and its change marks, so mappings don't add up or nest.
    RelayBaton setGroupMapping(const std::map<CDbGroupObject*, CDbGroupObject*>& mapping);
    const GroupMapping* getGroupMapping() const { return &m_mapping; }
    CDbGroupObject* getMappedGroup(CDbGroupObject* piece) const;
    void notifyGroupChanged(CDbGroupObject* piece);
    bool groupHasChanged(CDbGroupObject* piece) const;

    // A null document gives a null manager, so the result needs a test.
    static GestFrames* managerFramesDocument(Document* document);

    // Every set, in list order, copied as a new set of `target` or merged
    // into its set of the same name; `target` must be another manager.
    void CopyFrameSetsInManager(GestFrames* target, boost::function<bool(CDbGroupObject*)> filter, bool withValues,
                                EquivalenceSets& equivalences);
    void MergeFrameSetsInManager(GestFrames* target, boost::function<bool(CDbGroupObject*)> filter,
                                 bool withValues, EquivalenceSets& equivalences, bool rename);

    XJsonObject toJson() const;
    void fromJson(const XJsonObject& json, bool merge);

private:
    // Not owned; the destructor leaves it alone.
    Document* m_document = nullptr;
    // Owned. removeFrameSet gives a set up without deleting it.
    QListEx<FrameSet*> m_frameSets;
    QString m_workId;
    QString m_name;
    QString m_description;
    GroupMapping m_mapping;
};

} // namespace ZanSystem
