// The written files read back by independent readers: python3-openpyxl for .xlsx (both of the
// library's modes), Python's csv for .csv; a cancelled or failed write leaves no file.
#include "support/exportflow.h"

#include "export/sheet.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tv;
using namespace Qt::StringLiterals;
using test::csvRows;
using test::readBack;

namespace {

// Codes with leading zeros, Chinese text with a comma and a quote, an amount, a date, a number
// with its decimals, and blanks.
Sheet sample()
{
    Sheet s;
    s.title = u"住户资料管理 全部小区"_s;
    // The order here fixes the order of the cells that fill has to supply, and each kind decides
    // the cell type and number format the tests expect back.
    s.columns = {{u"住户编号"_s, SheetColumn::Kind::Code},
                 {u"住户姓名"_s, SheetColumn::Kind::Text},
                 {u"欠费金额"_s, SheetColumn::Kind::Amount},
                 {u"入住日期"_s, SheetColumn::Kind::Date},
                 {u"面积"_s, SheetColumn::Kind::Number}};
    s.rows = 3;
    s.fill = [](std::size_t row, std::vector<SheetCell>& cells) {
        switch (row) {
        case 0:
            // Amounts are given in hundredths and decimals as digits plus scale: 1230 is 12.30,
            // and 8850 with scale 2 is 88.50.
            cells = {u"000100101"_s, u"张三,\"老张\""_s, Money::fromFen(1230), QDate(2026, 1, 5), Decimal(8850, 2)};
            break;
        case 1:
            cells = {u"007"_s, u"欧阳锦绣花园业主委员会代表"_s, Money::fromFen(-5), QDate(), Decimal(3, 0)};
            break;
        default:
            // Three sorts of blank meet a real zero here: an empty text and the two monostate
            // cells have no value, while Money() is an amount of 0 and has to be written as one.
            cells = {u"0"_s, QString(), Money(), std::monostate{}, std::monostate{}};
        }
    };
    return s;
}

struct Mode {
    const char* name;
    // Handed to writeSheet as the row count from which it uses constant-memory mode; 0 therefore
    // selects that mode even for the three rows of the sample.
    std::size_t constantMemoryFrom;
};

// GoogleTest finds this by argument-dependent lookup and prints the mode's name in place of the
// raw bytes of the struct.
void PrintTo(const Mode& m, std::ostream* os) { *os << m.name; }

class XlsxRoundTrip : public ::testing::TestWithParam<Mode> {};

TEST_P(XlsxRoundTrip, ValuesTypesZerosAndChineseComeBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"住户.xlsx"_s);
    ASSERT_TRUE(writeSheet(sample(), SheetFormat::Xlsx, path, {}, GetParam().constantMemoryFrom));
    const QJsonObject book = readBack(path);
    QStringList cells;
    for (const QJsonValue& c : book[u"cells"_s].toArray()) {
        const QJsonArray a = c.toArray();
        // Numbers lose trailing zeros on this way, 12.30 becoming 12.3, so the decimals a user
        // sees are checked through the number format at the end of each line.
        const QString value = a[3].isDouble() ? QString::number(a[3].toDouble()) : a[3].toString();
        // The position goes in first and the four texts in a single arg call, so a percent sign
        // inside a cell's text could not be taken for a placeholder.
        cells << u"%1,%2 %3 %4 %5%6"_s.arg(a[0].toInt())
                     .arg(a[1].toInt())
                     .arg(a[2].toString(), value, a[4].toString(), a[5].toBool() ? u" bold"_s : QString());
    }
    // The title is row 1 and the headers row 2, so sample row n comes back as row n + 3. Blanks
    // must leave no cell at all: 4,4 (the null date), 5,2, 5,4 and 5,5 are absent, while the zero
    // amount at 5,3 is there.
    const QStringList expected = {
        u"1,1 str 住户资料管理 全部小区 General"_s,
        u"2,1 str 住户编号 General bold"_s,
        u"2,2 str 住户姓名 General bold"_s,
        u"2,3 str 欠费金额 General bold"_s,
        u"2,4 str 入住日期 General bold"_s,
        u"2,5 str 面积 General bold"_s,
        u"3,1 str 000100101 General"_s,
        u"3,2 str 张三,\"老张\" General"_s,
        u"3,3 float 12.3 0.00"_s,
        u"3,4 datetime 2026-01-05 yyyy-mm-dd"_s,
        u"3,5 float 88.5 0.00"_s,
        u"4,1 str 007 General"_s,
        u"4,2 str 欧阳锦绣花园业主委员会代表 General"_s,
        u"4,3 float -0.05 0.00"_s,
        u"4,5 int 3 0"_s,
        u"5,1 str 0 General"_s,
        u"5,3 int 0 0.00"_s,
    };
    EXPECT_EQ(cells, expected);
    // A pane frozen at A3 keeps rows 1 and 2, the title and the headers, in view while the data
    // scrolls.
    EXPECT_EQ(book[u"freeze"_s].toString(), u"A3"_s);
    // Widths follow the values: the long Chinese name is wider than the code, the code wider
    // than a default column.
    const QJsonObject widths = book[u"widths"_s].toObject();
    EXPECT_GT(widths[u"B"_s].toDouble(), widths[u"A"_s].toDouble());
    // The name has 13 Chinese characters, each counted as two columns wide, which makes at least
    // 26.
    EXPECT_GE(widths[u"B"_s].toDouble(), 2.0 * 13);
    EXPECT_GT(widths[u"A"_s].toDouble(), 9.0);
}

INSTANTIATE_TEST_SUITE_P(Modes, XlsxRoundTrip,
                         ::testing::Values(Mode{"SharedStrings", kConstantMemoryRows}, Mode{"ConstantMemory", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CsvRoundTrip, HeaderAndRowsAsPlainValuesWithBom)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"住户.csv"_s);
    ASSERT_TRUE(writeSheet(sample(), SheetFormat::Csv, path));
    const QJsonObject csv = readBack(path);
    EXPECT_TRUE(csv[u"bom"_s].toBool());
    // Unlike the .xlsx, the .csv has no title line and starts with the headers. Values keep their
    // decimals as text, 88.50 and not 88.5, and a blank is an empty field, distinct from the zero
    // amount's 0.00.
    EXPECT_EQ(csvRows(csv), (QStringList{u"住户编号|住户姓名|欠费金额|入住日期|面积"_s,
                                         u"000100101|张三,\"老张\"|12.30|2026-01-05|88.50"_s,
                                         u"007|欧阳锦绣花园业主委员会代表|-0.05||3"_s, u"0||0.00||"_s}));
}

QStringList entries(const QString& dir)
{
    // Hidden files are listed too, so a temporary file with a leading dot would not go unnoticed.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A write stopped halfway leaves no file of its own, and an older file of the name as it was.
TEST(SheetWrite, CancelledLeavesNothing)
{
    for (const SheetFormat format : {SheetFormat::Xlsx, SheetFormat::Csv}) {
        QTemporaryDir dir;
        Sheet s = sample();
        // With 2000 rows and a callback that answers false from 1000 on, the write is stopped with
        // part of the rows already handled.
        s.rows = 2000;
        // Only the first cell is assigned, without sizing the vector, so writeSheet has to pass it
        // in with room for the columns.
        s.fill = [](std::size_t, std::vector<SheetCell>& cells) { cells[0] = u"0001"_s; };
        const QString fresh = dir.filePath(u"new.out"_s);
        EXPECT_FALSE(writeSheet(s, format, fresh, [](std::size_t done) { return done < 1000; }));
        EXPECT_EQ(entries(dir.path()), QStringList());

        const QString older = dir.filePath(u"old.out"_s);
        QFile f(older);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("older");
        f.close();
        EXPECT_FALSE(writeSheet(s, format, older, [](std::size_t done) { return done < 1000; }));
        EXPECT_EQ(entries(dir.path()), QStringList{u"old.out"_s});
        // Opening by name again reads whatever now stands at the path, so a replaced file would
        // show as well as an overwritten one.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "older");
    }
}

TEST(SheetWrite, UnwritablePlaceSaysSoInChinese)
{
    QTemporaryDir dir;
    // The directory "gone" is never created, so no file can be opened at this path.
    const QString path = dir.filePath(u"gone/住户.xlsx"_s);
    for (const SheetFormat format : {SheetFormat::Xlsx, SheetFormat::Csv}) {
        try {
            writeSheet(sample(), format, path);
            // Reached whenever writeSheet returns, even with false: that answer belongs to a
            // cancelled write, and a failed one has to throw.
            ADD_FAILURE() << "written";
        } catch (const SheetError& e) {
            EXPECT_TRUE(e.message.startsWith(u"导出失败:无法写入文件"_s)) << e.message.toStdString();
            EXPECT_TRUE(e.message.contains(QDir::toNativeSeparators(path))) << e.message.toStdString();
        }
    }
    EXPECT_EQ(entries(dir.path()), QStringList());
}

} // namespace
