/*
 * Feeds readSheetFile() with workbooks and CSV files made on the spot and compares the rows, cell
 * kinds and encoding it returns, or the message of the SheetReadError it throws. One table, kBook,
 * is written through several writers and must read back as kExpected each time, so the two tables
 * have to be changed together. The fixture supplies a temporary directory for the files and turns
 * a refusal into a string that can be compared.
 */
#include "sheetfile/sheetreader.h"
#include "support/workbooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tv;
using namespace tv::test;
using K = SheetValue::Kind;

namespace tv {
// GoogleTest finds this by argument-dependent lookup, so it must stand in the namespace of
// SheetValue. A failed comparison then shows a cell as its kind number, a colon and its text; the
// date member is not printed.
void PrintTo(const SheetValue& v, std::ostream* os) { *os << int(v.kind) << ":" << v.text.toStdString(); }
} // namespace tv

namespace {

// For a Date the text is in ISO form and is also parsed into the third member; for the other kinds
// that member stays a null QDate.
SheetValue value(K kind, const QString& text)
{
    return {kind, text, kind == K::Date ? QDate::fromString(text, Qt::ISODate) : QDate()};
}

// A sheet with what an office's lists hold: codes with leading zeros, Chinese names, amounts,
// large whole numbers (phones), dates, and a gap between filled cells.
const BookRows kBook = {
    {text("住户编号"), text("姓名"), text("建筑面积"), text("手机"), text("日期")},
    {text("010101101"), text("张三"), number("85.5"), number("13800138000"), {BookCell::Date, "2026-12-05"}},
    {text("010101102"), {}, number("0.01"), number("-12"), {BookCell::Date, "1900-03-01"}},
    {},
    {{}, {}, text("末行 with ASCII & <xml> \"quotes\"")},
};

// What kBook must read back as, row by row. An empty cell before a filled one is a default
// SheetValue, which keeps the later cells in their columns, and the empty row stays as a row
// without cells, which keeps the later rows at their numbers. The resident codes are text, so
// their leading zeros survive.
const std::vector<std::vector<SheetValue>> kExpected = {
    {value(K::Text, "住户编号"), value(K::Text, "姓名"), value(K::Text, "建筑面积"), value(K::Text, "手机"),
     value(K::Text, "日期")},
    {value(K::Text, "010101101"), value(K::Text, "张三"), value(K::Number, "85.5"), value(K::Number, "13800138000"),
     value(K::Date, "2026-12-05")},
    {value(K::Text, "010101102"), {}, value(K::Number, "0.01"), value(K::Number, "-12"), value(K::Date, "1900-03-01")},
    {},
    {{}, {}, value(K::Text, "末行 with ASCII & <xml> \"quotes\"")},
};

class SheetReader : public testing::Test {
protected:
    QString file(const QString& name) const { return dir.filePath(name); }
    // The QFile is closed by its destructor on return, so the bytes have been flushed before the
    // caller opens the path.
    QString writeBytes(const QString& name, const QByteArray& bytes) const
    {
        QFile f(file(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return file(name);
    }
    // Gives the message of the refusal, or "(read)" if the file was read after all, so that an
    // unexpected success shows up as an ordinary mismatch. Exceptions of other types pass through
    // and fail the test.
    static QString refusal(const QString& path, std::size_t maxRows = 1000)
    {
        try {
            readSheetFile(path, maxRows);
        } catch (const SheetReadError& e) {
            return e.message;
        }
        return QStringLiteral("(read)");
    }
    // Each test gets its own directory, removed with its contents when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(SheetReader, ReadsWhatEachWriterWrites)
{
    const struct {
        const char* writer;
        std::function<void(const QString&)> write;
    } writers[] = {
        {"libxlsxwriter", [](const QString& p) { writeWithLibxlsxwriter(p, kBook, false); }},
        {"libxlsxwriter constant memory (inline strings)",
         [](const QString& p) { writeWithLibxlsxwriter(p, kBook, true); }},
        {"openpyxl (shared strings)", [](const QString& p) { writeWithOpenpyxl(p, kBook); }},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.writer);
        // Eight characters give libxlsxw.xlsx for both libxlsxwriter entries, so the second writes
        // over the first. That does no harm because each file is read before the next one is
        // written.
        const QString path = file(QString::fromLatin1(w.writer).left(8) + ".xlsx");
        w.write(path);
        const ReadSheet s = readSheetFile(path, 1000);
        EXPECT_EQ(s.rows, kExpected);
        // An encoding is reported for CSV text; for a workbook it stays empty.
        EXPECT_TRUE(s.encoding.isEmpty());
    }
}

TEST_F(SheetReader, ReadsCachedFormulaValuesBooleansRichTextAndThe1904Calendar)
{
    const QString path = file("extra.xlsx");
    // Under the 1904 calendar a date is stored as a day count 1462 lower than under the usual 1900
    // one. A reader that ignored the workbook's setting would return a day about four years before
    // 2026-12-05.
    runOpenpyxl(path, QStringLiteral(R"(
from openpyxl.utils.datetime import CALENDAR_MAC_1904
wb = openpyxl.Workbook()
wb.epoch = CALENDAR_MAC_1904
ws = wb.active
ws['A1'] = datetime.date(2026, 12, 5)
ws['B1'] = True
ws['C1'] = 1.5e-7
ws['D1'] = 1.234567890123457e16
wb.save(sys.argv[1])
)"));
    // A formula's cached value, a rich-text shared string with a phonetic run (and the
    // relationship openpyxl leaves out when it wrote no strings): written by hand, as other
    // programs write them.
    runOpenpyxl(path, QStringLiteral(R"(
import zipfile, shutil
src = sys.argv[1]; tmp = src + '.tmp'
with zipfile.ZipFile(src) as zin, zipfile.ZipFile(tmp, 'w') as zout:
    for item in zin.infolist():
        data = zin.read(item.filename)
        if item.filename == 'xl/worksheets/sheet1.xml':
            data = data.replace(b'</row>', b'<c r="E1" t="str"><f>"a"&amp;"b"</f><v>ab</v></c>'
                                b'<c r="F1"><f>1+1</f><v>2</v></c><c r="G1" t="s"><v>0</v></c></row>')
        if item.filename == 'xl/_rels/workbook.xml.rels' and b'sharedStrings' not in data:
            data = data.replace(b'</Relationships>', b'<Relationship Id="rIdS" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>')
        if item.filename != 'xl/sharedStrings.xml':
            zout.writestr(item, data)
    zout.writestr('xl/sharedStrings.xml', '<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
                  '<si><r><t>张</t></r><r><rPr><b/></rPr><t>三</t></r><rPh><t>ZHANG</t></rPh></si></sst>')
shutil.move(tmp, src)
)"));
    const ReadSheet s = readSheetFile(path, 10);
    ASSERT_EQ(s.rows.size(), 1u);
    // Numbers come back as plain decimals without an exponent: 1.5e-7 as 0.00000015 and
    // 1.234567890123457e16 as 12345678901234570. The formula cells give their cached values, ab
    // and 2. The two runs of the rich text are joined, and the phonetic ZHANG is left out.
    const std::vector<SheetValue> expected = {
        value(K::Date, "2026-12-05"),   value(K::Boolean, "TRUE"),
        value(K::Number, "0.00000015"), value(K::Number, "12345678901234570"),
        value(K::Text, "ab"),           value(K::Number, "2"),
        value(K::Text, "张三"),
    };
    EXPECT_EQ(s.rows[0], expected);
}

TEST_F(SheetReader, ReadsCsvInUtf8WithOrWithoutMarkAndInGb18030)
{
    // Mixes CRLF and LF line ends. The quoted field holds a comma, doubled quotes that stand for
    // single ones, and a line break that must not end the row. The blank line reads as a row with
    // one empty value, ",,\"\"" as three empty values, and the final line break adds no row.
    const QString body =
        QStringLiteral("住户编号,姓名,备注\r\n010101101,张三,\"有逗号,和\"\"引号\"\"\n换行\"\n\n,,\"\"\n");
    const std::vector<std::vector<SheetValue>> rows = {
        {value(K::Text, "住户编号"), value(K::Text, "姓名"), value(K::Text, "备注")},
        {value(K::Text, "010101101"), value(K::Text, "张三"), value(K::Text, "有逗号,和\"引号\"\n换行")},
        {{}},
        {{}, {}, {}},
    };
    QStringEncoder gb("GB18030");
    // The same text in three byte forms. The mark at the start of the first must be dropped, or it
    // would end up in the first header cell.
    const struct {
        const char* name;
        QByteArray bytes;
        QString encoding;
    } cases[] = {
        {"mark.csv", "\xEF\xBB\xBF" + body.toUtf8(), "UTF-8"},
        {"plain.csv", body.toUtf8(), "UTF-8"},
        {"gb.csv", QByteArray(gb(body)), "GB18030"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadSheet s = readSheetFile(writeBytes(c.name, c.bytes), 10);
        EXPECT_EQ(s.encoding, c.encoding);
        EXPECT_EQ(s.rows, rows);
    }
}

TEST_F(SheetReader, RefusesWhatItCannotReadWithAMessage)
{
    const QString book = file("book.xlsx");
    writeWithLibxlsxwriter(book, kBook, false);
    QFile f(book);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    QByteArray bitRot = whole;
    // Changes every 37th byte but spares 200 bytes at each end. The zip signature in front and the
    // directory end record at the back stay whole, so the file is still taken for a zip and the
    // damage is met only while reading it. XOR with a value other than zero alters each byte it
    // touches.
    for (qsizetype i = 200; i < bitRot.size() - 200; i += 37)
        bitRot[i] = char(bitRot[i] ^ 0x5A);

    // The content decides, not the name: the same old .xls bytes get the same message as old.xls
    // and as old.dat, and a picture named .csv is refused. The picture's length is given as 10
    // because its bytes end in zeros, where a plain C string would stop. Row messages name the
    // limit, and file messages name the file without its directory.
    const struct {
        const char* what;
        QString path;
        std::size_t maxRows;
        QString message;
    } cases[] = {
        {"an old .xls", writeBytes("old.xls", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 rest"), 10,
         "请将文件另存为 .xlsx 或 .csv 后再导入。"},
        {"an .xls under another name", writeBytes("old.dat", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 rest"), 10,
         "请将文件另存为 .xlsx 或 .csv 后再导入。"},
        {"empty", writeBytes("empty.csv", ""), 10, "文件是空的,没有可以导入的内容。"},
        {"not a spreadsheet", writeBytes("pic.csv", QByteArray("\x89PNG\r\n\x1a\n\0\0", 10)), 10,
         "文件不是电子表格(.xlsx 或 .csv),无法导入。"},
        {"neither UTF-8 nor GB18030", writeBytes("bad.csv", "\xFF\xFF\xFF,\x81\x20"), 10,
         "文件不是电子表格(.xlsx 或 .csv),无法导入。"},
        {"cut short", writeBytes("short.xlsx", whole.left(whole.size() / 2)), 10, "文件已损坏,无法读取。"},
        {"damaged", writeBytes("rot.xlsx", bitRot), 10, "文件已损坏,无法读取。"},
        {"a zip that is no workbook",
         writeBytes("other.xlsx",
                    QByteArray::fromHex(
                        "504b0304140000000000000000000000000000000000000000000500000061"
                        "2e747874504b01021400140000000000000000000000000000000000000000"
                        "0005000000000000000000000000000000612e747874504b050600000000010001003300000023000000000000")),
         10, "文件不是 .xlsx 工作簿,无法导入。"},
        {"more rows than allowed", book, 4, "文件超过 4 行,请分成几个文件导入。"},
        {"more CSV rows than allowed", writeBytes("long.csv", "a\nb\nc\n"), 2, "文件超过 2 行,请分成几个文件导入。"},
        {"missing", file("nowhere.xlsx"), 10, "无法打开文件 nowhere.xlsx:文件不存在"},
        {"a folder", dir.path(), 10, "无法打开文件 " + QFileInfo(dir.path()).fileName() + ":这是一个文件夹"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusal(c.path, c.maxRows), c.message);
    }
    // kBook has five rows counting the empty one, so a limit of 4 refused it above and 5 lets it
    // through.
    EXPECT_EQ(readSheetFile(book, 5).rows.size(), 5u) << "a sheet of exactly the limit is read";
}

} // namespace
