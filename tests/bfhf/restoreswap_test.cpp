// Completing a restore's directory swap that a crash interrupted, at every step.
#include "tree.h"

#include "store/restoreswap.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace tv::test {
namespace {

using Tree = std::map<QString, QByteArray>;

// Lays out the directories a killed restore can leave behind, finishes the swap and compares the
// whole tree. The turning point is the ready directory: before it exists the old data stays and
// the half-unpacked copy is removed; from then on the new data is put in place and the old
// removed.
TEST(RestoreSwap, EveryInterruptedStepEndsWithOneWholeTree)
{
    const QString data = QStringLiteral("data"), unpacking = QLatin1String(restoreswap::kUnpacking),
                  ready = QLatin1String(restoreswap::kReady), old = QLatin1String(restoreswap::kOld);
    const Tree oldTree{{"data/", {}}, {"data/gly.dbf", "old"}};
    const Tree newTree{{"data/", {}}, {"data/gly.dbf", "new"}};
    const struct {
        const char* step;
        std::vector<std::pair<QString, QByteArray>> dirs; // directory → its gly.dbf
        Tree after;
    } cases[] = {
        {"nothing to do", {{data, "old"}}, oldTree},
        {"unpacking half done", {{data, "old"}, {unpacking, "half"}}, oldTree},
        {"unpacked whole", {{data, "old"}, {ready, "new"}}, newTree},
        {"data moved aside", {{old, "old"}, {ready, "new"}}, newTree},
        {"new data in place", {{data, "new"}, {old, "old"}}, newTree},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        for (const auto& [name, gly] : c.dirs)
            writeFile(dir.path() + QLatin1Char('/') + name + QStringLiteral("/gly.dbf"), gly);
        restoreswap::finish(dir.path());
        // The snapshot covers the whole program directory, so a working directory still there
        // after finishing fails the comparison.
        EXPECT_EQ(snapshot(dir.path()), c.after) << c.step;
    }
}

} // namespace
} // namespace tv::test
