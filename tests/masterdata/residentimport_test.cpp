/*
 * Runs checks and imports of resident sheets against a small office database, with rows built in
 * memory and with a real workbook. checkResidents turns a sheet into preview lines, whose problem
 * text is empty for a good row, and importResidents takes the same sheet and writes the good rows,
 * so preview and stored columns can be compared. A sheet unfit as a whole raises SheetReadError
 * instead. The last test makes writes fail in turn and reopens the database to see that the import
 * was kept or dropped as a unit.
 */
#include "support/everywrite.h"
#include "support/officedata.h"
#include "support/workbooks.h"

#include "masterdata/residentimport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tv;
using namespace tv::test;

namespace {

// Required columns first, in another order than the list's, and one optional column missing.
const QStringList kHeader{"姓名", "小区号", "栋号", "单元", "房号", "建筑面积", "手机", "联系电话", "住户编号"};

class ResidentImport : public testing::Test {
protected:
    ResidentImport()
    {
        tables.putCommunities({{"01", "阳光", {}, {}, {}, {}, {}, {}}, {"02", "河畔", {}, {}, {}, {}, {}, {}}});
        // This resident holds community 01, building 01, unit 01, room 102, so a sheet row for
        // that address must be refused. It also stays first in the stored columns, ahead of what
        // an import adds.
        tables.putResidents({OfficeData::resident("010101102", "住户")});
    }
    QStringList onDisk(const char16_t* field) const { return tables.onDisk("zhzl", field); }
    OfficeData tables;
};

TEST_F(ResidentImport, EachRowGetsTheMessageOfTheCheckItFails)
{
    struct Case {
        QStringList row; // as kHeader
        QString problem;
    };
    // The order matters, as a row is also checked against those accepted before it. The first row
    // takes 010101101, so a later one for room 101 is a duplicate; the row with the unstorable
    // character is refused, so its room 113 stays free for the next.
    const Case cases[] = {
        {{"张三", "01", "01", "01", "101", "85.5", "13900000000", "", ""}, ""},
        {{"张四", "", "01", "01", "103", "85.5", "13900000000", "", ""}, "小区号不能为空!"},
        {{"张五", "07", "01", "01", "104", "85.5", "13900000000", "", ""}, "小区号不存在,请重新输入!"},
        {{"", "01", "01", "01", "105", "85.5", "13900000000", "", ""}, "住户姓名,请重新输入!"},
        {{"张六", "01", "01", "01", "106", "0", "13900000000", "", ""}, "建筑面积有误,请重新输入!"},
        {{"张七", "01", "01", "01", "107", "10000", "13900000000", "", ""}, "建筑面积有误,请重新输入!"},
        {{"张八", "01", "01", "01", "108", "大", "13900000000", "", ""}, "建筑面积有误,请重新输入!"},
        {{"张九", "01", "01", "01", "109", "60", "", "", ""}, "联系电话有误,至少输入一部电话!"},
        {{"李一", "01", "", "01", "110", "60", "13900000000", "", ""}, "住户栋号有误,请重新输入!"},
        {{"李二", "01", "01", "", "111", "60", "13900000000", "", ""}, "住户单元号,请重新输入!"},
        {{"李三", "01", "01", "01", "", "60", "13900000000", "", ""}, "住户房号有误,请重新输入!"},
        {{"李四", "01", "01", "01", "12", "60", "13900000000", "", ""}, "房号格式不对,应为三位!"},
        {{"李五", "01", "01", "01", "102", "60", "13900000000", "", ""}, "用户编号已存在,请重新输入！"},
        {{"李六", "01", "01", "01", "101", "60", "13900000000", "", ""}, "用户编号已存在,请重新输入！"}, // row 1's
        {{"李七", "01", "01", "01", "112", "60", "13900000000", "", "010101113"},
         "住户编号与小区号、栋号、单元、房号不符!"},
        {{"李\U0001F600", "01", "01", "01", "113", "60", "13900000000", "", ""},
         "zhzl 表的字段 姓名 中有无法保存的字符“\U0001F600”。"},
        {{"李八", "01", "01", "01", "113", "60", "13900000000", "", ""}, ""},        // the row above is not imported
        {{"王一", "1", "1", "2", "114", "60", "", "0571-1234567", "010102114"}, ""}, // padded as the boxes pad
    };
    std::vector<QStringList> rows{kHeader};
    for (const Case& c : cases)
        rows.push_back(c.row);
    const ImportPreview p = checkResidents(tables.db(), sheetOf(rows));
    ASSERT_EQ(p.lines.size(), std::size(cases));
    for (std::size_t i = 0; i < p.lines.size(); ++i) {
        EXPECT_EQ(p.lines[i].problem, cases[i].problem) << "sheet row " << p.lines[i].sheetRow;
        // The header is sheet row 1, so the line at index 0 came from row 2. Refused rows keep
        // their line and do not shift the numbering.
        EXPECT_EQ(p.lines[i].sheetRow, i + 2);
    }
    EXPECT_EQ(p.captions.mid(0, 2), QStringList({"检查结果", "住户编号"}));
    // Parts 1, 1, 2 and 114 become 01, 01, 02 and 114, joined to 010102114, which is why the
    // number typed in this row agrees with them.
    EXPECT_EQ(p.lines.back().cells.mid(0, 2), QStringList({"", "010102114"})) << "the parts padded";
    // The preview has its own column order, not the sheet's: the community is at index 6 here,
    // although the sheet has it second.
    EXPECT_EQ(p.lines.back().cells[6], "01") << "the community padded";

    // Problem rows are skipped and do not stop the import: of eighteen rows, the three without a
    // problem are written, for rooms 101, 113 and 114.
    EXPECT_EQ(importResidents(tables.db(), sheetOf(rows)), 3u);
    EXPECT_EQ(onDisk(u"住户编号"), QStringList({"010101102", "010101101", "010101113", "010102114"}));
    EXPECT_EQ(onDisk(u"联系电话").back(), "05711234567") << "stored as resident entry stores it";
}

TEST_F(ResidentImport, ReadsASheetMadeByOpenpyxlBelowATitleLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("residents.xlsx");
    // A title above the header, as our own lists have; numbers where a spreadsheet makes them.
    writeWithOpenpyxl(path, {
                                {text("住户资料 阳光")},
                                {text("住户编号"), text("姓名"), text("建筑面积"), text("联系电话"), text("手机"),
                                 text("小区号"), text("栋号"), text("单元"), text("房号"), text("工作单位")},
                                {text("020301201"),
                                 text("陈红"),
                                 number("120.25"),
                                 {},
                                 number("13800138000"),
                                 text("02"),
                                 text("03"),
                                 text("01"),
                                 text("201"),
                                 text("某某公司")},
                                {{},
                                 text("周明"),
                                 number("66"),
                                 text("0571-7654321"),
                                 {},
                                 number("2"),
                                 number("3"),
                                 number("1"),
                                 number("202"),
                                 {}},
                            });
    const ReadSheet sheet = readSheetFile(path, 100);
    const ImportPreview p = checkResidents(tables.db(), sheet);
    ASSERT_EQ(p.lines.size(), 2u);
    EXPECT_EQ(p.lines[0].problem, "");
    EXPECT_EQ(p.lines[1].problem, "");
    EXPECT_EQ(importResidents(tables.db(), sheet), 2u);
    // The second row gave the parts as the numbers 2, 3, 1 and 202 and no resident number, and
    // still ends as 020301202. Index 0 is the fixture's resident, so the sheet's rows are at 1 and
    // 2 in the checks below.
    EXPECT_EQ(onDisk(u"住户编号"), QStringList({"010101102", "020301201", "020301202"}));
    EXPECT_EQ(onDisk(u"手机")[1], "13800138000");
    EXPECT_EQ(onDisk(u"建筑面积")[1], "120.25");
    EXPECT_EQ(onDisk(u"联系电话")[2], "05717654321");
    EXPECT_EQ(onDisk(u"工作单位")[1], "某某公司");
}

TEST_F(ResidentImport, ASheetWithoutAColumnOrWithTooManyRowsIsRefused)
{
    ReadSheet tooLong = sheetOf({kHeader});
    tooLong.rows.resize(kMaxImportRows + 2); // the header and one row more than an import takes
    // The message names the missing required columns alone. The first sheet lacks the telephone,
    // mobile and number columns too, and they go unmentioned.
    const struct {
        const char* what;
        ReadSheet sheet;
        QString message;
    } cases[] = {
        {"columns missing", sheetOf({{"姓名", "小区号", "栋号", "单元"}, {"张三", "01", "01", "01"}}),
         "文件中缺少列:建筑面积、房号。"},
        {"too many rows", tooLong, "文件超过 100000 行,请分成几个文件导入。"},
    };
    for (const auto& c : cases) {
        try {
            checkResidents(tables.db(), c.sheet);
            ADD_FAILURE() << c.what << ": no refusal";
        } catch (const SheetReadError& e) {
            EXPECT_EQ(e.message, c.message) << c.what;
        }
    }
    // One row less leaves the header and kMaxImportRows rows, so the limit is tested from both
    // sides.
    tooLong.rows.pop_back();
    EXPECT_NO_THROW(checkResidents(tables.db(), tooLong)) << "exactly as many rows as an import takes";
}

// Two communities, one resident, and a sheet of three new ones.
struct ImportFixture {
    ImportFixture()
    {
        tables.putCommunities({{"01", "阳光", {}, {}, {}, {}, {}, {}}});
        tables.putResidents({OfficeData::resident("010101102", "住户")});
        tables.db().checkpoint();
    }
    OfficeData tables;
};

TEST(ResidentImportWrites, AllOrNothingUnderAFailureAtEveryWrite)
{
    const ReadSheet sheet = sheetOf({kHeader,
                                     {"甲", "01", "01", "01", "201", "50", "13900000001", "", ""},
                                     {"乙", "01", "01", "01", "202", "50", "13900000002", "", ""},
                                     {"丙", "01", "01", "01", "203", "50", "13900000003", "", ""}});
    // The second function runs after the import and learns whether a write failed. It opens
    // another Database on the same folder, so it judges the files and not what the first one holds
    // in memory.
    failEachWriteInTurn<ImportFixture>([&](ImportFixture& f) { importResidents(f.tables.db(), sheet); },
                                       [](ImportFixture& f, bool failed) {
                                           // What the next start finds, after its recovery.
                                           Database again(f.tables.dir().path());
                                           again.recover();
                                           const std::uint32_t n = again.table("zhzl").liveCount();
                                           // One is the fixture's resident alone, four adds the
                                           // three new ones; two or three would be a partial
                                           // import. After a failure both are accepted, as it may
                                           // strike before or after the import is secured.
                                           EXPECT_TRUE(n == 1 || n == 4) << n;
                                           if (!failed) {
                                               EXPECT_EQ(n, 4u);
                                           }
                                       });
}

} // namespace
