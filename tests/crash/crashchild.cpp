// The child of the kill harness: runs one action on a program directory and is killed by the
// parent at a random instant.
//   crashchild <action> <program directory> [microseconds to sleep before each write]
//   crashchild hold-lock <program directory>     takes the single-instance lock and waits
// Writes "S" to standard output as the action starts, "w" before each write (then sleeps the
// given µs, so the parent can kill it before or during that write) and, once the action has
// ended and the database is closed, "F <writes> <µs>\n".
#include "actions.h"

#include "store/instancelock.h"
#include "store/io.h"
#include "store/storeerror.h"

#include <QByteArray>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
Clock::time_point g_start;
long long g_writes = 0;
int g_slowMicros = 0;

long long microsSinceStart()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - g_start).count();
}

void say(const QByteArray& b)
{
    if (::write(STDOUT_FILENO, b.constData(), size_t(b.size())) != b.size())
        std::_Exit(3);
}

void beforeWrite()
{
    ++g_writes;
    say("w");
    if (g_slowMicros > 0)
        ::usleep(useconds_t(g_slowMicros));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: crashchild <action> <program directory> [slow µs]\n");
        return 2;
    }
    const QString name = QString::fromLocal8Bit(argv[1]);
    const QString dir = QString::fromLocal8Bit(argv[2]);
    if (name == u"hold-lock") {
        tv::InstanceLock lock(dir);
        if (!lock.acquire())
            return 4;
        say("S");
        for (;;)
            ::pause();
    }
    const tv::crash::Action* action = tv::crash::findAction(name);
    if (!action) {
        std::fprintf(stderr, "crashchild: no action %s\n", argv[1]);
        return 2;
    }
    g_slowMicros = argc > 3 ? std::atoi(argv[3]) : 0;
    tv::io::setWriteHook(beforeWrite);
    g_start = Clock::now();
    say("S");
    try {
        action->run(dir, action->today);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "crashchild %s: %s\n", argv[1], e.what());
        return 1;
    }
    say(QByteArray("F ") + QByteArray::number(g_writes) + ' ' + QByteArray::number(microsSinceStart()) + '\n');
    return 0;
}
