#pragma once

#include <QIcon>
#include <QString>

namespace ZanSystem {
namespace Plot {

// Icon of a device in the device list and the wizard's lists, by its kind
// and type; a shared plotter whose text holds "120" is a cutter. Null for
// a remote device of an unknown type (its icon stays as it is).
QIcon deviceIcon(int kind, int type, const QString& text, bool isDefault);

} // namespace Plot
} // namespace ZanSystem
