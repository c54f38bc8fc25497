/*
 * Finds the callable stored for a tool id and runs it at each request; an unknown id gives an
 * empty list.
 */
#include "ToolFactory.h"

namespace ZanSystem {

ToolFactory::ToolFactory() = default;

ToolFactory::~ToolFactory() = default;

QStringList ToolFactory::instructions(const std::string& id) const
{
    const boost::function<QStringList()> lines = m_instructions.value(id);
    return lines ? lines() : QStringList();
}

} // namespace ZanSystem
