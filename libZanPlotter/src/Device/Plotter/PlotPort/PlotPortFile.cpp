#include "PlotPortFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace ZanSystem {
namespace Plot {

namespace {

const QString kDefaultDirectory = QStringLiteral("plot_files");
const QString kUntitled = QStringLiteral("untitled");
const QString kPartSuffix = QStringLiteral(".part");
// Width of the number in front of a numbered file, "_" included.
constexpr int kNumberPrefixWidth = 4;
// Digits of the number read back from an existing file's name.
constexpr int kNumberDigitsRead = 3;
// Tries at a fresh hidden name when another writer took the one drawn.
constexpr int kPartNameTries = 16;

bool isUnsafeChar(QChar c)
{
    const ushort u = c.unicode();
    return u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || c.category() == QChar::Other_Format
        || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph;
}

// An existing file, or a link to one or to nothing.
bool pathTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Gives the finished program its name without replacing or following what
// may lie there (a link planted since the name was found free): false with
// EEXIST in `error` when the name is taken. No copy fallback, which would
// write through such a link.
bool moveToFreeName(const QString& from, const QString& to, int& error)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    error = errno;
    // File systems without that flag: a hard link is only ever made anew.
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP)
        return false;
    if (::link(source.constData(), target.constData()) != 0) {
        error = errno;
        return false;
    }
    ::unlink(source.constData());
    return true;
}

bool syncAndClose(QFile* file)
{
    bool ok = file->flush();
    if (ok && ::fsync(file->handle()) != 0)
        ok = false;
    file->close();
    return ok && file->error() == QFileDevice::NoError;
}

} // namespace

PlotPortFile::PlotPortFile(const QString& plotFilePath, const QString& directory, const QString& jobName,
                           const QString& extension)
    : m_directory(directory.isEmpty() ? kDefaultDirectory : directory),
      m_jobName(safeJobName(jobName)),
      m_extension(extension),
      m_plotFilePath(plotFilePath)
{
}

PlotPortFile::~PlotPortFile()
{
    close();
}

QString PlotPortFile::safeJobName(const QString& jobName)
{
    if (jobName.isEmpty())
        return kUntitled;
    static const QRegularExpression reserved(QStringLiteral("[/\\\\<>*?:\"|]"));
    QString name = jobName;
    name.replace(reserved, QStringLiteral("_"));
    // Every white space, not only the ASCII ones a regular expression's \s takes.
    for (QChar& c : name) {
        if (c.isSpace() || isUnsafeChar(c))
            c = QLatin1Char('_');
    }
    while (name.contains(QLatin1String("..")))
        name.replace(QLatin1String(".."), QLatin1String("_"));
    // Cut at a whole character once the encoded name grows too long.
    if (QFile::encodeName(name).size() > kMaxJobNameBytes) {
        QString cut;
        int bytes = 0;
        for (int i = 0; i < name.size(); ++i) {
            const int width = (name.at(i).isHighSurrogate() && i + 1 < name.size()) ? 2 : 1;
            const int more = QFile::encodeName(name.mid(i, width)).size();
            if (bytes + more > kMaxJobNameBytes)
                break;
            cut += name.mid(i, width);
            bytes += more;
            i += width - 1;
        }
        name = cut;
    }
    return name.isEmpty() ? kUntitled : name;
}

bool PlotPortFile::open()
{
    m_programCount = 0;
    return true;
}

bool PlotPortFile::beginProgram()
{
    if (m_saveFile || m_partFile) {
        m_lastErrorText = QStringLiteral("Program began already");
        return false;
    }
    return m_plotFilePath.isEmpty() ? beginNumberedFile() : beginChosenFile();
}

bool PlotPortFile::beginChosenFile()
{
    QString path = m_plotFilePath;
    if (m_programCount > 0) {
        const QFileInfo chosen(m_plotFilePath);
        const QString name = QStringLiteral("%1_%2.%3")
                                 .arg(chosen.completeBaseName())
                                 .arg(m_programCount + 1)
                                 .arg(chosen.suffix());
        path = QFileInfo(chosen.absoluteDir(), name).absoluteFilePath();
    }
    // The user chose to overwrite this file; it is replaced only once the
    // program was written whole.
    QSaveFile* file = new QSaveFile(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        delete file;
        m_lastErrorText = tr("Cannot open file :%1").arg(path);
        return false;
    }
    m_saveFile = file;
    return true;
}

QString PlotPortFile::numberedName(int number) const
{
    QString prefix = QString::asprintf("%d_", number);
    if (prefix.size() < kNumberPrefixWidth)
        prefix.prepend(QString(kNumberPrefixWidth - prefix.size(), QLatin1Char('0')));
    return prefix + m_jobName + QLatin1Char('.') + m_extension;
}

bool PlotPortFile::beginNumberedFile()
{
    QDir dir(m_directory);
    if (!dir.exists() && !QDir().mkpath(m_directory)) {
        m_lastErrorText = tr("Cannot create directory:") + m_directory;
        return false;
    }
    int highest = 0;
    const QFileInfoList files =
        dir.entryInfoList(QStringList(QStringLiteral("*.") + m_extension), QDir::Files);
    for (const QFileInfo& info : files)
        highest = std::max(highest, info.completeBaseName().left(kNumberDigitsRead).toInt());

    int number = highest + 1;
    while (number <= kMaxFileNumber && pathTaken(dir.filePath(numberedName(number))))
        ++number;
    if (number > kMaxFileNumber) {
        m_lastErrorText = tr("Cannot open file");
        return false;
    }
    // Written under a hidden name (never counted by the scan above) and
    // moved to its number once whole.
    const QString finalName = numberedName(number);
    for (int attempt = 0; attempt < kPartNameTries; ++attempt) {
        const QString partPath = dir.filePath(QLatin1Char('.') + finalName + QLatin1Char('.')
                                              + QString::number(QRandomGenerator::global()->generate(), 36)
                                              + kPartSuffix);
        QFile* file = new QFile(partPath);
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_partFile = file;
            m_number = number;
            return true;
        }
        const bool taken = pathTaken(partPath);
        delete file;
        if (!taken)
            break; // a real failure: trying other names would not help
    }
    m_lastErrorText = tr("Cannot open file");
    return false;
}

qint64 PlotPortFile::write(const char* data, qint64 offset, qint64 length)
{
    QFileDevice* file = m_saveFile ? static_cast<QFileDevice*>(m_saveFile) : m_partFile;
    if (!file) {
        m_lastErrorText = QStringLiteral("File not opened");
        return 0;
    }
    const qint64 written = file->write(data + offset, length);
    if (written != length)
        m_lastErrorText = file->errorString();
    return written;
}

bool PlotPortFile::commitNumberedFile()
{
    const QString partPath = m_partFile->fileName();
    if (!syncAndClose(m_partFile)) {
        m_lastErrorText = m_partFile->errorString();
        QFile::remove(partPath);
        return false;
    }
    // Never replaces a file: a number taken meanwhile moves the program on.
    const QDir dir(m_directory);
    for (int number = m_number; number <= kMaxFileNumber; ++number) {
        int error = 0;
        if (moveToFreeName(partPath, dir.filePath(numberedName(number)), error))
            return true;
        if (error != EEXIST)
            break;
    }
    QFile::remove(partPath);
    m_lastErrorText = tr("Cannot open file");
    return false;
}

bool PlotPortFile::finishProgram()
{
    bool ok = true;
    if (m_saveFile) {
        if (!m_saveFile->commit()) {
            m_lastErrorText = tr("Cannot save file :%1").arg(m_saveFile->fileName());
            ok = false;
        }
        delete m_saveFile;
        m_saveFile = nullptr;
    } else if (m_partFile) {
        ok = commitNumberedFile();
        delete m_partFile;
        m_partFile = nullptr;
    } else {
        return true;
    }
    ++m_programCount;
    return ok;
}

void PlotPortFile::endProgram()
{
    finishProgram();
}

void PlotPortFile::discardCurrent()
{
    if (m_saveFile) {
        m_saveFile->cancelWriting();
        m_saveFile->commit(); // only drops the temporary file
        delete m_saveFile;
        m_saveFile = nullptr;
    } else if (m_partFile) {
        const QString partPath = m_partFile->fileName();
        m_partFile->close();
        QFile::remove(partPath);
        delete m_partFile;
        m_partFile = nullptr;
    } else {
        return;
    }
    ++m_programCount;
}

void PlotPortFile::abortProgram()
{
    discardCurrent();
}

void PlotPortFile::close()
{
    // A program still open here was never finished: it is not kept.
    discardCurrent();
    m_programCount = 0;
}

QString PlotPortFile::lastError()
{
    return m_lastErrorText;
}

} // namespace Plot
} // namespace ZanSystem
