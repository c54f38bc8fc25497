#pragma once

#include <boost/shared_ptr.hpp>

#include <QMetaType>

namespace ZanSystem {

class GradationData;
class GestFrames;
class t_Plan;

// Changes of a document's state that its windows pass on.
enum DocumentStateChange {
    DocumentSelectionChanged = 0,
    DocumentViewChanged = 1,
    DocumentContentChanged = 2,
    DocumentModifiedChanged = 3
};

// A pattern document as the grading frames see it: its size range, its
// frames manager and its pieces, each null when the document has none.
// The suite's programs derive their own documents from it.
class Document
{
public:
    virtual ~Document() = default;

    virtual const GradationData* gradationData() const { return nullptr; }
    virtual GestFrames* framesManager() const { return nullptr; }
    virtual t_Plan* plan() const { return nullptr; }
};

typedef boost::shared_ptr<Document> DocumentPtr;

} // namespace ZanSystem

Q_DECLARE_METATYPE(ZanSystem::DocumentPtr)
Q_DECLARE_METATYPE(ZanSystem::DocumentStateChange)
