/*
 * Checks the file port, which stores each plotter program in a file of its own: how files are
 * named and numbered, what aborted or misordered calls leave behind, and that links in the folder
 * are not written through. The tests drive a port through open, begin, write, finish and close,
 * then compare the folder's whole listing and the files' bytes. The program also defines
 * renameat2, link and rename itself, so moves made in this process pass through them first. A test
 * sets the two plant variables to have a symbolic link appear at the target name just before such
 * a move.
 */
#include "Device/Plotter/PlotPort/PlotPortFile.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

using namespace ZanSystem::Plot;

namespace {

// Armed by a test: the next move of a file to this name first finds a link
// planted there, as another process could plant it after the name was found
// free and before the move.
QByteArray s_plantAt;
// Where the planted link points; it is read only while s_plantAt is not empty.
QByteArray s_plantTarget;

// Called by the three wrappers below with the destination of each move, before the real call runs.
void plantIfArmed(const char* path)
{
    // The names are compared byte for byte, so the armed path must be spelled exactly as the port
    // passes it.
    if (s_plantAt.isEmpty() || s_plantAt != path)
        return;
    // The name is copied because the variable is emptied before the link is made. Emptying it
    // makes the trap fire once, so a retry under another name goes through, and it tells the test
    // that the armed name was reached.
    const QByteArray at = s_plantAt;
    s_plantAt.clear();
    ::symlink(s_plantTarget.constData(), at.constData());
}

} // namespace

// Every move of the test's files goes through one of these.
extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags)
{
    plantIfArmed(to);
    using Call = int (*)(int, const char*, int, const char*, unsigned int);
    // RTLD_NEXT finds the definition that follows this one in the search order. Calling renameat2
    // by name here would call this function again without end.
    static const Call next = reinterpret_cast<Call>(::dlsym(RTLD_NEXT, "renameat2"));
    return next(fromDir, from, toDir, to, flags);
}

extern "C" int link(const char* from, const char* to)
{
    // The link is planted first, so the real call meets a name that is already taken. link()
    // refuses such a name, even when the symbolic link there points to nothing.
    plantIfArmed(to);
    using Call = int (*)(const char*, const char*);
    static const Call next = reinterpret_cast<Call>(::dlsym(RTLD_NEXT, "link"));
    return next(from, to);
}

extern "C" int rename(const char* from, const char* to)
{
    // Unlike link(), a plain rename() would replace the planted link and report success, which the
    // last test would notice.
    plantIfArmed(to);
    using Call = int (*)(const char*, const char*);
    static const Call next = reinterpret_cast<Call>(::dlsym(RTLD_NEXT, "rename"));
    return next(from, to);
}

namespace {

QStringList filesIn(const QString& dir)
{
    // Hidden and System matter: without them a leftover dot file or a link whose target is missing
    // would not be listed, and the comparisons of whole folders would pass too easily.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QByteArray bytesOf(const QString& path)
{
    // A file that is missing or cannot be read gives an empty array, so expected contents in these
    // tests are never empty.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void touch(const QString& path)
{
    // ASSERT_TRUE leaves only this helper, not the test that called it. The bytes "old" let a test
    // tell later whether the file was replaced.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
}

// Sends one whole program and stops at the first step that fails. After a short write it neither
// finishes nor aborts, so the program is left to the caller.
bool sendProgram(PlotPort& port, const QByteArray& data)
{
    if (!port.beginProgram())
        return false;
    if (port.write(data.constData(), 0, data.size()) != data.size())
        return false;
    return port.finishProgram();
}

} // namespace

TEST(PlotPortFile, JobNamesBecomeSafeFileNames)
{
    struct Case { QString name; QString safe; };
    // Two dots together become one underscore, and so does each forbidden character:
    // "../../etc/passwd" starts with four underscores, and "a...b" keeps its third dot. The "bell"
    // literal is split because \x would otherwise take the letters "de" as further hex digits.
    const Case cases[] = {
        {QString(), QStringLiteral("untitled")},
        {QStringLiteral("a b:c/d"), QStringLiteral("a_b_c_d")},
        {QStringLiteral("tab\there \"q\" <x>|*?\\"), QStringLiteral("tab_here__q___x_____")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("____etc_passwd")},
        {QStringLiteral(".."), QStringLiteral("_")},
        {QStringLiteral("a...b"), QStringLiteral("a_.b")},
        {QStringLiteral("bell\x07" "del\x7f" "nl\n"), QStringLiteral("bell_del_nl_")},
        {QStringLiteral("Größe 38"), QStringLiteral("Größe_38")},
        // Every white space, not only ASCII's.
        {QString::fromUtf8("no\u00A0break en\u2002thin\u2009hair\u200A"
                           "ideo\u3000ogham\u1680narrow\u202Fmath\u205Fnel\u0085vt\vff\f"),
         QStringLiteral("no_break_en_thin_hair_ideo_ogham_narrow_math_nel_vt_ff_")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlotPortFile::safeJobName(c.name), c.safe) << c.name.toStdString();

    // The limit counts encoded bytes, not characters: this name takes 1500 bytes in UTF-8. The cut
    // must still be a prefix of the name, so it may not fall inside a character.
    const QString longName(500, QChar(0x4e00)); // three bytes each in UTF-8
    const QString cut = PlotPortFile::safeJobName(longName);
    EXPECT_LE(QFile::encodeName(cut).size(), PlotPortFile::kMaxJobNameBytes);
    EXPECT_GT(cut.size(), 0);
    EXPECT_TRUE(longName.startsWith(cut));

    // An empty folder argument selects the default folder.
    EXPECT_EQ(PlotPortFile(QString(), QString(), QString(), QStringLiteral("plt")).directory(),
              QStringLiteral("plot_files"));
}

TEST(PlotPortFile, NumberedFilesFollowTheHighestNumber)
{
    QTemporaryDir dir;
    struct Case { QStringList present; QStringList written; };
    // In the second case 12 is the highest number, so 013 follows and the gap after 007 stays
    // open. In the third, "0x1" is no number and the .std file has another suffix, so counting
    // starts at 001. In the last, 1234 reads as 123, which leaves 124 the highest.
    const Case cases[] = {
        {{}, {QStringLiteral("001_sleeve_pattern.plt"), QStringLiteral("002_sleeve_pattern.plt")}},
        {{QStringLiteral("007_a.plt"), QStringLiteral("012_b.plt"), QStringLiteral("notes.plt")},
         {QStringLiteral("013_sleeve_pattern.plt"), QStringLiteral("014_sleeve_pattern.plt")}},
        {{QStringLiteral("abc.plt"), QStringLiteral("0x1.plt"), QStringLiteral("099_x.std")},
         {QStringLiteral("001_sleeve_pattern.plt"), QStringLiteral("002_sleeve_pattern.plt")}},
        // Only three digits are read back; the name in use is skipped.
        {{QStringLiteral("1234_x.plt"), QStringLiteral("124_sleeve_pattern.plt")},
         {QStringLiteral("125_sleeve_pattern.plt"), QStringLiteral("126_sleeve_pattern.plt")}},
    };
    int round = 0;
    for (const Case& c : cases) {
        const QString folder = dir.filePath(QString::number(round++));
        QDir().mkpath(folder);
        for (const QString& name : c.present)
            touch(folder + QLatin1Char('/') + name);
        PlotPortFile port(QString(), folder, QStringLiteral("sleeve pattern"), QStringLiteral("plt"));
        ASSERT_TRUE(port.open());
        EXPECT_TRUE(sendProgram(port, "PU0,0;"));
        EXPECT_TRUE(sendProgram(port, "PD1,1;"));
        port.close();
        QStringList expected = c.present + c.written;
        // The listing comes back sorted by name, so the expected names are sorted too. Comparing
        // the whole folder also catches temporary files left behind.
        expected.sort();
        EXPECT_EQ(filesIn(folder), expected) << round;
        EXPECT_EQ(bytesOf(folder + QLatin1Char('/') + c.written.at(0)), QByteArray("PU0,0;"));
        EXPECT_EQ(bytesOf(folder + QLatin1Char('/') + c.written.at(1)), QByteArray("PD1,1;"));
    }

    // The default folder is made, relative to the working folder, on the first program.
    const QString cwd = QDir::currentPath();
    // The working folder belongs to the whole process, so it is put back below. The port's block
    // ends before that, because its relative folder depends on it.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    {
        PlotPortFile port(QString(), QString(), QString(), QStringLiteral("std"));
        port.open();
        EXPECT_TRUE(sendProgram(port, "x"));
    }
    QDir::setCurrent(cwd);
    EXPECT_EQ(filesIn(dir.filePath(QStringLiteral("plot_files"))), QStringList{QStringLiteral("001_untitled.std")});
}

TEST(PlotPortFile, ChosenFileAndItsNumberedCompanions)
{
    QTemporaryDir dir;
    struct Case { QString chosen; QStringList written; };
    // Companions put _2, _3 between the base name and the suffix. With no suffix the dot remains,
    // hence "out_2.".
    const Case cases[] = {
        {QStringLiteral("job.plt"), {QStringLiteral("job.plt"), QStringLiteral("job_2.plt"), QStringLiteral("job_3.plt")}},
        {QStringLiteral("out"), {QStringLiteral("out"), QStringLiteral("out_2."), QStringLiteral("out_3.")}},
    };
    for (const Case& c : cases) {
        const QString chosen = dir.filePath(c.chosen);
        touch(chosen); // chosen in the dialog: replaced
        // The written names come from the chosen path; the job name given here appears in none of
        // them.
        PlotPortFile port(chosen, QStringLiteral("unused"), QStringLiteral("ignored"), QStringLiteral("plt"));
        ASSERT_TRUE(port.open());
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(sendProgram(port, QByteArray::number(i)));
        port.close();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(bytesOf(dir.filePath(c.written.at(i))), QByteArray::number(i)) << c.written.at(i).toStdString();
        // A new open starts over at the chosen file.
        ASSERT_TRUE(port.open());
        EXPECT_TRUE(sendProgram(port, "again"));
        port.close();
        EXPECT_EQ(bytesOf(chosen), QByteArray("again"));
    }
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("unused"))).exists());

    PlotPortFile missing(dir.filePath(QStringLiteral("no/such/dir/x.plt")), QString(), QString(), QStringLiteral("plt"));
    // The result of open() is not checked, as the missing folder is expected to show only when a
    // program begins.
    missing.open();
    EXPECT_FALSE(missing.beginProgram());
    EXPECT_EQ(missing.lastError(), QStringLiteral("Cannot open file :%1").arg(dir.filePath(QStringLiteral("no/such/dir/x.plt"))));
}

// Runs in both naming modes: one whole program, one aborted, one cut off by close(). Only the
// first may leave a file.
TEST(PlotPortFile, CutShortProgramsLeaveNothingBehind)
{
    QTemporaryDir dir;
    for (const bool chosenMode : {false, true}) {
        SCOPED_TRACE(chosenMode ? "chosen file" : "numbered");
        const QString folder = dir.filePath(chosenMode ? QStringLiteral("chosen") : QStringLiteral("numbered"));
        QDir().mkpath(folder);
        const QString chosen = chosenMode ? folder + QStringLiteral("/mine.plt") : QString();
        if (chosenMode)
            touch(chosen);
        PlotPortFile port(chosen, folder, QStringLiteral("job"), QStringLiteral("plt"));
        port.open();
        EXPECT_TRUE(sendProgram(port, "whole"));
        ASSERT_TRUE(port.beginProgram());
        EXPECT_EQ(port.write("half", 0, 4), 4);
        port.abortProgram();
        // Nor does closing keep a program that was not finished.
        ASSERT_TRUE(port.beginProgram());
        EXPECT_EQ(port.write("third", 0, 5), 5);
        port.close();
        // A second close() must change nothing.
        port.close();
        const QStringList expected = chosenMode ? QStringList{QStringLiteral("mine.plt")}
                                                : QStringList{QStringLiteral("001_job.plt")};
        // A kept fragment would show up as 002_job.plt or mine_2.plt, or as a temporary file.
        EXPECT_EQ(filesIn(folder), expected);
        EXPECT_EQ(bytesOf(folder + QLatin1Char('/') + expected.first()), QByteArray("whole"));
    }
}

TEST(PlotPortFile, CallsOutOfOrderAndFailures)
{
    QTemporaryDir dir;
    PlotPortFile port(QString(), dir.path(), QStringLiteral("j"), QStringLiteral("plt"));
    port.close(); // before open, and without any program
    ASSERT_TRUE(port.open());
    EXPECT_EQ(port.write("x", 0, 1), 0);
    EXPECT_EQ(port.lastError(), QStringLiteral("File not opened"));
    ASSERT_TRUE(port.beginProgram());
    // The refused second begin must not disturb the program already open: the write that follows
    // still lands in it.
    EXPECT_FALSE(port.beginProgram());
    EXPECT_EQ(port.lastError(), QStringLiteral("Program began already"));
    // Offset 2 and length 3 of "abcdef" select "cde", which the file must hold after endProgram().
    EXPECT_EQ(port.write("abcdef", 2, 3), 3);
    port.endProgram();
    EXPECT_EQ(port.write("x", 0, 1), 0);
    EXPECT_EQ(bytesOf(dir.filePath(QStringLiteral("001_j.plt"))), QByteArray("cde"));
    int offset = 5;
    // The block is the smaller of the last two arguments, and the offset passed by reference stays
    // at 5.
    EXPECT_EQ(port.calcBlockSize("", offset, 3000, 1024), 1024);
    EXPECT_EQ(port.calcBlockSize("", offset, 10, 1024), 10);
    EXPECT_EQ(offset, 5);

    // A file in the way of the folder.
    touch(dir.filePath(QStringLiteral("blocked")));
    // "blocked" is a plain file, so no folder can be made beneath it, whatever rights the test
    // runs with.
    PlotPortFile blocked(QString(), dir.filePath(QStringLiteral("blocked/sub")), QStringLiteral("j"), QStringLiteral("plt"));
    blocked.open();
    EXPECT_FALSE(blocked.beginProgram());
    EXPECT_EQ(blocked.lastError(), QStringLiteral("Cannot create directory:") + dir.filePath(QStringLiteral("blocked/sub")));

    // A folder where nothing can be made: the search gives up at once.
    PlotPortFile refused(QString(), QStringLiteral("/proc"), QStringLiteral("j"), QStringLiteral("plt"));
    refused.open();
    EXPECT_FALSE(refused.beginProgram());
    EXPECT_EQ(refused.lastError(), QStringLiteral("Cannot open file"));
}

TEST(PlotPortFile, NeverWritesThroughALinkOrOverAFile)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("out"));
    const QString outside = dir.filePath(QStringLiteral("outside.txt"));
    QDir().mkpath(folder);
    touch(outside);
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/001_job.plt")));
    // This link's target does not exist. A check that follows links would take 002 for free, and
    // opening that name for writing would create the target. Both links must count as taken, so
    // the program lands in 003.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere")), folder + QStringLiteral("/002_job.plt")));
    PlotPortFile port(QString(), folder, QStringLiteral("job"), QStringLiteral("plt"));
    port.open();
    EXPECT_TRUE(sendProgram(port, "new"));
    port.close();
    EXPECT_EQ(bytesOf(outside), QByteArray("old"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("nowhere"))));
    EXPECT_EQ(bytesOf(folder + QStringLiteral("/003_job.plt")), QByteArray("new"));
}

TEST(PlotPortFile, ALinkPlantedBeforeTheCommitIsNeitherFollowedNorReplaced)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("out"));
    const QString nowhere = dir.filePath(QStringLiteral("nowhere"));
    QDir().mkpath(folder);
    PlotPortFile port(QString(), folder, QStringLiteral("job"), QStringLiteral("plt"));
    port.open();
    ASSERT_TRUE(port.beginProgram());
    ASSERT_EQ(port.write("new", 0, 3), 3);
    // Armed only after the program has begun, so nothing occupies 001 until the port moves its
    // finished file there.
    s_plantAt = QFile::encodeName(folder + QStringLiteral("/001_job.plt"));
    s_plantTarget = QFile::encodeName(nowhere);
    // Finding 001 taken at the move is no failure: the port is expected to go on to 002.
    EXPECT_TRUE(port.finishProgram()) << port.lastError().toStdString();
    port.close();
    EXPECT_TRUE(s_plantAt.isEmpty()); // the commit did reach the planted name
    // Disarms the trap even if the move never reached the name, so that it cannot fire in a later
    // test.
    s_plantAt.clear();
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    // The link itself must survive with its target unchanged, which shows it was not replaced.
    EXPECT_EQ(QFileInfo(folder + QStringLiteral("/001_job.plt")).symLinkTarget(), nowhere);
    EXPECT_EQ(bytesOf(folder + QStringLiteral("/002_job.plt")), QByteArray("new"));
    EXPECT_EQ(filesIn(folder), (QStringList{QStringLiteral("001_job.plt"), QStringLiteral("002_job.plt")}));
}
