/*
 * Loads a Qt plug-in and unloads it when the loader goes, unless release() was called, which keeps
 * its code in memory for objects that outlive the loader.
 */
#include "Plugin.h"

#include <QPluginLoader>

namespace ZanSystem {

Plugin::Loader::Loader(const QString& path)
    : m_loader(new QPluginLoader(path))
{
}

Plugin::Loader::~Loader()
{
    if (!m_released && m_loader->isLoaded())
        m_loader->unload();
}

QObject* Plugin::Loader::load()
{
    // QPluginLoader leaves the name empty when it finds no such file.
    if (m_loader->fileName().isEmpty())
        return nullptr;
    return m_loader->instance();
}

void Plugin::Loader::release()
{
    m_released = true;
}

} // namespace ZanSystem
