// Every action of the program, killed at random instants: the next start-up must find every
// table whole (our engine and python3-dbf agree) and exactly as before the action or as after it.
// TARVELO_CRASH_KILLS sets the kills per action (20 by default; scripts/crash runs 1000),
// TARVELO_CRASH_SLOW the µs the child sleeps before each write, TARVELO_CRASH_SEED the seed.
#include "killharness.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <random>

using namespace tv::crash;

namespace {

int setting(const char* name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok ? v : fallback;
}

std::uint64_t seed()
{
    bool ok = false;
    const qulonglong v = qEnvironmentVariable("TARVELO_CRASH_SEED").toULongLong(&ok);
    return ok ? v : std::random_device{}();
}

std::vector<QString> namesOf(const std::vector<Action>& list)
{
    std::vector<QString> out;
    for (const Action& a : list)
        out.push_back(a.name);
    return out;
}

std::string testName(const testing::TestParamInfo<QString>& info)
{
    return QString(info.param).replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
}

// Kills the action repeatedly and returns the tally; when no fault is expected, each one found
// fails the test with its description.
Tally killRepeatedly(const QString& name, bool faultsExpected)
{
    const std::uint64_t s = seed();
    std::mt19937_64 rng(s);
    KillHarness harness(*findAction(name), setting("TARVELO_CRASH_SLOW", 200), !faultsExpected);
    const int kills = setting("TARVELO_CRASH_KILLS", 20);
    for (int i = 0; i < kills; ++i) {
        const QString fault = harness.killOnce(rng);
        if (!faultsExpected) {
            EXPECT_TRUE(fault.isEmpty()) << "kill " << i + 1 << ": " << fault.toStdString();
        }
    }
    std::printf("[crash] %s seed=%llu\n", qPrintable(harness.summary()), static_cast<unsigned long long>(s));
    return harness.tally();
}

class Kill : public testing::TestWithParam<QString> {};
class KillNonAtomic : public testing::TestWithParam<QString> {};

} // namespace

TEST_P(Kill, LeavesTheDataAsBeforeOrAsAfter)
{
    const Tally t = killRepeatedly(GetParam(), false);
    EXPECT_EQ(t.faults, 0);
    EXPECT_GT(t.midAction, 0) << "no kill landed inside the action";
}

// The harness itself can fail: an action whose steps are committed one by one, and the
// scrambling done byte by byte in place, are caught.
TEST_P(KillNonAtomic, IsCaught)
{
    const Tally t = killRepeatedly(GetParam(), true);
    EXPECT_GT(t.faults, 0);
}

INSTANTIATE_TEST_SUITE_P(Actions, Kill, testing::ValuesIn(namesOf(actions())), testName);
INSTANTIATE_TEST_SUITE_P(Faulty, KillNonAtomic, testing::ValuesIn(namesOf(faultyActions())), testName);
