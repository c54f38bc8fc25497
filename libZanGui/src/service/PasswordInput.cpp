#include "PasswordInput.h"

#include <QFile>

#include <cstdio>

namespace ZanSystem {
namespace PasswordInput {

namespace {
QIODevice* s_device = nullptr;
constexpr qint64 kMaxLine = 4096; // bytes: far beyond any password
} // namespace

void setDevice(QIODevice* device)
{
    s_device = device;
}

QString readLine()
{
    QFile standardInput;
    QIODevice* device = s_device;
    if (!device) {
        if (!standardInput.open(stdin, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            return QString();
        device = &standardInput;
    }
    QByteArray line;
    char c = 0;
    // A file on standard input blocks in getChar until a byte or the end comes.
    while (line.size() < kMaxLine && device->getChar(&c)) {
        if (c == '\n')
            break;
        line.append(c);
    }
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

} // namespace PasswordInput
} // namespace ZanSystem
