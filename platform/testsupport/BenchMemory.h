#pragma once

// Memory and processor figures of the benchmark process.
namespace ZanBench {

// A line "VmHWM:" or "VmRSS:" of /proc/self/status, in MB.
double statusMB(const char* field);
// Heap in use, in MB.
double heapMB();
// Starts a new peak: the kernel sets the high-water mark to the present size.
void resetPeakRss();
// Hands free heap pages back, so that the next peak starts from what is in use.
void trimHeap();
// Processor time of the whole process so far, in seconds: unlike wall-clock
// time, not blurred by the other work of a loaded machine.
double processCpuSeconds();

} // namespace ZanBench
