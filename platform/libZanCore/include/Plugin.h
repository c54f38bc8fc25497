#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QPluginLoader;

namespace ZanSystem {

// Base of every object a plug-in hands to the core.
class Plugin : public QObject
{
    Q_OBJECT
public:
    explicit Plugin(QObject* parent = nullptr) : QObject(parent) {}
    ~Plugin() override = default;

    class Loader;
};

// Loads one module by path. A released module stays loaded, with its root
// object, for the rest of the process; one not released is unloaded when
// the loader goes, unless others still hold it.
class Plugin::Loader
{
public:
    explicit Loader(const QString& path);
    ~Loader();
    Loader(const Loader&) = delete;
    Loader& operator=(const Loader&) = delete;

    // The module's root object, or null.
    QObject* load();
    void release();

private:
    std::unique_ptr<QPluginLoader> m_loader;
    bool m_released = false;
};

} // namespace ZanSystem
