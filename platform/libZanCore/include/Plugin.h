#pragma once

#include <QObject>

namespace ZanSystem {

// Base of every object a plug-in hands to the core.
class Plugin : public QObject
{
    Q_OBJECT
public:
    explicit Plugin(QObject* parent = nullptr) : QObject(parent) {}
    ~Plugin() override = default;
};

} // namespace ZanSystem
