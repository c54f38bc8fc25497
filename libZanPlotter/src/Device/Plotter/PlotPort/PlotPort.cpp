/*
 * Defaults for a port that only sends: nothing to read, blocks cut by size alone, and both ways of
 * ending a program lead to endProgram().
 */
#include "PlotPort.h"

#include <algorithm>

namespace ZanSystem {
namespace Plot {

qint64 PlotPort::read(char* buffer, qint64 maxLength)
{
    Q_UNUSED(buffer);
    Q_UNUSED(maxLength);
    return 0;
}

qint64 PlotPort::bytesAvailable()
{
    return 0;
}

int PlotPort::calcBlockSize(const char* data, int& offset, int remaining, int maxBlock)
{
    Q_UNUSED(data);
    Q_UNUSED(offset);
    return std::min(remaining, maxBlock);
}

bool PlotPort::finishProgram()
{
    endProgram();
    return true;
}

void PlotPort::abortProgram()
{
    endProgram();
}

} // namespace Plot
} // namespace ZanSystem
