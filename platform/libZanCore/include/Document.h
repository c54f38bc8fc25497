#pragma once

#include <boost/shared_ptr.hpp>

#include <QMetaType>

namespace ZanSystem {

// Changes of a document's state that its windows pass on.
enum DocumentStateChange {
    DocumentSelectionChanged = 0,
    DocumentViewChanged = 1,
    DocumentContentChanged = 2,
    DocumentModifiedChanged = 3
};

// A document of one of the suite's programs; the programs derive their own.
class Document
{
public:
    virtual ~Document();
};

typedef boost::shared_ptr<Document> DocumentPtr;

} // namespace ZanSystem

Q_DECLARE_METATYPE(ZanSystem::DocumentPtr)
Q_DECLARE_METATYPE(ZanSystem::DocumentStateChange)
