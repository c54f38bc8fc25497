#pragma once

#include "Device/Plotter/PlotPort/PlotPort.h"

#include <QByteArray>
#include <QString>

#include <algorithm>

namespace HalvernTest {

constexpr int kDeviceBlock = 1024; // bytes the plotter device writes at a time

// What the plotter device did with one program, and how the port answered.
struct Sent
{
    bool begun = false;
    bool written = false;
    bool finished = false;
    QString error;
};

// Drives a port through one program as the plotter device does.
inline Sent sendLikeDevice(ZanSystem::Plot::PlotPort& port, const QByteArray& data)
{
    Sent sent;
    sent.begun = port.beginProgram();
    if (!sent.begun) {
        sent.error = port.lastError();
        return sent;
    }
    int offset = 0;
    sent.written = true;
    while (offset < data.size()) {
        const int start = offset;
        const int block = port.calcBlockSize(data.constData(), offset, data.size() - offset, kDeviceBlock);
        if (block <= 0 || port.write(data.constData(), start, block) != block) {
            sent.written = false;
            break;
        }
        offset += block;
    }
    if (!sent.written) {
        sent.error = port.lastError();
        port.abortProgram();
        return sent;
    }
    sent.finished = port.finishProgram();
    if (!sent.finished)
        sent.error = port.lastError();
    return sent;
}

// Bytes of every value, zeros included.
inline QByteArray patternBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) % 256);
    return bytes;
}

} // namespace HalvernTest
