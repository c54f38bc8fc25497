#pragma once

#include "Plugin.h"

#include <QMap>
#include <QStringList>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace ZanSystem {

class AbstractTool;

// Root object of a tool module: makes the module's tools by id.
class ToolFactory : public Plugin
{
    Q_OBJECT
public:
    ToolFactory();
    ~ToolFactory() override;

    // Kept for the modules built against this interface; nothing calls it.
    virtual void reservedOperation() = 0;
    // A new tool, or null when the module makes no tool of that id.
    virtual boost::shared_ptr<AbstractTool> createTool(const std::string& id) = 0;
    // The instruction lines of a tool of this module; empty when unknown.
    virtual QStringList instructions(const std::string& id) const;

protected:
    QMap<std::string, boost::function<QStringList()>> m_instructions;
};

} // namespace ZanSystem

