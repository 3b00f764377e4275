#pragma once
// Proving that an action writes all or nothing: it runs once to count its writes, then once
// more for every k with the k-th write failing (and every later one while the action runs).
#include "store/io.h"
#include "store/storeerror.h"

#include <gtest/gtest.h>
#include <limits>

namespace tv::test {

// `Fixture` is made afresh for each run; `action(fixture)` is the action; `check(fixture,
// failed)` looks at what each faulty run left (after the fault has been lifted).
template <class Fixture, class Action, class Check> void failEachWriteInTurn(Action action, Check check)
{
    int writes = 0;
    {
        Fixture f;
        io::failAfter(std::numeric_limits<int>::max()); // counts the writes, fails none
        action(f);
        writes = io::writesDone();
        io::failAfter(-1);
    }
    ASSERT_GT(writes, 0);
    for (int k = 0; k <= writes; ++k) {
        SCOPED_TRACE(testing::Message() << "k=" << k);
        Fixture f;
        bool failed = false;
        io::failAfter(k);
        try {
            action(f);
        } catch (const StoreError&) {
            failed = true;
        }
        io::failAfter(-1);
        check(f, failed);
    }
}

} // namespace tv::test
