/*
 * Starts crashchild with a pipe as its standard output and steers it by the letters it writes
 * there. The constructor takes the opening S, killAt counts w marks up to the chosen write and
 * then sends SIGKILL, and wait reaps the process and parses what is left in the pipe. Each byte is
 * consumed by the step that reads it, so killAt belongs before wait, and finishedEarly_ carries
 * over an end report that killAt has already swallowed.
 */
#include "childrun.h"

#include <QFile>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tv::crash {

namespace {

constexpr long long kNs = 1000000000LL;

long long monotonicNs()
{
    timespec t;
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * kNs + t.tv_nsec;
}

QByteArray readAll(int fd)
{
    QByteArray out;
    char buf[256];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return out;
        out.append(buf, n);
    }
}

} // namespace

Child::Child(const QStringList& args)
{
    int fds[2];
    // O_CLOEXEC keeps both original pipe ends out of the child; the dup2 copy on its standard
    // output lacks the flag and survives.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::vector<QByteArray> argBytes{QByteArray(TARVELO_CRASHCHILD)};
    for (const QString& a : args)
        argBytes.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    out_ = fds[0];
    if (spawned != 0) {
        reaped_ = true;
        throw std::runtime_error("cannot start crashchild");
    }
    pollfd p{out_, POLLIN, 0};
    int r;
    while ((r = ::poll(&p, 1, 60000)) < 0 && errno == EINTR) {}
    char said = 0;
    if (r <= 0 || ::read(out_, &said, 1) != 1 || said != 'S') {
        ::kill(pid_, SIGKILL);
        wait();
        ::close(out_);
        throw std::runtime_error("crashchild did not start its action");
    }
}

Child::~Child()
{
    if (!reaped_) {
        ::kill(pid_, SIGKILL);
        wait();
    }
    if (out_ >= 0)
        ::close(out_);
}

void Child::killAt(long long write, long long micros)
{
    for (long long seen = 0; seen < write;) {
        char c = 0;
        const ssize_t n = ::read(out_, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || c != 'w') {
            ::kill(pid_, SIGKILL); // the action has ended (what it said after is lost: it finished)
            finishedEarly_ = n > 0;
            return;
        }
        ++seen;
    }
    // An absolute deadline, 1,500,000 ns from now for 1500 µs: a sleep restarted after a signal
    // still ends at the same instant.
    const long long at = monotonicNs() + micros * 1000;
    const timespec t{time_t(at / kNs), long(at % kNs)};
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {}
    ::kill(pid_, SIGKILL);
}

ChildRun Child::wait()
{
    ChildRun run;
    // Once the child is gone no write end of the pipe is open, so readAll meets the end of file
    // instead of blocking.
    while (::waitpid(pid_, &run.status, 0) < 0 && errno == EINTR) {}
    reaped_ = true;
    const QByteArray rest = readAll(out_);
    // Unread marks may precede the report: "wwF 2 850" splits from the F on into F, 2 and 850,
    // giving 2 writes and 850 µs. Missing parts read as 0.
    const qsizetype f = rest.indexOf('F');
    run.finished = finishedEarly_ || f >= 0;
    if (f >= 0) {
        const QList<QByteArray> parts = rest.mid(f).trimmed().split(' ');
        run.writes = parts.value(1).toLongLong();
        run.micros = parts.value(2).toLongLong();
    }
    return run;
}

ChildRun runChild(const QStringList& args) { return Child(args).wait(); }

} // namespace tv::crash
