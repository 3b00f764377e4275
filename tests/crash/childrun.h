#pragma once
#include <QStringList>
#include <sys/types.h>

namespace tv::crash {

// How a run of crashchild ended.
struct ChildRun {
    bool finished = false; // the child reported the end of its action before any kill
    long long writes = 0;  // writes its action made (when finished)
    long long micros = 0;  // how long its action took (when finished)
    int status = 0;        // as waitpid reports it
};

// crashchild, running. The constructor returns once the child has said that its action starts.
class Child {
public:
    explicit Child(const QStringList& args);
    ~Child(); // kills the child if it still runs
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // SIGKILL, `micros` µs after the child announced its `write`-th write (0: its start), or at
    // once when it ends before that write.
    void killAt(long long write, long long micros);
    ChildRun wait();

private:
    pid_t pid_ = 0;
    int out_ = -1;
    bool reaped_ = false;
    bool finishedEarly_ = false;
};

// Runs crashchild with `args` to its end.
ChildRun runChild(const QStringList& args);

} // namespace tv::crash
