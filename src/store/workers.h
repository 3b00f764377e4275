#pragma once
#include <functional>

namespace tv::workers {

// Runs `job` on one of the program's worker threads, as many as the cores it may use (started
// on first use), which take their jobs in the order they were given. A job must not throw, and
// must not touch a widget or anything the caller's thread may change meanwhile.
void start(std::function<void()> job);

} // namespace tv::workers
