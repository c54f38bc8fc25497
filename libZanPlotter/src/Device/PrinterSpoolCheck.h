#pragma once

#include <QString>

namespace ZanSystem {
namespace Plot {

// What CUPS says of a print job. Qt's print engine hands the finished
// document to CUPS in QPainter::end() and drops the answer; libcups keeps
// the last answer per thread, so the thread that ended the painter can
// still read it. Both texts are empty when all went well.
class PrinterSpoolCheck
{
public:
    PrinterSpoolCheck() = delete;

    // Before painting: why the queue will not take a job, in CUPS's words.
    // Its request also makes this thread's last CUPS answer a fresh one.
    static QString refusal(const QString& printerName);
    // Right after QPainter::end() on this thread: CUPS's answer to the
    // submission when it was a failure.
    static QString submissionError(const QString& printerName);
};

} // namespace Plot
} // namespace ZanSystem
