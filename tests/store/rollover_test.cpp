/*
 * Checks what yearly::rollover makes of a program directory at the start of a year: which tables
 * it creates, which rows it carries over from the year before, and what a failed write leaves
 * behind. Where earlier data matters, makeYear lays down a year's files before the database under
 * test is opened and the rollover runs for a day in January 2026. rowsOf then reads results
 * through a database of its own, so those checks see the files and not the rows held by the
 * instance under test.
 */
#include "store/database.h"
#include "store/io.h"
#include "store/rollover.h"
#include "store/schema.h"
#include "store/storeerror.h"
#include "support/programdir.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace tv;

namespace {

// units are hundredths, so 12000 is 120.00. Only rows with base set are expected in the next year.
Row reading(const QString& resident, const QString& meter, const QDate& day, qint64 units, bool base,
            const QString& number)
{
    return {resident, meter, day, Decimal(units, 2), base, number, QStringLiteral("未处理")};
}

// day is passed separately and is not taken from the number, so callers keep the two in agreement.
// The resident is the first nine characters of the number.
Row bill(const QString& number, const QDate& day, qint64 fen, bool paid)
{
    return {number,
            number.left(9),
            QStringLiteral("张三"),
            QStringLiteral("水费"),
            day,
            Decimal(150, 2),
            Decimal(1000, 2),
            Decimal(0, 2),
            Decimal(fen, 2),
            paid,
            QStringLiteral("2025年一月份水费"),
            true};
}

// Makes only the new, old, gdl and sfd tables. The record tables jfjl, jfmx and zmjl are left out,
// so a test that needs them creates them itself.
void makeYear(const test::ProgramDir& p, const QString& year, const std::vector<Row>& readings,
              const std::vector<Row>& bills)
{
    QDir().mkpath(p.data(year));
    Database::createTableFile(p.data(year + "/new.dbf"), schema::newReadings(), readings);
    Database::createTableFile(p.data(year + "/old.dbf"), schema::newReadings(), {});
    Database::createTableFile(p.data(year + "/gdl.dbf"), schema::gdl(), {});
    Database::createTableFile(p.data(year + "/sfd.dbf"), schema::sfd(), bills);
}

// Takes a full file path and opens a fresh database on that file's directory, so no search path is
// needed and the year directories can be read one by one.
std::vector<Row> rowsOf(const QString& path)
{
    Database db(QFileInfo(path).absolutePath());
    return db.tableAt(path).rows();
}

// Collects text and dates only. Values of other kinds are skipped without a placeholder, so a
// numeric or logical field gives an empty list.
QStringList column(const std::vector<Row>& rows, int field)
{
    QStringList out;
    for (const Row& r : rows) {
        const Value& v = r[field];
        if (auto s = std::get_if<QString>(&v))
            out << *s;
        else if (auto d = std::get_if<QDate>(&v))
            out << d->toString(Qt::ISODate);
    }
    return out;
}

const QDate kJan2(2026, 1, 2);

} // namespace

TEST(Rollover, FirstStartOfNewInstallationMakesEmptyYear)
{
    test::ProgramDir p;
    Database db(p.path());
    const auto r = yearly::rollover(db, kJan2);
    EXPECT_TRUE(r.created);
    EXPECT_EQ(r.year, QStringLiteral("2026"));
    // The rollover sets the search path itself, with the new year last. That is why these tests
    // call db.table with bare names and never set a path.
    EXPECT_EQ(db.searchPath(), (QStringList{"data", "form", "img", "data/2026"}));
    for (const char* t : {"new", "old", "gdl", "sfd", "jfjl", "jfmx", "zmjl"}) {
        ASSERT_TRUE(io::exists(p.data(QStringLiteral("2026/%1.dbf").arg(t)))) << t;
        EXPECT_EQ(db.table(QString::fromLatin1(t)).rowCount(), 0u) << t;
    }
    // Counts the files as well, so that an eighth table in the new directory would be noticed.
    EXPECT_EQ(QDir(p.data("2026")).entryList({"*.dbf"}, QDir::Files).size(), 7);
    EXPECT_EQ(db.table("sfd").path(), QFileInfo(p.data("2026/sfd.dbf")).absoluteFilePath());
}

TEST(Rollover, JanuaryCarriesBaseReadingsAndOpenBillsOldestFirst)
{
    test::ProgramDir p;
    // The counter in the number is 99 + m, so the readings run from 100 to 111. December, the
    // base, has 111 and 12 * 1000 = 12000 units.
    std::vector<Row> readings;
    // Twelve readings of one meter: only the last is the base.
    for (int m = 1; m <= 12; ++m)
        readings.push_back(reading("010101101", "水表", QDate(2025, m, 5), m * 1000, m == 12,
                                   QStringLiteral("010101101202501050001%1").arg(99 + m)));
    readings.push_back(reading("010101102", "电表", QDate(2025, 3, 1), 500, true, "010101102202503010002100"));
    // Deliberately not in date order, and the bill of February is paid. Carrying the rows over in
    // table order would put November before March.
    std::vector<Row> bills{
        bill("010101101202511050001110", QDate(2025, 11, 5), 1234, false),
        bill("010101101202502050001101", QDate(2025, 2, 5), 999, true),
        bill("010101101202503050001102", QDate(2025, 3, 5), 1, false),
        bill("010101102202512310002101", QDate(2025, 12, 31), 50000, false),
    };
    makeYear(p, "2025", readings, bills);

    Database db(p.path());
    yearly::rollover(db, kJan2);

    const auto carried = rowsOf(p.data("2026/new.dbf"));
    ASSERT_EQ(carried.size(), 2u);
    EXPECT_EQ(column(carried, 5), (QStringList{"010101101202501050001111", "010101102202503010002100"}));
    EXPECT_EQ(std::get<Decimal>(carried[0][3]), Decimal(12000, 2));
    EXPECT_TRUE(std::get<bool>(carried[0][4]));

    const auto open = rowsOf(p.data("2026/sfd.dbf"));
    // The three unpaid bills by date: 5 March, 5 November, 31 December.
    EXPECT_EQ(column(open, 0),
              (QStringList{"010101101202503050001102", "010101101202511050001110", "010101102202512310002101"}));
    // Index 1 is the November bill, which was row 0 in the old year: its amount of 12.34 has to
    // move together with its number.
    EXPECT_EQ(std::get<Decimal>(open[1][8]), Decimal(1234, 2));
    EXPECT_EQ(rowsOf(p.data("2026/gdl.dbf")).size(), 0u);
    // The previous year stays as it was.
    EXPECT_EQ(rowsOf(p.data("2025/sfd.dbf")).size(), 4u);
}

TEST(Rollover, RecordsOfPaymentsAndCertificatesStayInTheirYear)
{
    test::ProgramDir p;
    makeYear(p, "2025", {}, {bill("010101101202511050001110", QDate(2025, 11, 5), 1234, false)});
    // The old year gets one row in each record table, so an empty table in the new year means the
    // row was left behind, not that there was none.
    Database::createTableFile(p.data("2025/jfjl.dbf"), schema::jfjl(),
                              {Row{QStringLiteral("2025000001"), QDate(2025, 12, 1)}});
    Database::createTableFile(p.data("2025/jfmx.dbf"), schema::jfmx(),
                              {Row{QStringLiteral("2025000001"), QStringLiteral("010101101202511050001109")}});
    Database::createTableFile(p.data("2025/zmjl.dbf"), schema::zmjl(),
                              {Row{QStringLiteral("2025000001"), QDate(2025, 12, 2)}});
    Database db(p.path());
    yearly::rollover(db, kJan2);
    for (const char* t : {"jfjl", "jfmx", "zmjl"}) {
        const auto rows = rowsOf(p.data(QStringLiteral("2026/%1.dbf").arg(t)));
        EXPECT_TRUE(rows.empty()) << t;
        // Leaving the rows out of 2026 must not remove them from 2025.
        EXPECT_EQ(rowsOf(p.data(QStringLiteral("2025/%1.dbf").arg(t))).size(), 1u) << t;
    }
    EXPECT_EQ(db.table("jfjl").fields().size(), schema::jfjl().size());
}

TEST(Rollover, SkippedYearCarriesNothing)
{
    test::ProgramDir p;
    // The base reading and the open bill would both qualify for carrying if they lay in 2025. With
    // that year absent, the rollover must not reach back to 2024.
    makeYear(p, "2024", {reading("010101101", "水表", QDate(2024, 5, 1), 100, true, "010101101202405010001100")},
             {bill("010101101202405010001101", QDate(2024, 5, 1), 100, false)});
    Database db(p.path());
    EXPECT_TRUE(yearly::rollover(db, kJan2).created);
    EXPECT_EQ(rowsOf(p.data("2026/new.dbf")).size(), 0u);
    EXPECT_EQ(rowsOf(p.data("2026/sfd.dbf")).size(), 0u);
}

TEST(Rollover, SecondStartChangesNothing)
{
    test::ProgramDir p;
    makeYear(p, "2026", {reading("010101101", "水表", QDate(2026, 1, 1), 100, true, "010101101202601010001100")}, {});
    // Read before the database is opened, so the comparison covers the opening as well as the
    // rollover.
    const QByteArray before = p.bytes("data/2026/new.dbf");
    Database db(p.path());
    const auto r = yearly::rollover(db, kJan2);
    EXPECT_FALSE(r.created);
    // makeYear leaves out the three record tables, so the rollover may still add them here; it
    // just must not report them.
    EXPECT_TRUE(r.remade.isEmpty());
    EXPECT_EQ(p.bytes("data/2026/new.dbf"), before);
}

TEST(Rollover, ExistingYearMissingATableGetsItEmptyAndSaysWhich)
{
    test::ProgramDir p;
    makeYear(p, "2026", {}, {});
    QFile::remove(p.data("2026/gdl.dbf"));
    Database db(p.path());
    const auto r = yearly::rollover(db, kJan2);
    // Only the lost table is named. The record tables are missing as well, but none of them was
    // there, which does not count as a loss.
    EXPECT_EQ(r.remade, QStringList{"gdl"});
    EXPECT_EQ(db.table("gdl").fields().size(), schema::gdl().size());
}

// A year made before the records existed gets them silently; a year that has lost one of the
// pair jfjl/jfmx is told like any other lost table.
TEST(Rollover, RecordTablesMissingFromAnExistingYear)
{
    // present lists the record tables that exist beforehand, told the ones expected in remade.
    // jfjl and jfmx belong together: if one is there, the missing other was lost and is reported.
    // zmjl gives no such evidence, so {zmjl} alone reports nothing, and neither does {jfjl, jfmx}
    // without it.
    const struct {
        QStringList present;
        QStringList told;
    } cases[] = {
        {{}, {}},
        {{"jfjl", "jfmx"}, {}},
        {{"zmjl"}, {}},
        {{"jfjl", "zmjl"}, {"jfmx"}},
        {{"jfmx"}, {"jfjl"}},
        {{"jfjl", "jfmx", "zmjl"}, {}},
    };
    for (const auto& c : cases) {
        test::ProgramDir p;
        makeYear(p, "2026", {}, {});
        // Takes the fields from the schema's own list, so the files already present have the
        // layout that the rollover expects.
        for (const auto& def : schema::yearlyTables())
            if (c.present.contains(def.name))
                Database::createTableFile(p.data("2026/" + def.name + ".dbf"), def.fields, {});
        Database db(p.path());
        const auto r = yearly::rollover(db, kJan2);
        EXPECT_EQ(r.remade, c.told) << c.present.join(',').toStdString();
        for (const char* t : {"jfjl", "jfmx", "zmjl"})
            EXPECT_EQ(db.table(QString::fromLatin1(t)).rowCount(), 0u) << t;
        EXPECT_EQ(db.table("jfjl").fields().size(), schema::jfjl().size());
    }
}

TEST(Rollover, CrashAtAnyWriteLeavesNoHalfMadeYear)
{
    // No bound is known beforehand: k grows by one until a rollover completes without meeting the
    // fault, which means each earlier write has failed once.
    for (int k = 0;; ++k) {
        test::ProgramDir p;
        makeYear(p, "2025", {reading("010101101", "水表", QDate(2025, 5, 1), 100, true, "010101101202505010001100")},
                 {bill("010101101202505010001101", QDate(2025, 5, 1), 100, false)});
        bool finished = false;
        {
            Database db(p.path());
            io::failAfter(k);
            try {
                yearly::rollover(db, kJan2);
                finished = true;
            } catch (const StoreError&) {
            }
            // Lifted inside the block, before the database closes, so the fault strikes the
            // rollover alone.
            io::failAfter(-1);
        }
        // Either the year is there whole, or it is not there at all and the next start makes it.
        if (!io::isDir(p.data("2026"))) {
            // The second start. Recovery comes first, as in a real start, so that the rollover
            // works on a settled directory. If 2026 already exists this block is skipped, and the
            // checks below judge exactly what the interrupted run left.
            Database db(p.path());
            db.recover();
            yearly::rollover(db, kJan2);
        }
        EXPECT_EQ(rowsOf(p.data("2026/new.dbf")).size(), 1u) << "k=" << k;
        EXPECT_EQ(rowsOf(p.data("2026/sfd.dbf")).size(), 1u) << "k=" << k;
        EXPECT_TRUE(io::exists(p.data("2026/gdl.dbf")) && io::exists(p.data("2026/old.dbf"))) << "k=" << k;
        if (finished)
            break;
        // Stops the test if the rollover never completes, for instance because it fails for a
        // reason other than the fault.
        ASSERT_LT(k, 200);
    }
}
