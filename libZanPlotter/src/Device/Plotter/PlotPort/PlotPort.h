#pragma once

#include <QString>
#include <QtGlobal>

namespace ZanSystem {
namespace Plot {

// The channel through which the plotter device sends a job's programs to a
// plotter: one object per job, used by the job's queue thread only.
//
// The device calls open() once; for each program beginProgram(), then
// calcBlockSize() and write() block by block, then finishProgram() (or
// abortProgram() when the program was cut short), both of which end in
// endProgram() unless a port does more; close()
// at the end, and once more before deleting the port. close() must be
// harmless when repeated, after a failed open() and without any program.
// A port keeps the text of its last failure for lastError().
class PlotPort
{
public:
    virtual ~PlotPort() = default;

    virtual bool open() = 0;
    virtual bool beginProgram() = 0;
    virtual void endProgram() = 0;
    // Writes `length` bytes starting `offset` bytes into `data`; answers the
    // count taken, which differs from `length` on failure.
    virtual qint64 write(const char* data, qint64 offset, qint64 length) = 0;
    virtual qint64 read(char* buffer, qint64 maxLength);
    virtual void close() = 0;
    virtual QString lastError() = 0;
    virtual qint64 bytesAvailable();
    // Bytes of the next block at `offset` (which a port may move forward);
    // the base answers min(remaining, maxBlock) and leaves `offset` alone.
    virtual int calcBlockSize(const char* data, int& offset, int remaining, int maxBlock);

    // Ends a program that was sent whole and answers whether it reached its
    // destination whole (a file that could not be completed answers false,
    // with lastError() set). The base calls endProgram() and answers true.
    virtual bool finishProgram();
    // Ends a program that was cut short (cancel, failed write). A port that
    // can take back what it received does so; the base calls endProgram().
    virtual void abortProgram();

protected:
    PlotPort() = default;
    PlotPort(const PlotPort&) = delete;
    PlotPort& operator=(const PlotPort&) = delete;
};

} // namespace Plot
} // namespace ZanSystem
