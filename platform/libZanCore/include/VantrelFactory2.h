#pragma once

#include "Plugin.h"

namespace ZanSystem {

class Vantrel2;

// What the plot plug-in's entry points return.
class VantrelFactory2 : public Plugin
{
    Q_OBJECT
public:
    explicit VantrelFactory2(QObject* parent = nullptr) : Plugin(parent) {}
    ~VantrelFactory2() override = default;
    virtual Vantrel2* createManager() = 0;
};

// Signature of the entry points plotterplugin, cutplugin, markerplugin, patternplugin.
typedef VantrelFactory2* (*VantrelPluginEntry)();

} // namespace ZanSystem
