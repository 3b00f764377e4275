// A unit of work is on disk whole or not at all, whichever write fails, and the journal that
// makes it so survives being torn, damaged or replayed twice.
#include "printers.h"
#include "sampletable.h"
#include "store/io.h"
#include "store/journal.h"
#include "store/storeerror.h"
#include "store/unitofwork.h"
#include "support/tempdata.h"

#include <functional>
#include <gtest/gtest.h>

using namespace tv;

namespace {

const FieldList kPlain{charField(u"编号", 4), charField(u"姓名", 12), numField(u"金额", 10, 2)};

Row person(const QString& number, const QString& name, qint64 fen) { return {number, name, Decimal(fen, 2)}; }

// Every record of every table, deleted ones included, as a fresh start after recover() sees it.
using State = std::map<QString, std::vector<std::pair<bool, Row>>>;

void setUp(const test::TempData& d)
{
    const auto s = test::sampleRows();
    d.make("fw", test::sampleFields(), {s[0], s[1]});
    d.make("zh", kPlain, {person("0001", "张三", 100), person("0002", "李四", -250)});
}

State stateAfterRestart(const test::TempData& d)
{
    Database db(d.path());
    db.recover();
    State out;
    for (const char* name : {"fw", "zh"}) {
        const Table& t = db.table(name);
        auto& records = out[name];
        for (std::uint32_t i = 0; i < t.rowCount(); ++i)
            records.emplace_back(t.at(i).deleted(), t.at(i).row());
    }
    return out;
}

struct Unit {
    const char* what;
    std::function<void(Database&, UnitOfWork&)> build;
};

const Unit kUnits[] = {
    {"appends and changes across two tables",
     [](Database& db, UnitOfWork& u) {
         Table& fw = db.table("fw");
         Table& zh = db.table("zh");
         u.append(fw, test::sampleRows()[2]);
         u.set(fw, 0, test::kNote, QStringLiteral("新备注"));
         u.set(fw, 1, test::kArea, Decimal(4200, 2));
         u.set(zh, 0, 1, QStringLiteral("张三丰"));
         u.markDeleted(zh, 1);
         u.append(zh, person("0003", "王五", 1));
     }},
    {"a purge beside a change of another table",
     [](Database& db, UnitOfWork& u) {
         u.remove(db.table("fw"), 0);
         u.set(db.table("zh"), 1, 2, Decimal(0, 2));
     }},
    {"a replacement with memos beside an append",
     [](Database& db, UnitOfWork& u) {
         u.replaceRows(db.table("fw"), {test::sampleRows()[3], test::sampleRows()[2]});
         u.append(db.table("zh"), person("0009", "赵六", 999));
     }},
};

void expectWhole(const test::TempData& d, int k)
{
    for (const char* name : {"fw", "zh"})
        EXPECT_TRUE(test::TempData::isWhole(d.table(name))) << name << " k=" << k;
}

} // namespace

// For every k, the k-th write of the commit (or of the checkpoint after it) fails.
// "Crash": the process then dies — nothing more reaches the disk — and the next start recovers.
// "Carry on": the program goes on and exits normally, then starts again.
TEST(UnitOfWork, FailureAtAnyWriteLeavesTheWholeUnitOrNothing)
{
    for (const Unit& unit : kUnits) {
        SCOPED_TRACE(unit.what);
        State before, after;
        int commitWrites = 0, allWrites = 0;
        {
            test::TempData d;
            setUp(d);
            before = stateAfterRestart(d);
        }
        {
            // The run every k below repeats, counting its writes.
            test::TempData d;
            setUp(d);
            {
                Database db(d.path());
                db.recover();
                UnitOfWork u(db);
                unit.build(db, u);
                io::failAfter(-1);
                u.commit();
                commitWrites = io::writesDone();
            }
            allWrites = io::writesDone();
            after = stateAfterRestart(d);
        }
        ASSERT_NE(before, after);
        ASSERT_GT(commitWrites, 0);

        for (bool crash : {true, false}) {
            for (int k = 0; k <= allWrites; ++k) {
                SCOPED_TRACE(testing::Message() << (crash ? "crash" : "carry on") << " k=" << k);
                test::TempData d;
                setUp(d);
                const auto files = d.snapshot();
                bool failed = false, broken = false;
                {
                    Database db(d.path());
                    db.recover();
                    UnitOfWork u(db);
                    unit.build(db, u);
                    io::failAfter(k);
                    try {
                        u.commit();
                    } catch (const StoreError&) {
                        failed = true;
                    }
                    broken = db.broken();
                    EXPECT_EQ(failed, k < commitWrites);
                    if (failed && !broken) {
                        EXPECT_EQ(d.snapshot(), files) << "a failed commit changed a table";
                    }
                    if (!crash)
                        io::failAfter(-1);
                    // db and u go here: with a crash the fault is still in force, so their clean-up
                    // reaches the disk no more than a dead process's would.
                }
                io::failAfter(-1);
                const State seen = stateAfterRestart(d);
                if (!failed || broken)
                    EXPECT_EQ(seen, after) << "a unit past its commit point must be there whole";
                else if (crash)
                    EXPECT_TRUE(seen == before || seen == after) << "part of a unit survived";
                else
                    EXPECT_EQ(seen, before) << "a commit reported as failed came back after a clean exit";
                expectWhole(d, k);
            }
        }
    }
}

TEST(UnitOfWork, AfterACommitFailedBeforeItsCommitPointTheRunGoesOn)
{
    const Row refused = person("0004", "钱七", 1), extra = person("0005", "孙八", 500);
    for (int k = 0;; ++k) {
        SCOPED_TRACE(testing::Message() << "k=" << k);
        test::TempData d;
        setUp(d);
        {
            Database db(d.path());
            Table& zh = db.table("zh");
            const Index& byNumber = zh.index({u"编号"});
            UnitOfWork u(db);
            u.append(zh, refused);
            io::failAfter(k);
            bool failed = false;
            try {
                u.commit();
            } catch (const StoreError&) {
                failed = true;
            }
            io::failAfter(-1);
            if (!failed || db.broken())
                return; // every write before the commit point has had its turn
            EXPECT_EQ(zh.rows().size(), 2u);
            EXPECT_FALSE(byNumber.contains({"0004"}));
            UnitOfWork next(db);
            next.append(zh, extra);
            next.commit();
            EXPECT_EQ(byNumber.first({"0005"}), 2u);
        }
        const State seen = stateAfterRestart(d);
        ASSERT_EQ(seen.at("zh").size(), 3u);
        EXPECT_EQ(seen.at("zh")[2].second, extra);
    }
}

// A commit whose writes fail for a while (one, two, three writes in a row, from any write on)
// and whose process then dies without its checkpoint: a commit told as failed never comes back
// at the next start; one that could not be revoked says so, leaves the database refusing
// further writes, and is there whole after the start.
TEST(Journal, AFailedCommitIsRevokedOrSaysItsOutcomeIsUnknown)
{
    const Unit& unit = kUnits[0];
    State before, after;
    {
        test::TempData d;
        setUp(d);
        before = stateAfterRestart(d);
        {
            Database db(d.path());
            UnitOfWork u(db);
            unit.build(db, u);
            u.commit();
        }
        after = stateAfterRestart(d);
    }
    int revoked = 0, unknown = 0;
    for (int failures = 1; failures <= 3; ++failures) {
        for (int k = 0;; ++k) {
            SCOPED_TRACE(testing::Message() << "k=" << k << " failures=" << failures);
            test::TempData d;
            setUp(d);
            QString message;
            bool broken = false;
            {
                Database db(d.path());
                UnitOfWork u(db);
                unit.build(db, u);
                io::failAfter(k, failures);
                try {
                    u.commit();
                } catch (const StoreError& e) {
                    message = e.message();
                }
                broken = db.broken();
                io::failAfter(0); // the process dies here
            }
            io::failAfter(-1);
            if (message.isEmpty())
                break; // past the commit point
            const State seen = stateAfterRestart(d);
            if (message.contains(QStringLiteral("启动"))) {
                EXPECT_TRUE(broken);
                EXPECT_EQ(seen, after);
                ++unknown;
            } else {
                EXPECT_FALSE(broken);
                EXPECT_EQ(seen, before) << "a commit reported as failed came back: " << message.toStdString();
                ++revoked;
            }
        }
    }
    EXPECT_GT(revoked, 0);
    EXPECT_GT(unknown, 0); // the journal's sync, its cut-back and its blanking all failing
}

TEST(Journal, TornOrDamagedLastUnitIsIgnoredAndReplayIsRepeatable)
{
    // Two committed units left in the journal by a run that never reached its checkpoint.
    test::TempData d;
    setUp(d);
    const auto tablesBefore = d.snapshot();
    const State before = stateAfterRestart(d);
    QByteArray journal;
    QString journalPath;
    qsizetype firstEnd = 0; // where the first unit ends
    {
        auto db = std::make_unique<Database>(d.path());
        journalPath = db->journalPath();
        Table& fw = db->table("fw");
        Table& zh = db->table("zh");
        {
            UnitOfWork u(*db);
            u.append(zh, person("0003", "王五", 300));
            u.set(fw, 1, test::kNote, test::longNote());
            u.commit();
        }
        firstEnd = test::TempData::bytes(journalPath).size();
        {
            UnitOfWork u(*db);
            u.append(fw, test::sampleRows()[3]);
            u.set(zh, 0, 1, QStringLiteral("改名"));
            u.commit();
        }
        journal = test::TempData::bytes(journalPath);
        ASSERT_GT(firstEnd, 0);
        ASSERT_GT(journal.size(), firstEnd);
        io::failAfter(0); // dies without its checkpoint
        db.reset();
        io::failAfter(-1);
    }
    const State both = stateAfterRestart(d);
    ASSERT_NE(both, before);

    // Each case puts the tables back as they were before both units and leaves this journal.
    auto restoreWith = [&](const QByteArray& j) {
        for (const auto& [name, bytes] : tablesBefore)
            test::TempData::write(d.file("data/" + name), bytes);
        test::TempData::write(journalPath, j);
    };
    QByteArray flipped = journal;
    flipped[flipped.size() - 3] = char(flipped[flipped.size() - 3] ^ 0x55);
    QByteArray badMagic = journal;
    badMagic[firstEnd] = 'X';

    restoreWith(journal.first(firstEnd));
    const State first = stateAfterRestart(d);
    ASSERT_NE(first, before);
    ASSERT_NE(first, both);
    EXPECT_EQ(test::TempData::bytes(journalPath).size(), 0) << "a replayed journal is emptied";

    struct Case {
        const char* what;
        QByteArray journal;
        const State& expected;
    };
    const Case cases[] = {
        {"whole", journal, both},
        {"last unit cut short", journal.chopped(5), first},
        {"last unit cut inside its length", journal.first(firstEnd + 6), first},
        {"last unit with a damaged byte", flipped, first},
        {"last unit with a damaged mark", badMagic, first},
        {"first unit cut short", journal.first(firstEnd - 1), before},
        {"garbage", QByteArray("not a journal at all"), before},
        {"empty", QByteArray(), before},
    };
    for (const auto& c : cases) {
        restoreWith(c.journal);
        EXPECT_EQ(stateAfterRestart(d), c.expected) << c.what;
        expectWhole(d, 0);
    }

    // A start that died while replaying replays again over its own work: same bytes.
    restoreWith(journal);
    stateAfterRestart(d);
    const auto once = d.snapshot();
    test::TempData::write(journalPath, journal);
    EXPECT_EQ(stateAfterRestart(d), both);
    EXPECT_EQ(d.snapshot(), once);
}

TEST(Journal, ItsChecksumIsTheStandardCrc32)
{
    // A journal written by any earlier run must still check out: the same CRC-32 (IEEE) as
    // the plain byte-at-a-time loop, at every length and alignment.
    const auto byteAtATime = [](QByteArrayView data) {
        std::uint32_t c = 0xFFFFFFFFu;
        for (char ch : data) {
            c ^= static_cast<unsigned char>(ch);
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        return c ^ 0xFFFFFFFFu;
    };
    EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(crc32({}), 0u);
    QByteArray data;
    std::uint32_t x = 12345;
    for (int i = 0; i < 300; ++i)
        data.append(char((x = x * 1103515245u + 12345u) >> 24));
    for (qsizetype from = 0; from < 8; ++from)
        for (qsizetype n = 0; from + n <= data.size(); n += 7)
            ASSERT_EQ(crc32(QByteArrayView(data).sliced(from, n)), byteAtATime(QByteArrayView(data).sliced(from, n)))
                << from << " " << n;
}
