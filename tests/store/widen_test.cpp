// Widening a character field rewrites the table with every record's bytes kept, whole or not at
// all, and nothing committed earlier can be replayed over the new layout.
#include "printers.h"
#include "sampletable.h"
#include "store/io.h"
#include "store/storeerror.h"
#include "store/unitofwork.h"
#include "store/widen.h"
#include "support/tempdata.h"

#include <gtest/gtest.h>

using namespace tv;

namespace {

// Has to equal the number of sample fields; adding one to sampleFields() moves it.
constexpr int kCode = 7; // the narrow field, after the sample fields

// The logical field comes after the narrow one, so widening shifts its position in each record and
// a wrong offset would show in its values.
FieldList narrowFields()
{
    FieldList f = test::sampleFields();
    f.push_back(charField(u"密码", 10));
    f.push_back(logicalField(u"标记"));
    return f;
}

std::vector<Row> narrowRows()
{
    // rows.size() is the index of the row being built: row 0 gets "pw0" and true, row 1 "pw1" and
    // false.
    std::vector<Row> rows;
    for (Row r : test::sampleRows()) {
        r.push_back(QStringLiteral("pw%1").arg(rows.size()));
        r.push_back(rows.size() % 2 == 0);
        rows.push_back(r);
    }
    return rows;
}

// Every record, deleted ones included, as a fresh start sees it.
std::vector<std::pair<bool, Row>> records(const test::TempData& d)
{
    Database db(d.path());
    db.recover();
    // Goes through at() because rows() would leave out the deleted records.
    const Table& t = db.table("gly");
    std::vector<std::pair<bool, Row>> out;
    for (std::uint32_t i = 0; i < t.rowCount(); ++i)
        out.emplace_back(t.at(i).deleted(), t.at(i).row());
    return out;
}

int widthAfterRestart(const test::TempData& d)
{
    Database db(d.path());
    db.recover();
    const Table& t = db.table("gly");
    return t.fields()[t.field(u"密码")].width;
}

// Leaves row 1 marked deleted, so each rewrite has a deleted record to carry over.
void setUp(const test::TempData& d)
{
    d.make("gly", narrowFields(), narrowRows());
    Database db(d.path());
    UnitOfWork u(db);
    u.markDeleted(db.table("gly"), 1);
    u.commit();
}

} // namespace

TEST(Widen, KeepsEveryRecordAndTheMemoFile)
{
    test::TempData d;
    setUp(d);
    const auto before = records(d);
    const QByteArray memo = test::TempData::bytes(d.memo("gly"));
    {
        Database db(d.path());
        Table& t = db.table("gly");
        // True means the table was rewritten; t stays valid and is used on below without being
        // opened again.
        ASSERT_TRUE(widenField(db, t, u"密码", 128));
        EXPECT_EQ(t.fields()[kCode].width, 128);
        // The open table reads the new layout at once and takes a value of the new width.
        EXPECT_EQ(t.at(0).text(kCode), QStringLiteral("pw0"));
        UnitOfWork u(db);
        // 120 bytes: too long for the old width of 10, within the new 128.
        u.set(t, 0, kCode, QString(120, QLatin1Char('h')));
        u.commit();
    }
    EXPECT_TRUE(test::TempData::isWhole(d.table("gly")));
    EXPECT_EQ(test::TempData::bytes(d.memo("gly")), memo);
    auto after = records(d);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0].second[kCode], Value(QString(120, QLatin1Char('h'))));
    // The one intended difference is checked above and then undone, so the final comparison covers
    // all the rest.
    after[0].second[kCode] = before[0].second[kCode];
    EXPECT_EQ(after, before);
}

TEST(Widen, AWideEnoughFieldIsLeftAlone)
{
    test::TempData d;
    setUp(d);
    const auto files = d.snapshot();
    Database db(d.path());
    // Asking for the present width of 10 counts as wide enough: false, and no file is touched.
    EXPECT_FALSE(widenField(db, db.table("gly"), u"密码", 10));
    EXPECT_EQ(d.snapshot(), files);
}

TEST(Widen, EarlierWorkIsNotReplayedOverTheNewLayout)
{
    test::TempData d;
    setUp(d);
    std::vector<std::pair<bool, Row>> expected;
    {
        Database db(d.path());
        Table& t = db.table("gly");
        UnitOfWork u(db);
        u.set(t, 2, test::kName, QStringLiteral("王五改"));
        u.append(t, narrowRows()[0]);
        u.commit(); // in the journal, not yet checkpointed
        // The journal describes records of the old width. Its changes must therefore be in the
        // rewritten table already, and must not be applied again at the next start.
        ASSERT_TRUE(widenField(db, t, u"密码", 128));
        for (std::uint32_t i = 0; i < t.rowCount(); ++i)
            expected.emplace_back(t.at(i).deleted(), t.at(i).row());
        // A run that ends without its checkpoint: the next start replays whatever is left.
        io::failAfter(0);
    }
    io::failAfter(-1);
    ASSERT_EQ(expected.size(), 5u);
    EXPECT_EQ(expected[2].second[test::kName], Value(QStringLiteral("王五改")));
    EXPECT_EQ(records(d), expected);
    EXPECT_EQ(widthAfterRestart(d), 128);
    EXPECT_TRUE(test::TempData::isWhole(d.table("gly")));
}

TEST(Widen, FailureAtAnyWriteLeavesOneWholeTable)
{
    test::TempData d0;
    setUp(d0);
    const auto before = records(d0);
    // No upper bound is needed: k rises until it exceeds the number of writes, the widening
    // succeeds and the loop breaks.
    for (int k = 0;; ++k) {
        SCOPED_TRACE(testing::Message() << "k=" << k);
        test::TempData d;
        setUp(d);
        const auto files = d.snapshot();
        bool failed = false;
        {
            Database db(d.path());
            Table& t = db.table("gly");
            // Set after the table is open, so k counts from the widening's first write. It stays
            // in force until db is closed.
            io::failAfter(k);
            try {
                widenField(db, t, u"密码", 128);
            } catch (const StoreError&) {
                failed = true;
            }
        }
        io::failAfter(-1);
        // Holds at either width, since widening changes no value.
        EXPECT_EQ(records(d), before);
        EXPECT_TRUE(test::TempData::isWhole(d.table("gly")));
        const int width = widthAfterRestart(d);
        if (!failed) {
            EXPECT_EQ(width, 128);
            break;
        }
        // A failure may also come after the new table has taken its place, so an exception alone
        // does not tell which layout is on disk.
        EXPECT_TRUE(width == 10 || width == 128) << width;
        if (width == 10) {
            EXPECT_EQ(d.snapshot(), files) << "a failed widening left a trace";
        }
    }
}
