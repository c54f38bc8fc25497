#pragma once

#include <QString>

class QIODevice;

namespace ZanSystem {

// Where a started program reads the password its starter hands over: the
// process's standard input unless a test sets another device.
namespace PasswordInput {

// The text up to the first line feed (no line feed, no carriage return
// before it) as UTF-8; at the end of the input what was read so far.
QString readLine();
// Null restores standard input; the caller keeps ownership.
void setDevice(QIODevice* device);

} // namespace PasswordInput
} // namespace ZanSystem
