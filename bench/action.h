#pragma once
// One benchmark per user action, run on both stores in the same process and checked against
// each other before it is timed. An action is a struct:
//
//   struct OpenBillsOfResident {
//       static constexpr bool kWrites = false;
//       using Input = QString;
//       static Input input(const Samples&, std::size_t k);          // the k-th timed input
//       static std::vector<Input> checks(const Samples&);           // inputs compared once
//       static Digest run(Database&, const Input&);                 // the store's own code
//       static Digest run(SqliteBaseline&, const Input&);           // the same in SQL
//       // actions that write: what the write left, looked up afterwards on each side
//       static Digest observe(Database&, const Input&);
//       static Digest observe(SqliteBaseline&, const Input&);
//   };
//   TV_BENCH_ACTION(OpenBillsOfResident);
//
// which registers OpenBillsOfResident/tarvelo and OpenBillsOfResident/sqlite. Before the first
// timing the check inputs run on both stores (actions that write: on copies, inputs of their
// own) and every digest must agree; a write must force a sync. A failed check reports an
// error, which fails the smoke test. Counters: syncs (forced syncs per run) and mem_mib.
#include "engines.h"
#include "samples.h"

#include <QByteArrayView>
#include <QStringView>
#include <benchmark/benchmark.h>
#include <optional>
#include <string>

namespace tv::bench {

// What an action found, the same on both stores when they agree: a count, an amount, and an
// order-independent sum of the identities of what was found.
struct Digest {
    std::int64_t count = 0;
    std::int64_t fen = 0;
    std::uint64_t ids = 0;
    bool operator==(const Digest&) const = default;
};
std::string describe(const Digest& d);

// The identity of a text (ASCII keys: the same for stored GBK bytes, UTF-8 and a QString).
std::uint64_t idOf(QByteArrayView text);
std::uint64_t idOf(QStringView text);

// GCC 12 reports a false -Wfree-nonheap-object where it inlines the freeing of a check's
// inputs (a vector of QString) into this loop; the pointer freed is the vector's own.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wfree-nonheap-object"
template <class A> std::optional<std::string> compare(Engines& e, const Samples& s)
try {
    bool found = false;
    for (const typename A::Input& in : A::checks(s)) {
        const std::uint64_t ours = syncsOf(e.db), theirs = syncsOf(e.sql);
        Digest a = A::run(e.db, in), b = A::run(e.sql, in);
        if constexpr (A::kWrites) {
            if (syncsOf(e.db) == ours || syncsOf(e.sql) == theirs)
                return std::string("a durable write forced no sync");
            a = A::observe(e.db, in);
            b = A::observe(e.sql, in);
        }
        if (!(a == b))
            return "the stores disagree: tarvelo " + describe(a) + ", sqlite " + describe(b);
        found = found || a.count > 0;
    }
    if (!found)
        return std::string("the check inputs found nothing to compare");
    return std::nullopt;
} catch (const std::exception& ex) {
    return std::string("the check failed: ") + ex.what();
}
#pragma GCC diagnostic pop

// The comparison of an action, made once per process before either store is timed.
template <class A> const std::optional<std::string>& checked()
{
    static const std::optional<std::string> failure =
        compare<A>(A::kWrites ? writingEngines() : readingEngines(), samples());
    return failure;
}

template <class A, class Side> void timeAction(benchmark::State& state, Side& (*sideOf)(Engines&))
{
    try {
        Engines& e = A::kWrites ? writingEngines() : readingEngines();
        const Samples& s = samples();
        if (const auto& failure = checked<A>()) {
            state.SkipWithError(failure->c_str());
            return;
        }
        Side& side = sideOf(e);
        static std::size_t next = 0; // per action and store: writes never repeat an input
        const std::uint64_t syncs = syncsOf(side);
        for (auto _ : state)
            benchmark::DoNotOptimize(A::run(side, A::input(s, next++)));
        state.counters["syncs"] = benchmark::Counter(double(syncsOf(side) - syncs), benchmark::Counter::kAvgIterations);
        state.counters["mem_mib"] = memoryMiBOf(side);
    } catch (const std::exception& ex) {
        state.SkipWithError(ex.what());
    }
}

inline Database& tarveloOf(Engines& e) { return e.db; }
inline SqliteBaseline& sqliteOf(Engines& e) { return e.sql; }

template <class A> bool registerAction(const char* name)
{
    benchmark::RegisterBenchmark((std::string(name) + "/tarvelo").c_str(), [](benchmark::State& s) {
        timeAction<A>(s, tarveloOf);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string(name) + "/sqlite").c_str(), [](benchmark::State& s) {
        timeAction<A>(s, sqliteOf);
    })->Unit(benchmark::kMicrosecond);
    return true;
}

#define TV_BENCH_ACTION(A) [[maybe_unused]] static const bool registered##A = ::tv::bench::registerAction<A>(#A)

} // namespace tv::bench
