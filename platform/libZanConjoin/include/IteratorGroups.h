#pragma once

namespace ZanSystem {

// The pattern database's walk over the pieces of a document; each document
// library registers its own kind before it loads a document.
class AbstrIteratorGroup
{
public:
    typedef AbstrIteratorGroup* (*Factory)();

    virtual ~AbstrIteratorGroup() = default;
    // Which document library's pieces this walk reads.
    virtual const char* kind() const = 0;

    static void registerImplementation(Factory factory);
    // A new walk of the registered kind (the caller owns it); null before any.
    static AbstrIteratorGroup* create();
    static Factory registeredImplementation();
};

} // namespace ZanSystem
