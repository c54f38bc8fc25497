/*
 * Takes the process's memory and processor figures from /proc, the C library's allocator and the
 * process clock.
 */
#include "BenchMemory.h"

#include <QByteArray>
#include <QFile>

#include <malloc.h>

#include <ctime>

namespace ZanBench {

double statusMB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // "VmRSS:   2048 kB" loses the field name and padding, leaving 2048, which gives 2.0. An
    // unknown field gives 0.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0; // kB
    return 0;
}

double heapMB()
{
    const struct mallinfo2 m = mallinfo2();
    // Large blocks that malloc maps directly are counted in hblkhd, not in uordblks.
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

void resetPeakRss()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

void trimHeap()
{
    malloc_trim(0);
}

double processCpuSeconds()
{
    struct timespec t = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace ZanBench
