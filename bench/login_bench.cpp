// The cost of a login try and of storing a password: argon2id with the interactive limits.
#include "session/password.h"

#include <benchmark/benchmark.h>

namespace {

void VerifyPassword(benchmark::State& state)
{
    const QString stored = tv::password::protect(QStringLiteral("s3cret"));
    for (auto _ : state)
        if (!tv::password::matches(QStringLiteral("s3cret"), stored))
            state.SkipWithError("the right password was refused");
}
BENCHMARK(VerifyPassword)->Unit(benchmark::kMillisecond);

void ProtectPassword(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(tv::password::protect(QStringLiteral("s3cret")));
}
BENCHMARK(ProtectPassword)->Unit(benchmark::kMillisecond);

} // namespace
