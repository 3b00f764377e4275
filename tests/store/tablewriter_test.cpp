// The bulk writer of new table files: what it writes reads back, and a file it did not finish
// never takes the place of the old one.
#include "store/database.h"
#include "store/schema.h"
#include "store/storeerror.h"
#include "store/tablewriter.h"
#include "support/tempdata.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace tv;

namespace {

// No memo field here, since the writer refuses them. Widths are in bytes: the name's 8 hold four
// Chinese characters.
const FieldList kFields{charField(u"编号", 4), charField(u"姓名", 8), numField(u"金额", 8, 2), logicalField(u"已交"),
                        dateField(u"日期")};

// Derives the other values from fen: 7 gives 0.07, false and 8 January. The remainder by 28 keeps
// the day between 1 and 28.
Row row(const QString& number, const QString& name, qint64 fen)
{
    return {number, name, Decimal(fen, 2), fen % 2 == 0, QDate(2026, 1, int(1 + fen % 28))};
}

std::vector<Row> rowsOf(const test::TempData& d, const QString& name)
{
    Database db(d.path());
    return db.tableAt(d.table(name)).rows();
}

} // namespace

TEST(TableWriter, RowsReadBackAndARefusedRowLeavesNothing)
{
    test::TempData d;
    std::vector<Row> expected;
    {
        TableWriter w(d.table(QStringLiteral("zh")), kFields);
        // More than one chunk of the writer's buffer.
        for (int i = 0; i < 40000; ++i) {
            // Numbers are padded to the field's four characters and start again at 0000 after
            // 10000 rows; the writer does not ask for unique ones.
            expected.push_back(
                row(QString::number(i % 10000).rightJustified(4, QLatin1Char('0')), QStringLiteral("张三"), i));
            w.append(expected.back());
            if (i == 7) {
                // Seven characters need 14 bytes and the field has 8. The row is refused whole and
                // writing goes on after it.
                EXPECT_THROW(w.append(row(QStringLiteral("0008"), QStringLiteral("名字太长放不下"), 1)), StoreError);
                // Here the first two values fit and the third fails, so nothing of a half-built
                // row may stay behind.
                EXPECT_THROW(w.append({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("不是数")}),
                             StoreError);
            }
        }
        w.append({QStringLiteral("9999")}); // missing values are written blank
        expected.push_back({QStringLiteral("9999"), QString(), Decimal(0, 2), false, QDate()});
        // 40000 rows and the short one; the two refused rows are not counted.
        EXPECT_EQ(w.count(), 40001u);
        w.finish();
    }
    EXPECT_TRUE(test::TempData::isWhole(d.table(QStringLiteral("zh"))));
    EXPECT_EQ(rowsOf(d, QStringLiteral("zh")), expected);
    // No temporary file is left beside the table.
    EXPECT_EQ(QDir(d.file(QStringLiteral("data"))).entryList(QDir::Files), QStringList{QStringLiteral("zh.dbf")});
}

TEST(TableWriter, AnUnfinishedWriterLeavesTheOldTableAsItWas)
{
    test::TempData d;
    d.make(QStringLiteral("zh"), kFields, {row(QStringLiteral("0001"), QStringLiteral("旧"), 1)});
    const auto before = d.snapshot();
    {
        // Goes out of scope without finish(), which is what abandons the new file.
        TableWriter w(d.table(QStringLiteral("zh")), kFields);
        w.append(row(QStringLiteral("0002"), QStringLiteral("新"), 2));
    }
    EXPECT_EQ(d.snapshot(), before);
}

TEST(TableWriter, RefusesTablesWithMemoFields)
{
    test::TempData d;
    // Thrown by the constructor, before any file is left in the directory.
    EXPECT_THROW(TableWriter(d.table(QStringLiteral("xq")), schema::xq()), std::logic_error);
    EXPECT_TRUE(QDir(d.file(QStringLiteral("data"))).entryList(QDir::Files).isEmpty());
}
