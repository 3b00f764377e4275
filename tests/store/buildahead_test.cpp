#include "printers.h"
#include "store/storeerror.h"
#include "store/unitofwork.h"
#include "support/tempdata.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <thread>

using namespace tv;

namespace {

const FieldList kFields{charField(u"户号", 8), numField(u"金额", 10, 2)};
constexpr int kRows = 200000;

Row row(int i) { return {QString::number(i % 997), Decimal(i % 1000, 2)}; }

std::vector<Row> manyRows()
{
    std::vector<Row> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
        rows.push_back(row(i));
    return rows;
}

// The sum of 金额 per 户号, kept current as the start-up's summaries are.
class Sums : public KeptView {
public:
    void build(const Table& t) override
    {
        sums.clear();
        t.scan([&](const RecordView& r) { put(r); });
    }
    void take(const RecordView& r) override { sums[r.key(0).toByteArray()] -= r.money(1).fen(); }
    void put(const RecordView& r) override { sums[r.key(0).toByteArray()] += r.money(1).fen(); }
    std::map<QByteArray, std::int64_t> sums;
};

// Sums that, once they have read every row, wait for the gate before they are done: a change
// made meanwhile is one their build did not see.
std::shared_future<void> gate;
class GatedSums : public Sums {
public:
    void build(const Table& t) override
    {
        Sums::build(t);
        gate.wait();
    }
};

class FailingView : public Sums {
public:
    void build(const Table&) override { throw StoreError(QStringLiteral("无法读取。")); }
};

void changeSomeRows(Database& db, Table& t)
{
    UnitOfWork u(db);
    u.set(t, 5, 1, Decimal(123456, 2));
    u.set(t, 9, 0, QStringLiteral("X"));
    u.markDeleted(t, 11);
    u.append(t, row(7));
    u.commit();
}

} // namespace

TEST(BuildAhead, WhatIsBuiltAheadEqualsWhatIsBuiltNowAndChangesWaitForIt)
{
    test::TempData d;
    d.make("zh", kFields, manyRows());
    std::promise<void> open;
    gate = open.get_future().share();
    {
        Database db(d.path());
        Table& t = db.table("zh");
        t.indexAhead({u"户号"});
        t.keepAhead<GatedSums>();
        // The change must wait until the build has ended, then reach the view like any other.
        std::thread opener([&open] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            open.set_value();
        });
        changeSomeRows(db, t);
        opener.join();

        Database fresh(d.path());
        const Table& f = fresh.table("zh");
        EXPECT_EQ(t.kept<GatedSums>().sums, f.kept<Sums>().sums);
        for (const char* key : {"5", "9", "X", "11", "7", "996", "997"})
            EXPECT_EQ(t.index({u"户号"}).find({key}), f.index({u"户号"}).find({key})) << key;
    }
}

TEST(BuildAhead, AFailedBuildIsReportedWhenSettledAndTheOthersArePutInPlace)
{
    test::TempData d;
    d.make("zh", kFields, {row(1), row(2)});
    Database db(d.path());
    const Table& t = db.table("zh");
    t.keepAhead<FailingView>();
    t.indexAhead({u"户号"});
    db.aheadWait()(); // on this thread here; the start-up waits on another
    EXPECT_THROW(db.settle(), StoreError);
    EXPECT_GT(t.indexMemoryBytes(), 0u); // the index built beside it is in place
    EXPECT_EQ(t.index({u"户号"}).find({"2"}), (std::vector<std::uint32_t>{1}));
}

TEST(BuildAhead, ClosingATableStopsItsBuildsAndItOpensAgainWhole)
{
    test::TempData d;
    d.make("zh", kFields, manyRows());
    Database db(d.path());
    for (int i = 0; i < 3; ++i) {
        const Table& t = db.table("zh");
        t.indexAhead({u"户号"});
        t.keepAhead<Sums>();
        db.close("zh"); // stops the builds, then unmaps: nothing reads what is gone
    }
    const Table& t = db.table("zh");
    EXPECT_EQ(t.index({u"户号"}).find({"996"}).size(), std::size_t(kRows / 997));
}
