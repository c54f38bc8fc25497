#pragma once

// Memory figures of the benchmark process, from /proc/self/status and malloc.
namespace ZanBench {

// A line "VmHWM:" or "VmRSS:" of /proc/self/status, in MB.
double statusMB(const char* field);
// Heap in use, in MB.
double heapMB();
// Starts a new peak: the kernel sets the high-water mark to the present size.
void resetPeakRss();
// Hands free heap pages back, so that the next peak starts from what is in use.
void trimHeap();

} // namespace ZanBench
