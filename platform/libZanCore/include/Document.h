#pragma once

#include <boost/shared_ptr.hpp>

#include <QByteArray>
#include <QMetaType>
#include <QString>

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

    // The whole content of a document file; empty when it cannot be read.
    static QByteArray getFileContent(const QString& path);
};

typedef boost::shared_ptr<Document> DocumentPtr;

} // namespace ZanSystem

Q_DECLARE_METATYPE(ZanSystem::DocumentPtr)
Q_DECLARE_METATYPE(ZanSystem::DocumentStateChange)
