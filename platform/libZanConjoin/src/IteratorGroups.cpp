/*
 * Holds one process-wide iterator factory and one sewing creator, which must be registered before
 * create() or creator() can return anything but null.
 */
#include "IteratorGroups.h"
#include "Sewing.h"

#include <atomic>

namespace ZanSystem {

namespace {

std::atomic<AbstrIteratorGroup::Factory> s_factory{nullptr};
std::atomic<const SewingCreator*> s_creator{nullptr};

} // namespace

const SewingCreator creatorSewingStandard("standard");

void AbstrIteratorGroup::registerImplementation(Factory factory)
{
    s_factory = factory;
}

AbstrIteratorGroup* AbstrIteratorGroup::create()
{
    // Read once, so the null check and the call use the same value even if another thread
    // registers meanwhile.
    const Factory factory = s_factory;
    return factory ? factory() : nullptr;
}

AbstrIteratorGroup::Factory AbstrIteratorGroup::registeredImplementation()
{
    return s_factory;
}

void Sewing::setCreator(const SewingCreator* creator)
{
    s_creator = creator;
}

const SewingCreator* Sewing::creator()
{
    return s_creator;
}

} // namespace ZanSystem
