/*
 * Runs jobs from one shared queue on a set of threads that the first job starts. start() appends a
 * job under the mutex and wakes one thread; the threads loop in work(), taking the front job under
 * the mutex and running it after letting go. At program exit the destructor sets a flag, wakes all
 * threads and joins them once the queue is drained.
 */
#include "workers.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <sched.h>
#include <thread>
#include <vector>

namespace tv::workers {

namespace {

class Workers {
public:
    static Workers& get()
    {
        static Workers workers;
        return workers;
    }
    void start(std::function<void()> job)
    {
        {
            const std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
            // Checked under the lock, so two first callers cannot both start threads. The new
            // threads wait for the mutex until this block ends.
            if (threads_.empty())
                for (int i = 0; i < usableCores(); ++i)
                    threads_.emplace_back([this] { work(); });
        }
        wake_.notify_one();
    }
    ~Workers()
    {
        {
            const std::lock_guard lock(mutex_);
            ending_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_)
            t.join();
    }

private:
    static int usableCores()
    {
        cpu_set_t set;
        return sched_getaffinity(0, sizeof set, &set) == 0 ? std::max(1, CPU_COUNT(&set)) : 2;
    }
    void work()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
                // Ending alone is no reason to leave: jobs still queued are run first, and a
                // thread returns only when it finds none.
                if (jobs_.empty())
                    return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    bool ending_ = false;
};

} // namespace

void start(std::function<void()> job) { Workers::get().start(std::move(job)); }

} // namespace tv::workers
