// The lookups and writes on the yearly tables that the billing, payment and query screens use.
#include "store/io.h"
#include "store/queries.h"
#include "store/schema.h"
#include "store/storeerror.h"
#include "store/unitofwork.h"
#include "support/programdir.h"

#include <QDir>
#include <gtest/gtest.h>
#include <memory>

using namespace tv;

namespace {

// The lookups name tables without a directory: zhzl lies in data, the yearly tables in data/2026,
// so both must be on the path.
const QStringList kSearchPath{QStringLiteral("data"), QStringLiteral("form"), QStringLiteral("img"),
                              QStringLiteral("data/2026")};
const QDate kDay(2026, 3, 9);

// One sfd row, its values in the order of schema::sfd(). Amounts are whole hundredths, so a fen of
// 2500 stands for 25.00. The resident is cut from the first nine characters of the number, while
// the date is kDay even when the number carries another day.
Row bill(const QString& number, const QString& charge, qint64 fen, bool paid = false)
{
    return {number,
            number.left(9),
            QStringLiteral("张三"),
            charge,
            kDay,
            Decimal(350, 2),
            Decimal(1000, 2),
            Decimal(0, 2),
            Decimal(fen, 2),
            paid,
            QStringLiteral("2026年三月份") + charge,
            true};
}

// A bill number of resident `r` on 2026-03-09 for item `item`.
QString no(const char* r, const char* item, int counter)
{
    // The counter is not padded, so callers pass three digits to get the full 24 characters.
    return QString::fromLatin1(r) + QStringLiteral("20260309") + QString::fromLatin1(item) + QString::number(counter);
}

// units are hundredths: 12000 is a reading of 120.00. base marks the row that the next consumption
// is counted from, and the tests keep one such row per resident and meter.
Row reading(const QString& resident, const QString& meter, qint64 units, bool base, const QString& number)
{
    return {resident, meter, kDay, Decimal(units, 2), base, number, QStringLiteral("未处理")};
}

Row monthRow(const QString& resident, const QString& item)
{
    // The key is resident + year + item, for example 010101101 + 2026 + 0003. Twelve month fields
    // follow, then two closing status fields, which makes 17 values; they must stay in the order
    // of schema::gdl().
    Row r{resident + QStringLiteral("2026") + item, resident, item};
    for (int m = 0; m < 12; ++m)
        r.push_back(QStringLiteral("未交"));
    r.push_back(QStringLiteral("未交"));
    r.push_back(QStringLiteral("正常"));
    return r;
}

// A program directory of 2026 with these rows, and a run of the program on it.
struct Year {
    // Writes the files first and opens the database last. Row numbers in the tests are positions
    // in these vectors, counted from 0.
    explicit Year(const std::vector<Row>& bills, const std::vector<Row>& residents = {},
                  const std::vector<Row>& readings = {}, const std::vector<Row>& monthRows = {})
    {
        // Creates data/2026 and its parents before the first table file is written there.
        QDir().mkpath(dir.data(QStringLiteral("2026")));
        Database::createTableFile(dir.data(QStringLiteral("zhzl.dbf")), schema::zhzl(), residents);
        Database::createTableFile(dir.data(QStringLiteral("2026/sfd.dbf")), schema::sfd(), bills);
        Database::createTableFile(dir.data(QStringLiteral("2026/new.dbf")), schema::newReadings(), readings);
        Database::createTableFile(dir.data(QStringLiteral("2026/gdl.dbf")), schema::gdl(), monthRows);
        Database::createTableFile(dir.data(QStringLiteral("2026/old.dbf")), schema::newReadings(), {});
        db = open();
    }
    // Stands for one start of the program. Recovery comes before the search path and before a
    // table is read, so a journal left by a simulated crash is replayed before the tests look at
    // the rows. Tests that reset db call this again as the restart.
    std::unique_ptr<Database> open() const
    {
        auto d = std::make_unique<Database>(dir.path());
        d->recover();
        d->setSearchPath(kSearchPath);
        return d;
    }
    Table& sfd() { return db->table(QStringLiteral("sfd")); }
    // Counts the paid flag over the whole table, whoever the resident is; each true adds 1.
    int paidCount()
    {
        int n = 0;
        sfd().scan([&](const RecordView& r) { n += r.logical(sfd().field(u"处理情况")); });
        return n;
    }

    // Declared before db because members are destroyed in reverse order: the database goes first,
    // while its directory object still exists.
    test::ProgramDir dir;
    std::unique_ptr<Database> db;
};

const char* const kA = "010101101";
const char* const kB = "010101102";

} // namespace

// In GBK byte order 电 < 水 < 卫 < 物: the payment grid's order by 交费名称.
TEST(OpenBills, OneResidentsOpenBillsByChargeNameThenTableOrder)
{
    Year y({
        bill(no(kA, "0001", 100), QStringLiteral("水费"), 1000),       // 0
        bill(no(kA, "0002", 100), QStringLiteral("电费"), 2000, true), // 1 paid
        bill(no(kA, "0003", 100), QStringLiteral("物业管理费"), 3000), // 2
        bill(no(kB, "0001", 100), QStringLiteral("水费"), 4000),       // 3 another resident
        bill(no(kA, "0004", 100), QStringLiteral("卫生费"), 5000),     // 4
        bill(no(kA, "0001", 101), QStringLiteral("水费"), 6000),       // 5
        bill(no(kA, "0002", 101), QStringLiteral("电费"), 7000),       // 6
    });
    // Row 1 is paid and row 3 belongs to kB, so both drop out. The rest sort as 电费 (6), 水费 (0,
    // then 5 in table order), 卫生费 (4), 物业管理费 (2).
    EXPECT_EQ(queries::openBillsOf(*y.db, QString::fromLatin1(kA)), (std::vector<std::uint32_t>{6, 0, 5, 4, 2}));
    // Blanks around the resident number must not prevent the match.
    EXPECT_EQ(queries::openBillsOf(*y.db, QStringLiteral(" 010101102 ")), (std::vector<std::uint32_t>{3}));
    EXPECT_TRUE(queries::openBillsOf(*y.db, QStringLiteral("010101103")).empty());
}

TEST(Readings, BaseReadingIsTheFlaggedRowOfThatMeterAndFollowsANewReading)
{
    const QString a = QString::fromLatin1(kA), water = QStringLiteral("水表");
    Year y({}, {},
           {reading(a, water, 10000, false, no(kA, "0001", 100)), reading(a, water, 12000, true, no(kA, "0001", 101)),
            reading(a, QStringLiteral("电表"), 500, true, no(kA, "0002", 100)),
            reading(QString::fromLatin1(kB), water, 300, true, no(kB, "0001", 100))});
    // Row 0 has the same resident and meter but no flag, so a search that ignored 底数 would answer
    // 0 here.
    EXPECT_EQ(queries::baseReading(*y.db, a, water), 1u);
    EXPECT_EQ(queries::baseReading(*y.db, a, QStringLiteral("电表")), 2u);
    EXPECT_EQ(queries::baseReading(*y.db, a, QStringLiteral("燃气表")), std::nullopt);
    EXPECT_EQ(queries::baseReading(*y.db, QStringLiteral("010101103"), water), std::nullopt);

    // The next reading moves the flag, as meter reading writes it.
    Table& readings = y.db->table(QStringLiteral("new"));
    UnitOfWork u(*y.db);
    // Clearing the old flag and appending the new base row belong to one unit; split in two, a
    // failure in between would leave the meter with no base reading.
    u.set(readings, 1, readings.field(u"底数"), false);
    // The record number is handed out before the commit, and the lookup afterwards must return
    // that same number.
    const std::uint32_t next = u.append(readings, reading(a, water, 13000, true, no(kA, "0001", 102)));
    u.commit();
    EXPECT_EQ(queries::baseReading(*y.db, a, water), next);
}

TEST(MonthRows, TheRowOfAResidentAndItem)
{
    const QString a = QString::fromLatin1(kA);
    Year y({}, {}, {},
           {monthRow(a, QStringLiteral("0003")), monthRow(a, QStringLiteral("0004")),
            monthRow(QString::fromLatin1(kB), QStringLiteral("0003"))});
    // Neither half of the key is enough: rows 0 and 1 share the resident, rows 0 and 2 share the
    // item.
    EXPECT_EQ(queries::monthRow(*y.db, a, QStringLiteral("0004")), 1u);
    EXPECT_EQ(queries::monthRow(*y.db, QString::fromLatin1(kB), QStringLiteral("0003")), 2u);
    EXPECT_EQ(queries::monthRow(*y.db, QString::fromLatin1(kB), QStringLiteral("0004")), std::nullopt);
}

TEST(BillNumbers, FirstFreeCounterFromTheStart)
{
    struct Case {
        const char* what;
        std::vector<int> used; // counters of resident A, 2026-03-09, item 0003
        int start;
        int expected;
    };
    // Unlike keys::nextNumber, which continues after the greatest number, this search takes the
    // first free counter at or after start: with 100 and 102 in use it gives 101.
    const Case cases[] = {
        {"no bill yet", {}, 100, 100},
        {"steps past the numbers in use", {100, 101}, 100, 102},
        {"takes a gap", {100, 102}, 100, 101},
        {"a reading starts at its base counter + 1", {}, 106, 106},
        {"and steps past a number typed in by hand", {106, 107}, 106, 108},
        {"the last counter", {998}, 998, 999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Bills of another resident, day and item with the same counters never count.
        std::vector<Row> bills{
            bill(no(kB, "0003", 100), QStringLiteral("物业管理费"), 1),
            bill(QString::fromLatin1(kA) + QStringLiteral("202603100003100"), QStringLiteral("物业管理费"), 1),
            bill(no(kA, "0004", 100), QStringLiteral("卫生费"), 1)};
        for (int used : c.used)
            bills.push_back(bill(no(kA, "0003", used), QStringLiteral("物业管理费"), 1));
        Year y(bills);
        EXPECT_EQ(queries::nextBillNumber(*y.db, QString::fromLatin1(kA), QStringLiteral("20260309"),
                                          QStringLiteral("0003"), c.start),
                  no(kA, "0003", c.expected));
    }
}

TEST(BillNumbers, NoNumberPast999IsMade)
{
    std::vector<Row> bills;
    // Fills all 900 counters from 100 to 999. Start 100 then finds none free, and start 1000 is
    // already past three digits.
    for (int counter = 100; counter <= 999; ++counter)
        bills.push_back(bill(no(kA, "0003", counter), QStringLiteral("物业管理费"), 1));
    Year y(bills);
    for (int start : {100, 1000})
        EXPECT_THROW(queries::nextBillNumber(*y.db, QString::fromLatin1(kA), QStringLiteral("20260309"),
                                             QStringLiteral("0003"), start),
                     StoreError)
            << start;
    // The full day does not affect the next one. No start is passed here, and the expected number
    // shows that counting then begins at 100.
    EXPECT_EQ(
        queries::nextBillNumber(*y.db, QString::fromLatin1(kA), QStringLiteral("20260310"), QStringLiteral("0003")),
        QString::fromLatin1(kA) + QStringLiteral("202603100003100"));
}

namespace {
// One bill as a screen raises it: added to a unit of work, which is then committed.
std::uint32_t raise(Database& db, const Row& bill)
{
    UnitOfWork unit(db);
    const std::uint32_t recno = queries::appendBill(unit, db.table(QStringLiteral("sfd")), bill);
    unit.commit();
    return recno;
}
} // namespace

TEST(AppendBill, TheBillIsSyncedFoundAtOnceAndThereAfterARestart)
{
    Year y({bill(no(kA, "0003", 100), QStringLiteral("物业管理费"), 1)});
    // Taken before the bill is raised, so the growth checked below can only come from appending
    // and committing it.
    const std::uint64_t syncs = io::syncsDone();
    const std::uint32_t recno = raise(*y.db, bill(no(kA, "0003", 101), QStringLiteral("物业管理费"), 2500));
    EXPECT_GT(io::syncsDone(), syncs);
    EXPECT_EQ(recno, 1u);
    // Read through the same open database, without a restart: the new row must show up in both the
    // resident's open bills and the search for a free number.
    EXPECT_EQ(queries::openBillsOf(*y.db, QString::fromLatin1(kA)), (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(
        queries::nextBillNumber(*y.db, QString::fromLatin1(kA), QStringLiteral("20260309"), QStringLiteral("0003")),
        no(kA, "0003", 102));

    // The process dies here: what the journal holds is replayed at the next start.
    io::failAfter(0);
    // The fault set above stays in force while the database is destroyed, so closing it cannot
    // complete the writes that a dead process would never have made.
    y.db.reset();
    // Lifted before the reopening, so that recovery runs without the injected fault.
    io::failAfter(-1);
    const auto again = y.open();
    ASSERT_EQ(again->table(QStringLiteral("sfd")).rowCount(), 2u);
    EXPECT_EQ(again->table(QStringLiteral("sfd")).at(1).money(again->table(QStringLiteral("sfd")).field(u"应交金额")),
              Money::fromFen(2500));
}

TEST(AppendBill, RefusesABillThatCouldNotBePaidOnItsOwnAndWritesNothing)
{
    // Counter 101 is free, which leaves the overlong name as the only ground for refusal.
    Row tooLong = bill(no(kA, "0003", 101), QStringLiteral("物业管理费"), 1);
    tooLong[2] = QStringLiteral("名字长得放不进姓名字段里的一位住户的名字");
    Row noNumber = bill(QString(), QStringLiteral("水费"), 1);
    // Blanks instead of an empty string: a number of spaces only must count as no number.
    noNumber[0] = QStringLiteral("  ");
    // The first bill reuses number 100, which the table already holds under another charge name.
    // The number alone has to be unique.
    const Row refused[] = {bill(no(kA, "0003", 100), QStringLiteral("水费"), 1), noNumber, tooLong};
    for (const Row& r : refused) {
        Year y({bill(no(kA, "0003", 100), QStringLiteral("物业管理费"), 1)});
        EXPECT_THROW(raise(*y.db, r), StoreError);
        EXPECT_EQ(y.sfd().rowCount(), 1u);
        // The row count above shows only the open table. A reopening would also replay a refused
        // row that had reached the journal.
        y.db.reset();
        EXPECT_EQ(y.open()->table(QStringLiteral("sfd")).rowCount(), 1u);
    }
}

// For every k, the k-th write of the payment fails and the process dies: after the restart
// either all ten bills are paid or none is.
TEST(MarkPaid, TenBillsArePaidTogetherOrNotAtAll)
{
    std::vector<Row> bills;
    std::vector<std::uint32_t> ten;
    for (int i = 0; i < 12; ++i) {
        bills.push_back(bill(no(kA, "0003", 100 + i), QStringLiteral("物业管理费"), 100 + i));
        // Leaves out bills 0 and 6, so ten holds 1 to 5 and 7 to 11. The two unpaid ones show that
        // the payment touches just the rows it was given.
        if (i % 6 != 0)
            ten.push_back(std::uint32_t(i));
    }
    int writes = 0;
    {
        Year y(bills);
        io::failAfter(-1);
        queries::markPaid(*y.db, ten);
        // The run without a fault supplies the upper bound for k in the loop below.
        writes = io::writesDone();
        EXPECT_EQ(queries::openBillsOf(*y.db, QString::fromLatin1(kA)), (std::vector<std::uint32_t>{0, 6}));
        // One unit: the ten take no more forced syncs than one bill does.
        std::uint64_t syncs = io::syncsDone();
        // Paying bill 0 alone measures the syncs of a single-bill unit, the yardstick for the ten.
        queries::markPaid(*y.db, {0});
        const std::uint64_t one = io::syncsDone() - syncs;
        syncs = io::syncsDone();
        // The ten were paid above, so this also requires that paying them again is accepted.
        queries::markPaid(*y.db, ten);
        EXPECT_EQ(io::syncsDone() - syncs, one);
    }
    // With no writes counted, the loop would try only k = 0 and prove next to nothing.
    ASSERT_GT(writes, 0);
    for (int k = 0; k <= writes; ++k) {
        SCOPED_TRACE(testing::Message() << "k=" << k);
        Year y(bills);
        io::failAfter(k);
        bool done = true;
        try {
            queries::markPaid(*y.db, ten);
        } catch (const StoreError&) {
            done = false;
        }
        y.db.reset(); // dies with the fault still in force
        io::failAfter(-1);
        y.db = y.open();
        const int paid = y.paidCount();
        EXPECT_TRUE(paid == 0 || paid == 10) << paid << " bills paid";
        // A normal return promises that all ten payments survive the crash. After an exception
        // both 0 and 10 are allowed, since the failure may come before or after the point from
        // which recovery can complete the unit.
        if (done) {
            EXPECT_EQ(paid, 10);
        }
    }
}

TEST(MarkPaid, ABillThatIsNotThereRefusesThePayment)
{
    Year y({bill(no(kA, "0003", 100), QStringLiteral("物业管理费"), 1)});
    // Bill 0 exists and row 5 does not. The valid half must not be paid either, hence the count of
    // 0 afterwards.
    EXPECT_THROW(queries::markPaid(*y.db, {0, 5}), StoreError);
    EXPECT_EQ(y.paidCount(), 0);
}
