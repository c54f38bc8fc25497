#pragma once

#include "PlotPort.h"

#include <QCoreApplication>
#include <QString>

class QFile;
class QSaveFile;

namespace ZanSystem {
namespace Plot {

// Writes each program of a job into a file. With a chosen file the first
// program goes to it and the later ones beside it ("name_2.ext", ...);
// without one each program gets the next free number in the directory
// ("007_jobname.plt"). A program becomes visible under its final name only
// once it was written whole: until then it lives in a hidden file beside
// it, which a cut-short program leaves behind to no one.
class PlotPortFile : public PlotPort
{
    Q_DECLARE_TR_FUNCTIONS(PlotPortFile)
public:
    static constexpr int kMaxFileNumber = 100000;
    // Longest job name in a file name, in bytes of the file system's encoding.
    static constexpr int kMaxJobNameBytes = 200;

    PlotPortFile(const QString& plotFilePath, const QString& directory, const QString& jobName,
                 const QString& extension);
    ~PlotPortFile() override;

    bool open() override;
    bool beginProgram() override;
    void endProgram() override;
    qint64 write(const char* data, qint64 offset, qint64 length) override;
    void close() override;
    QString lastError() override;
    bool finishProgram() override;
    void abortProgram() override;

    const QString& directory() const { return m_directory; }
    const QString& jobName() const { return m_jobName; }

    // A job name from outside as one safe file name: no separators, no
    // "..", no blanks or control characters, bounded length.
    static QString safeJobName(const QString& jobName);

private:
    bool beginChosenFile();
    bool beginNumberedFile();
    bool commitNumberedFile();
    void discardCurrent();
    QString numberedName(int number) const;

    QString m_lastErrorText;
    QString m_directory;
    QString m_jobName;
    QString m_extension;
    QString m_plotFilePath;
    QSaveFile* m_saveFile = nullptr; // chosen-file mode
    QFile* m_partFile = nullptr;     // numbered mode: the hidden file being written
    int m_number = 0;                // numbered mode: the number the part file is meant for
    int m_programCount = 0;
};

} // namespace Plot
} // namespace ZanSystem
