// Receipt and certificate numbers: year1 + six digits, above the last one issued and above
// every number of the year in its table, and never issued twice whatever happens to the tables.
#include "store/io.h"
#include "store/schema.h"
#include "store/serials.h"
#include "store/storeerror.h"
#include "store/unitofwork.h"
#include "support/tempdata.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tv;
using serials::Kind;

namespace {

Row receipt(const QString& number) { return {number, QDate(2026, 3, 1)}; }

void makeTables(const test::TempData& d, const std::vector<Row>& receipts = {},
                const std::vector<Row>& certificates = {})
{
    d.make("jfjl", schema::jfjl(), receipts);
    d.make("zmjl", schema::zmjl(), certificates);
}

// Issues the next receipt number in a unit that also appends its jfjl row.
QString issueReceipt(Database& db)
{
    const QString number = serials::next(db, Kind::Receipt, "2026");
    UnitOfWork u(db);
    u.append(db.table("jfjl"), receipt(number));
    serials::issue(u, db, Kind::Receipt, number);
    u.commit();
    return number;
}

} // namespace

TEST(Serials, NextIsAboveTheFileAndEveryNumberOfTheYearInTheTable)
{
    const struct {
        const char* what;
        std::vector<Row> receipts;
        QString expected;
    } cases[] = {
        {"none yet", {}, "2026000001"},
        {"the table's greatest, wherever it lies",
         {receipt("2026000007"), receipt("2026000042"), receipt("2026000003")},
         "2026000043"},
        {"numbers of other years and foreign text do not count",
         {receipt("2025999999"), receipt("20260000x9"), receipt("2027000100")},
         "2026000001"},
    };
    for (const auto& c : cases) {
        test::TempData d;
        makeTables(d, c.receipts);
        Database db(d.path());
        EXPECT_EQ(serials::next(db, Kind::Receipt, "2026"), c.expected) << c.what;
        // The certificates count on their own.
        EXPECT_EQ(serials::next(db, Kind::Certificate, "2026"), "2026000001") << c.what;
    }
}

TEST(Serials, EmptiedTableOrLostFileNeverBringsANumberBack)
{
    test::TempData d;
    makeTables(d);
    {
        Database db(d.path());
        EXPECT_EQ(issueReceipt(db), "2026000001");
        EXPECT_EQ(issueReceipt(db), "2026000002");
        // The tables emptied (a data reset, an older backup): the file still knows.
        UnitOfWork u(db);
        u.replaceRows(db.table("jfjl"), {});
        u.commit();
        EXPECT_EQ(issueReceipt(db), "2026000003");
    }
    // The file lost: the table still knows.
    QFile::remove(d.file("tarvelo.serials"));
    Database db(d.path());
    EXPECT_EQ(serials::next(db, Kind::Receipt, "2026"), "2026000004");
}

TEST(Serials, AUnitThatIsNotCommittedIssuesNothing)
{
    test::TempData d;
    makeTables(d);
    Database db(d.path());
    {
        UnitOfWork u(db);
        serials::issue(u, db, Kind::Receipt, serials::next(db, Kind::Receipt, "2026"));
    }
    EXPECT_EQ(serials::next(db, Kind::Receipt, "2026"), "2026000001");
}

TEST(Serials, FailureAtAnyWriteLeavesFileAndTableInStep)
{
    for (int k = 0;; ++k) {
        test::TempData d;
        makeTables(d, {receipt("2026000005")});
        {
            Database prepare(d.path());
            serials::next(prepare, Kind::Receipt, "2026"); // the file exists from here on
        }
        bool finished = false;
        {
            Database db(d.path());
            io::failAfter(k);
            try {
                issueReceipt(db);
                finished = true;
            } catch (const StoreError&) {
            }
            io::failAfter(-1);
        }
        Database db(d.path());
        db.recover();
        const std::uint32_t rows = db.table("jfjl").rowCount();
        const QByteArray file = test::TempData::bytes(d.file("tarvelo.serials")).left(10);
        if (rows == 2)
            EXPECT_EQ(file, "2026000006") << "k=" << k;
        else
            EXPECT_EQ(rows, 1u) << "k=" << k;
        EXPECT_EQ(serials::next(db, Kind::Receipt, "2026"), rows == 2 ? "2026000007" : "2026000006") << "k=" << k;
        if (finished)
            break;
        ASSERT_LT(k, 100);
    }
}

TEST(Serials, AYearsNumbersUsedUpAreRefused)
{
    test::TempData d;
    makeTables(d, {}, {Row{QStringLiteral("2026999999")}});
    Database db(d.path());
    EXPECT_THROW(serials::next(db, Kind::Certificate, "2026"), StoreError);
    EXPECT_EQ(serials::next(db, Kind::Receipt, "2026"), "2026000001");
}

// An installed program: the office (data/, journal, serials) apart from the program directory
// (img/, form/, sysfile/). Pictures and layouts are found in the program directory, tables in
// the office, and nothing is written beside the program.
TEST(Serials, AnOfficeApartFromItsProgramWritesOnlyInTheOffice)
{
    test::TempData office;
    makeTables(office);
    QTemporaryDir program;
    for (const char* f : {"img/展开.gif", "form/dy_sfd.frx", "sysfile/help.chm"}) {
        QDir().mkpath(QFileInfo(program.filePath(f)).path());
        QFile(program.filePath(f)).open(QIODevice::WriteOnly);
    }
    QDir(program.path()).mkpath("data"); // an older program directory's data/ is not this office's
    test::TempData::write(program.filePath("data/jfjl.dbf"), "not this office's");
    const auto programFiles = [&] {
        QStringList out;
        QDirIterator it(program.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next();
        out.sort();
        return out;
    };
    const QStringList before = programFiles();

    Database db(office.path(), program.path());
    EXPECT_EQ(db.locate("展开.gif"), program.filePath("img/展开.gif"));
    EXPECT_EQ(db.locate("dy_sfd.frx"), program.filePath("form/dy_sfd.frx"));
    EXPECT_EQ(db.locate("jfjl.dbf"), office.table("jfjl"));
    EXPECT_EQ(issueReceipt(db), "2026000001");
    db.closeAll();
    EXPECT_TRUE(QFileInfo::exists(office.file("tarvelo.serials")));
    EXPECT_EQ(programFiles(), before);
}
