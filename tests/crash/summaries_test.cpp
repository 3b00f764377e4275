// What the tables keep for the summary screens equals a fresh build after every kind of write:
// each action of the kill harness run here to its end (atWorkIn compares after the action), and
// the resident and community writes the harness does not run.
#include "actions.h"
#include "fixture.h"

#include "masterdata/communities.h"
#include "masterdata/residents.h"
#include "query/openarrears.h"
#include "query/summaries.h"
#include "store/rollover.h"
#include "support/keptsummaries.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace tv;
using namespace tv::crash;

namespace {

std::vector<std::string> actionNames()
{
    std::vector<std::string> out;
    for (const Action& a : actions())
        out.push_back(a.name.toStdString());
    return out;
}

class AfterAction : public testing::TestWithParam<std::string> {};

TEST_P(AfterAction, KeptSummariesEqualAFreshBuild)
{
    const Action& a = *findAction(QString::fromStdString(GetParam()));
    QTemporaryDir tmp;
    const QString dir = tmp.filePath(QStringLiteral("p"));
    makeProgramDir(dir);
    if (a.prepare)
        a.prepare(dir);
    EXPECT_NO_THROW(a.run(dir, a.today));
}

INSTANTIATE_TEST_SUITE_P(Actions, AfterAction, testing::ValuesIn(actionNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

void expectDone(const Outcome& o) { ASSERT_FALSE(o.refused) << o.message.toStdString(); }

Resident residentOf(Residents& residents, const QString& number) { return residents.read(*residents.find(number)); }

// A resident added, changed, renumbered (its bills stay under the old number) and deleted, and a
// community added and renamed: after each, every kept summary equals a fresh build, and the
// screens see the change.
TEST(KeptSummaries, FollowResidentAndCommunityWrites)
{
    QTemporaryDir tmp;
    const QString dir = tmp.filePath(QStringLiteral("p"));
    makeProgramDir(dir);
    Database db(dir);
    yearly::rollover(db, kWorkDay);
    warmUpSummaries(db);
    Residents residents(db);
    const auto owed = [&](const char* number) { return OpenArrears(db).of(QByteArray(number)).size(); };
    const auto inUnit = [&](const char* building, const char* unit) {
        return RangeIndex(db)
            .rooms(QStringLiteral("01"), QString::fromLatin1(building), QString::fromLatin1(unit),
                   RangeIndex::Rooms::PerResident)
            .size();
    };
    const std::size_t unitBefore = inUnit("01", "01"), all = residents.all().size();
    ASSERT_GT(owed("010101101"), 0u);

    Resident added = residentOf(residents, QStringLiteral("010101101"));
    added.room = QStringLiteral("999");
    added.number = Residents::composedNumber(added);
    expectDone(residents.add(added));
    EXPECT_EQ(test::staleSummaries(db), QStringList());
    EXPECT_EQ(inUnit("01", "01"), unitBefore + 1);
    EXPECT_EQ(residents.all().size(), all + 1);

    Resident renamed = residentOf(residents, QStringLiteral("010101101"));
    renamed.name = QStringLiteral("改名住户");
    expectDone(residents.change(renamed.number, renamed));
    EXPECT_EQ(test::staleSummaries(db), QStringList());

    const std::size_t otherBefore = inUnit("03", "01");
    Resident moved = renamed;
    moved.building = QStringLiteral("03");
    moved.room = QStringLiteral("998");
    moved.number = Residents::composedNumber(moved);
    expectDone(residents.change(renamed.number, moved));
    EXPECT_EQ(test::staleSummaries(db), QStringList());
    EXPECT_EQ(inUnit("01", "01"), unitBefore);
    EXPECT_EQ(inUnit("03", "01"), otherBefore + 1);
    EXPECT_GT(owed("010101101"), 0u); // bills are not renumbered with the resident

    expectDone(residents.remove(added.number));
    EXPECT_EQ(test::staleSummaries(db), QStringList());
    EXPECT_EQ(residents.all().size(), all);

    Communities communities(db);
    Community c;
    c.name = QStringLiteral("北苑");
    c.address = QStringLiteral("北路3号");
    expectDone(communities.add(c));
    EXPECT_EQ(test::staleSummaries(db), QStringList());
    c.name = QStringLiteral("北苑新村");
    expectDone(communities.change(c));
    EXPECT_EQ(test::staleSummaries(db), QStringList());
    const std::vector<RangeItem>& shown = RangeIndex(db).communities();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown.back().name, QStringLiteral("北苑新村"));
}

} // namespace
