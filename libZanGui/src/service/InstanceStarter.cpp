#include "InstanceStarter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ZanSystem {
namespace InstanceStarter {

namespace {
QString s_program;

bool writeAll(int fd, const QByteArray& data)
{
    qint64 done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Closes every descriptor from `first` up to `last`; async-signal-safe.
void closeRange(int first, int last)
{
    if (first > last)
        return;
#ifdef SYS_close_range
    if (::syscall(SYS_close_range, unsigned(first), unsigned(last), 0u) == 0)
        return;
#endif
    for (int fd = first; fd <= last; ++fd)
        ::close(fd);
}

void reportAndExit(int statusFd)
{
    const int code = errno;
    ssize_t ignored = ::write(statusFd, &code, sizeof code);
    (void)ignored;
    ::_exit(127);
}
} // namespace

QString program()
{
    return s_program.isEmpty() ? QDir::fromNativeSeparators(QCoreApplication::applicationFilePath()) : s_program;
}

void setProgram(const QString& path)
{
    s_program = path;
}

bool start(const QString& programPath, const QStringList& args, const QByteArray& input, QString& error)
{
    // Everything the child needs is made before fork: it only calls
    // async-signal-safe functions afterwards.
    std::vector<QByteArray> storage;
    storage.push_back(QFile::encodeName(programPath));
    for (const QString& arg : args)
        storage.push_back(arg.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    int input_pipe[2];
    int status_pipe[2];
    if (::pipe2(input_pipe, O_CLOEXEC) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (::pipe2(status_pipe, O_CLOEXEC) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(input_pipe[0]);
        ::close(input_pipe[1]);
        return false;
    }
    // Sockets and files opened without close-on-exec must not reach the new
    // program; the highest descriptor is known before fork.
    rlimit limit{};
    const int maxFd = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
            && limit.rlim_cur < rlim_t(1) << 20
        ? int(limit.rlim_cur) - 1
        : (1 << 20) - 1;
    const pid_t child = ::fork();
    if (child == 0) {
        // The middle process leaves at once, so the program is nobody's child.
        const pid_t grandchild = ::fork();
        if (grandchild < 0)
            reportAndExit(status_pipe[1]);
        if (grandchild != 0)
            ::_exit(0);
        ::setsid();
        if (::dup2(input_pipe[0], STDIN_FILENO) < 0)
            reportAndExit(status_pipe[1]);
        // The status pipe stays until exec closes it.
        const int status = status_pipe[1];
        closeRange(STDERR_FILENO + 1, status - 1);
        closeRange(status + 1, maxFd);
        ::execv(argv[0], argv.data());
        reportAndExit(status);
    }
    ::close(input_pipe[0]);
    ::close(status_pipe[1]);
    if (child < 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(input_pipe[1]);
        ::close(status_pipe[0]);
        return false;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The exec closes the status pipe; an errno on it means it failed.
    int code = 0;
    ssize_t n = 0;
    do {
        n = ::read(status_pipe[0], &code, sizeof code);
    } while (n < 0 && errno == EINTR);
    ::close(status_pipe[0]);
    bool ok = n != ssize_t(sizeof code);
    if (!ok)
        error = QString::fromLocal8Bit(std::strerror(code));
    // A program that never reads its input must not stop us here.
    const sighandler_t previous = ::signal(SIGPIPE, SIG_IGN);
    if (ok && !writeAll(input_pipe[1], input)) {
        ok = false;
        error = QString::fromLocal8Bit(std::strerror(errno));
    }
    ::signal(SIGPIPE, previous);
    ::close(input_pipe[1]);
    return ok;
}

} // namespace InstanceStarter
} // namespace ZanSystem
