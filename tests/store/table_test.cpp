/*
 * Writes tables to a temporary directory and checks that they read back field for field and row
 * for row. The tests that commit changes make them through a UnitOfWork on an open Table, then
 * compare twice: with that same Table, and with a second Database opened on the directory, so
 * memory and disk must both agree. Row numbers count records marked deleted, which rows() leaves
 * out, so an index into rows() and one given to at(), set() or remove() can differ until a purge.
 */
#include "printers.h"
#include "sampletable.h"
#include "store/schema.h"
#include "store/storeerror.h"
#include "store/textcodec.h"
#include "store/unitofwork.h"
#include "support/tempdata.h"

#include <gtest/gtest.h>

using namespace tv;
using test::SampleField;

namespace {

// Reads through a Database of its own, so the result owes nothing to what the caller's Table holds
// in memory. recover() has to run before the table is opened: a committed unit may still be in the
// journal alone, and is replayed into the files there.
std::vector<Row> rowsAfterRestart(const test::TempData& d, const QString& name)
{
    Database db(d.path());
    db.recover();
    return db.table(name).rows();
}

// Keeps the order of the indexes, so {3, 2} also swaps the rows. The indexes are not checked and
// must lie within rows.
std::vector<Row> pick(const std::vector<Row>& rows, std::initializer_list<int> which)
{
    std::vector<Row> out;
    for (int i : which)
        out.push_back(rows[i]);
    return out;
}

} // namespace

TEST(TableRoundTrip, CreatedTableReadsBackEveryKind)
{
    test::TempData d;
    d.make("fw", test::sampleFields(), test::sampleRows());
    EXPECT_TRUE(test::TempData::isWhole(d.table("fw")));

    Database db(d.path());
    const Table& t = db.table("fw");
    const FieldList want = test::sampleFields();
    // Fatal on a mismatch, because the loop indexes both lists up to want.size().
    ASSERT_EQ(t.fields().size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(t.fields()[i].name, want[i].name);
        EXPECT_EQ(t.fields()[i].kind, want[i].kind) << i;
        EXPECT_EQ(t.fields()[i].width, want[i].width) << i;
        EXPECT_EQ(t.fields()[i].decimals, want[i].decimals) << i;
    }
    EXPECT_EQ(t.rows(), test::sampleRows());

    // The typed accessors read the same bytes.
    EXPECT_EQ(t.at(1).money(test::kArea), Money::fromFen(-1225));
    // Money counts hundredths: 999999999 fen is 9999999.99.
    EXPECT_EQ(t.at(2).money(test::kArea), Money::fromFen(999999999));
    EXPECT_EQ(t.at(3).number(test::kPeople), Decimal(-999, 0));
    EXPECT_EQ(t.at(1).text(test::kName), QStringLiteral("李四·欧阳"));
    // A blank date field comes back as an invalid QDate, not as an error.
    EXPECT_FALSE(t.at(1).date(test::kMoved).isValid());
    EXPECT_EQ(t.at(0).date(test::kMoved), QDate(2024, 3, 1));
    EXPECT_TRUE(t.at(0).logical(test::kPaid));
    EXPECT_EQ(t.at(2).text(test::kNote), test::longNote());
    EXPECT_EQ(t.at(1).text(test::kNote), QString());
}

TEST(TableRoundTrip, TableCopiedWithUpperCaseNamesOpens)
{
    test::TempData d;
    Database::createTableFile(d.file("data/FW.DBF"), test::sampleFields(), test::sampleRows());
    // The memo file was created with a lower-case extension even though the table's was upper
    // case; the rename gives both upper-case names, while the lookup below still asks for "fw".
    ASSERT_TRUE(QFile::rename(d.file("data/FW.fpt"), d.file("data/FW.FPT")));
    Database db(d.path());
    ASSERT_TRUE(db.has("fw"));
    EXPECT_EQ(db.table("fw").rows(), test::sampleRows());
}

TEST(TableRoundTrip, EveryShippedTableKeepsItsFields)
{
    test::TempData d;
    std::vector<schema::TableDef> all = schema::dataTables();
    // The iterators come from two separate calls, so yearlyTables() must hand back the same
    // container both times.
    all.insert(all.end(), schema::yearlyTables().begin(), schema::yearlyTables().end());
    for (const auto& def : all) {
        // The limit is in GBK bytes, not characters: a Chinese character takes two, so five of
        // them fill a name.
        for (const auto& f : def.fields)
            EXPECT_LE(gbk::byteLength(f.name), 10) << def.name.toStdString() << "." << f.name.toStdString();
        d.make(def.name, def.fields);
        Database db(d.path());
        const Table& t = db.table(def.name);
        ASSERT_EQ(t.fields().size(), def.fields.size()) << def.name.toStdString();
        for (size_t i = 0; i < def.fields.size(); ++i) {
            EXPECT_EQ(t.fields()[i].name, def.fields[i].name) << def.name.toStdString();
            // With two fields of one name the lookup would give the same index for both, and the
            // check would fail for one of them.
            EXPECT_EQ(t.fieldOrMinus1(def.fields[i].name), int(i))
                << "name not unique: " << def.fields[i].name.toStdString();
        }
    }
}

TEST(TableRoundTrip, FieldThatCannotBeStoredIsRefused)
{
    test::TempData d;
    // In turn: six Chinese characters make 12 bytes, eleven letters make 11, the emoji has no GBK
    // code, the name is empty, the width is too large, the width is zero.
    const FieldDef bad[] = {charField(u"管理员编号码", 4), charField(u"ABCDEFGHIJK", 4),
                            charField(u"备注😀", 4),        charField(u"", 4),
                            charField(u"地址", 300),       charField(u"地址", 0)};
    for (const FieldDef& f : bad) {
        // The first field is valid, so the refusal can only be due to f.
        EXPECT_THROW(d.make("bad", {charField(u"房号", 4), f}), StoreError) << f.name.toStdString() << " " << f.width;
        EXPECT_FALSE(io::exists(d.table("bad")));
    }
}

TEST(TableRoundTrip, UnitOfWorkChangesSurviveRestart)
{
    test::TempData d;
    const auto sample = test::sampleRows();
    d.make("fw", test::sampleFields(), pick(sample, {0, 1}));

    std::vector<Row> expected = sample;
    {
        Database db(d.path());
        Table& t = db.table("fw");
        UnitOfWork u(db);
        // append() returns the record's number before the commit, which lets the same unit go on
        // to change rows 2 and 3 below.
        EXPECT_EQ(u.append(t, sample[2]), 2u);
        EXPECT_EQ(u.append(t, sample[3]), 3u);
        u.set(t, 0, test::kName, QStringLiteral("张三丰"));
        u.set(t, 0, test::kNote, QStringLiteral("换了新的备注,比原来的长得多。").repeated(9));
        u.set(t, 2, test::kNote, QString()); // a row appended in this same unit
        u.set(t, 3, test::kMoved, QDate());
        Row change(t.fields().size()); // blank entries leave fields as they are
        // An unscaled value and its decimals: -5 with 2 is -0.05.
        change[test::kArea] = Decimal(-5, 2);
        change[test::kPaid] = true;
        u.update(t, 1, change);
        u.markDeleted(t, 3);
        u.commit();

        expected[0][test::kName] = QStringLiteral("张三丰");
        expected[0][test::kNote] = QStringLiteral("换了新的备注,比原来的长得多。").repeated(9);
        expected[1][test::kArea] = Decimal(-5, 2);
        expected[1][test::kPaid] = true;
        expected[2][test::kNote] = QString();
        expected.pop_back(); // row 3 is deleted

        EXPECT_EQ(t.rows(), expected); // this run's view
        // The deleted record keeps its place: four records, three of them live.
        EXPECT_EQ(t.rowCount(), 4u);
        EXPECT_EQ(t.liveCount(), 3u);
        EXPECT_TRUE(t.at(3).deleted());
        // Marking row 3 deleted did not cancel the date change made to it earlier in the unit.
        EXPECT_FALSE(t.at(3).date(test::kMoved).isValid());
    }
    EXPECT_TRUE(test::TempData::isWhole(d.table("fw")));
    EXPECT_EQ(rowsAfterRestart(d, "fw"), expected);
}

TEST(TableRoundTrip, PurgeDropsRowsAndLeavesMemoFileAlone)
{
    test::TempData d;
    const auto sample = test::sampleRows();
    d.make("fw", test::sampleFields(), sample);
    Database db(d.path());
    Table& t = db.table("fw");
    {
        UnitOfWork u(db);
        u.markDeleted(t, 0);
        u.commit();
    }
    // Taken after the first commit, so that only the purge lies between the two readings.
    const QByteArray memoBefore = test::TempData::bytes(d.memo("fw"));
    {
        UnitOfWork u(db);
        // Row 2 is counted with row 0 still in the file, although that one is already marked
        // deleted.
        u.remove(t, 2);
        u.commit();
    }
    // The long note of the removed row stays in the memo file; only the table file is rewritten.
    EXPECT_EQ(test::TempData::bytes(d.memo("fw")), memoBefore);
    EXPECT_TRUE(test::TempData::isWhole(d.table("fw")));
    EXPECT_EQ(t.rowCount(), 2u); // the row marked deleted went with the purge
    EXPECT_EQ(t.rows(), pick(sample, {1, 3}));
    EXPECT_EQ(rowsAfterRestart(d, "fw"), pick(sample, {1, 3}));

    // The same run keeps writing to the new file, not to the one the purge replaced.
    {
        UnitOfWork u(db);
        u.append(t, sample[2]);
        // The purge renumbered the rows: sample row 1 is now row 0 and sample row 3 is row 1, so
        // the append above lands at 2.
        u.set(t, 0, test::kName, QStringLiteral("钱七"));
        u.commit();
    }
    std::vector<Row> expected = pick(sample, {1, 3, 2});
    expected[0][test::kName] = QStringLiteral("钱七");
    EXPECT_EQ(t.rows(), expected);
    EXPECT_EQ(rowsAfterRestart(d, "fw"), expected);
    EXPECT_TRUE(test::TempData::isWhole(d.table("fw")));
}

TEST(TableRoundTrip, ReplaceRowsRewritesOrEmptiesTheTable)
{
    test::TempData d;
    const auto sample = test::sampleRows();
    d.make("fw", test::sampleFields(), pick(sample, {0, 1}));
    Database db(d.path());
    Table& t = db.table("fw");
    {
        UnitOfWork u(db);
        u.replaceRows(t, pick(sample, {3, 2}));
        u.commit();
    }
    EXPECT_EQ(t.rows(), pick(sample, {3, 2}));
    EXPECT_EQ(rowsAfterRestart(d, "fw"), pick(sample, {3, 2}));
    {
        UnitOfWork u(db);
        // An empty list is a valid replacement: the file stays, with its fields and no records.
        u.replaceRows(t, {});
        u.commit();
    }
    EXPECT_EQ(t.rowCount(), 0u);
    EXPECT_TRUE(test::TempData::isWhole(d.table("fw")));
    EXPECT_TRUE(rowsAfterRestart(d, "fw").empty());
}

TEST(TableRoundTrip, MixingAPurgeWithOtherChangesOfTheTableIsRefused)
{
    test::TempData d;
    d.make("fw", test::sampleFields(), test::sampleRows());
    Database db(d.path());
    Table& t = db.table("fw");
    {
        UnitOfWork u(db);
        u.remove(t, 0);
        // The refusal comes from the call itself, not from commit(), and is a logic_error because
        // the caller is at fault, not the disk.
        EXPECT_THROW(u.append(t, test::sampleRows()[0]), std::logic_error);
        EXPECT_THROW(u.set(t, 1, test::kName, QStringLiteral("x")), std::logic_error);
        EXPECT_THROW(u.markDeleted(t, 1), std::logic_error);
    }
    {
        // The same rule in the other order: a unit that already changes single records takes
        // neither a purge nor a replacement of that table.
        UnitOfWork u(db);
        u.markDeleted(t, 1);
        EXPECT_THROW(u.remove(t, 0), std::logic_error);
        EXPECT_THROW(u.replaceRows(t, {}), std::logic_error);
    }
    EXPECT_EQ(t.rows(), test::sampleRows()); // nothing was committed
}
