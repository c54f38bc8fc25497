#pragma once

#include "AbstractKey.h"

#include "Plugin.h"

#include <string>

namespace ZanSystem {

// Root object of a key module: makes the module's keys by id.
class KeyFactory : public Plugin
{
    Q_OBJECT
public:
    KeyFactory();
    ~KeyFactory() override;

    // Kept for the modules built against this interface; nothing calls it.
    virtual void reservedOperation() = 0;
    // A new key, or null when the module makes no key of that id.
    virtual AbstractKeyPtr createKey(const std::string& id, const std::string& group) = 0;
};

} // namespace ZanSystem
