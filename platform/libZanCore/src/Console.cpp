/*
 * Reads a line as UTF-8, by its length, and passes it to print().
 */
#include "Console.h"

namespace ZanSystem {

void Console::printLine(const std::string& line)
{
    print(QString::fromUtf8(line.data(), int(line.size())), true);
}

} // namespace ZanSystem
