// Damaged files, values that do not fit, missing tables, a read-only directory and a full
// disk: each ends in a StoreError the operator can read, and nothing is written.
#include "printers.h"
#include "sampletable.h"
#include "store/dbfformat.h"
#include "store/io.h"
#include "store/storeerror.h"
#include "store/unitofwork.h"
#include "support/tempdata.h"

#include <QDir>
#include <QFileDevice>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace tv;

namespace {

// Stores v low byte first, the byte order of the 16-bit lengths in a DBF header: 60000 is 0xEA60,
// so it goes in as 60 EA. It takes 0 to 65535, and both `at` and `at + 1` must lie inside the
// array.
void put16(QByteArray& b, int at, int v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

// The StoreError `f` throws, or a failure when it throws none.
QString errorOf(const std::function<void()>& f)
{
    // Only StoreError is caught; another kind of exception passes through to GoogleTest and fails
    // the test there. When nothing is thrown, the empty text returned also fails the callers'
    // checks on the wording.
    try {
        f();
    } catch (const StoreError& e) {
        return e.message();
    }
    ADD_FAILURE() << "no StoreError";
    return {};
}

bool hasChinese(const QString& s)
{
    // One character from U+4E00 to U+9FFF is enough. Chinese punctuation and the halves of a
    // surrogate pair lie outside that range and do not count.
    for (QChar c : s)
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
            return true;
    return false;
}

} // namespace

TEST(BadInput, DamagedTableFileIsRefusedNamingIt)
{
    test::TempData d;
    d.make("fw", test::sampleFields(), test::sampleRows());
    const QByteArray good = test::TempData::bytes(d.table("fw"));
    // The fixed header, seven 32-byte field descriptors, the end mark and the 263 bytes a Visual
    // FoxPro table keeps after it: 32 + 224 + 1 + 263 = 520.
    const int headerLength = 32 + 32 * 7 + 1 + 263;
    // The deletion flag, then the widths of the seven fields in order, the memo field holding only
    // a 4-byte pointer: 70 bytes in all. Both sums must follow any change to the sample fields.
    const int recordLength = 1 + 12 + 30 + 10 + 4 + 1 + 8 + 4;

    struct Case {
        const char* what;
        std::function<void(QByteArray&)> damage;
    };
    // Byte 4 starts the record count, 8 the header length and 10 the record length. Descriptor n
    // starts at 32 + 32 * n, with its kind at +11, width at +16 and decimals at +17; the end mark
    // follows the seventh, at 256. The cut inside the records leaves 520 + 70 + 35 = 625 bytes,
    // one record and a half. A count of 200 would need 520 + 200 * 70 = 14520 bytes.
    const Case cases[] = {
        {"empty file", [](QByteArray& b) { b.clear(); }},
        {"cut inside the header", [](QByteArray& b) { b.truncate(20); }},
        {"cut inside the field list", [](QByteArray& b) { b.truncate(100); }},
        {"cut inside the records", [&](QByteArray& b) { b.truncate(headerLength + recordLength + recordLength / 2); }},
        {"record count beyond the file", [](QByteArray& b) { b[4] = char(200); }},
        {"header length beyond the file", [](QByteArray& b) { put16(b, 8, 60000); }},
        {"header length inside the field list", [](QByteArray& b) { put16(b, 8, 100); }},
        {"header length below the minimum", [](QByteArray& b) { put16(b, 8, 20); }},
        {"record length shorter than the fields", [&](QByteArray& b) { put16(b, 10, recordLength - 1); }},
        {"record length zero", [](QByteArray& b) { put16(b, 10, 0); }},
        {"unknown version byte", [](QByteArray& b) { b[0] = char(0x99); }},
        {"unknown field kind", [](QByteArray& b) { b[32 + 11] = 'X'; }},
        {"field of width zero", [](QByteArray& b) { b[32 + 16] = 0; }},
        {"more decimals than a number holds", [](QByteArray& b) { b[32 + 32 * 2 + 17] = 40; }},
        {"field list without its end mark", [](QByteArray& b) { b[32 + 32 * 7] = 'C'; }},
    };
    for (const auto& c : cases) {
        // Each case starts again from the good bytes, so one damage never hides behind another.
        QByteArray bad = good;
        c.damage(bad);
        test::TempData::write(d.table("fw"), bad);
        // The Database is opened inside the call, so the refusal may come from opening it, from
        // table() or from rows(); the operator must get the same kind of message whichever notices
        // first.
        const QString msg = errorOf([&] {
            Database db(d.path());
            db.table("fw").rows();
        });
        EXPECT_TRUE(msg.contains(QDir::toNativeSeparators(d.table("fw")))) << c.what << ": " << msg.toStdString();
        EXPECT_TRUE(hasChinese(msg)) << c.what << ": " << msg.toStdString();
        // Refusing a file must not change it either: no repair, no cut, no rewritten header.
        EXPECT_EQ(test::TempData::bytes(d.table("fw")), bad) << c.what;
    }
}

TEST(BadInput, MemoPointerOrLengthPastTheEndIsRefusedNamingTheMemoFile)
{
    test::TempData d;
    d.make("fw", test::sampleFields(), test::sampleRows());
    const QByteArray table = test::TempData::bytes(d.table("fw"));
    const QByteArray memo = test::TempData::bytes(d.memo("fw"));
    std::uint32_t block = 0;
    int notePos = 0;
    {
        // This Database lives only as long as the block, so it is gone before the files under it
        // are overwritten below.
        Database db(d.path());
        const Table& t = db.table("fw");
        notePos = t.header().headerLength + t.fields()[test::kNote].offset; // row 0's memo pointer
        // Copied byte by byte because the pointer's place in the file need not be aligned for a
        // 32-bit read.
        std::memcpy(&block, table.constData() + notePos, 4);
    }
    // Block 0 means the row has no memo. The two damages below only make sense if row 0 really
    // points at one.
    ASSERT_GT(block, 0u);

    QByteArray farPointer = table;
    // With the 64-byte blocks used below, this points 6,400,000 bytes into the memo file, far past
    // its end.
    const std::uint32_t far = 100000;
    std::memcpy(farPointer.data() + notePos, &far, 4);
    QByteArray longLength = memo;
    // A memo block starts with a 4-byte type and then its length, high byte first. Byte 4 is
    // therefore the top byte of the length, and 0x7F there claims at least 0x7F000000 bytes, about
    // 2 GB.
    longLength[block * 64 + 4] = char(0x7F); // the block claims far more bytes than the file holds

    // Both files are written in each pass, so the second pass also undoes the damage of the first
    // and only one file is bad at a time.
    for (const auto& [tableBytes, memoBytes] : {std::pair{farPointer, memo}, std::pair{table, longLength}}) {
        test::TempData::write(d.table("fw"), tableBytes);
        test::TempData::write(d.memo("fw"), memoBytes);
        Database db(d.path());
        const Table& t = db.table("fw");
        // The table itself opens without complaint; the error comes when the memo is fetched. It
        // names the memo file in both passes, even though in the first the bad pointer stands in
        // the table file.
        const QString msg = errorOf([&] { t.at(0).text(test::kNote); });
        EXPECT_TRUE(msg.contains(QDir::toNativeSeparators(d.memo("fw")))) << msg.toStdString();
        EXPECT_TRUE(hasChinese(msg)) << msg.toStdString();
        EXPECT_EQ(t.at(1).text(test::kName), QStringLiteral("李四·欧阳")); // the rest still reads
    }
}

TEST(BadInput, ValueThatDoesNotFitIsRefusedAndNothingWritten)
{
    test::TempData d;
    d.make("fw", test::sampleFields(), test::sampleRows());
    const auto before = d.snapshot();

    struct Case {
        const char* what;
        int field;
        Value value;
    };
    // Widths count bytes in GBK, where a Chinese character takes two, and for numbers they count
    // the sign and the point too: 10000000.00 and -9999999.99 are both 11 characters for a width
    // of 10. The decimals cases, 1.234 into two places and 1.5 into none, would lose a digit. The
    // last four hold a value of another type than the field's, refused even where the text looks
    // like a number or a date.
    const Case cases[] = {
        {"text one byte too long", test::kRoom, QStringLiteral("住户住户住户住")}, // 14 bytes into 12
        {"ASCII text too long", test::kRoom, QStringLiteral("0123456789ABC")},
        {"number too wide", test::kArea, Decimal(1000000000, 2)},          // 10000000.00
        {"negative number too wide", test::kArea, Decimal(-999999999, 2)}, // -9999999.99
        {"integer too wide", test::kPeople, Decimal(10000, 0)},
        {"more decimals than the field", test::kArea, Decimal(1234, 3)},
        {"decimals into a whole-number field", test::kPeople, Decimal(15, 1)},
        {"emoji in text", test::kName, QStringLiteral("张三😀")},
        {"character outside GBK in text", test::kName, QStringLiteral("𠀀")},
        {"character outside GBK in a memo", test::kNote, QStringLiteral("备注𠀀")},
        {"number into a text field", test::kName, Decimal(1, 0)},
        {"text into a number field", test::kArea, QStringLiteral("12.5")},
        {"text into a date field", test::kMoved, QStringLiteral("2026-01-01")},
        {"number into a memo field", test::kNote, Decimal(1, 0)},
    };
    for (const auto& c : cases) {
        Database db(d.path());
        Table& t = db.table("fw");
        const QString fieldName = t.fields()[c.field].name;
        // The other values come from a good row, so the changed field alone can cause the refusal.
        Row row = test::sampleRows()[0];
        row[c.field] = c.value;
        UnitOfWork u(db);
        // The three ways to write a row must refuse alike, and at the call itself, before commit.
        // replaceRows gets a good row ahead of the bad one, so a refusal halfway must not leave
        // the first row waiting to be written.
        for (const QString& msg :
             {errorOf([&] { u.append(t, row); }), errorOf([&] { u.set(t, 1, c.field, c.value); }), errorOf([&] {
                  u.replaceRows(t, {test::sampleRows()[2], row});
              })}) {
            EXPECT_TRUE(msg.contains(QStringLiteral("fw")) && msg.contains(fieldName))
                << c.what << ": " << msg.toStdString();
            EXPECT_TRUE(hasChinese(msg)) << c.what;
        }
        // The same unit is committed after its three refusals: whatever they left behind in it
        // would reach the files here and show in the snapshot.
        u.commit();
        EXPECT_EQ(d.snapshot(), before) << c.what;
    }
}

TEST(BadInput, ValuesAtTheLimitFit)
{
    test::TempData d;
    d.make("fw", test::sampleFields());
    // Each value fills its field or nearly so: six characters of two bytes make 12, -999999.99 is
    // 10 characters wide and -999 is 4. One more digit in either number would be refused.
    const Row limit{QStringLiteral("住户住户住户"),
                    QStringLiteral("A").repeated(30),
                    Decimal(-99999999, 2),
                    Decimal(-999, 0),
                    true,
                    QDate(2026, 12, 31),
                    QStringLiteral("囍")};
    const Row trimmedAndRescaled{
        QStringLiteral("  0101  "), QString(), Decimal(1230, 3), Decimal(20, 1), false, QDate(), QString()};
    {
        Database db(d.path());
        Table& t = db.table("fw");
        UnitOfWork u(db);
        u.append(t, limit);
        u.append(t, trimmedAndRescaled); // 1.230 and 2.0 lose no digits at 2 and 0 decimals
        u.commit();
    }
    // Read through a second Database, so the rows come from what was written and not from anything
    // the writer still held.
    Database db(d.path());
    const auto rows = db.table("fw").rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], limit);
    EXPECT_EQ(rows[1][test::kRoom], Value(QStringLiteral("0101")));
    // Stored at the field's own scale: 1230 units at three decimals become 123 at two, and 20 at
    // one decimal become 2 at none.
    EXPECT_EQ(rows[1][test::kArea], Value(Decimal(123, 2)));
    EXPECT_EQ(rows[1][test::kPeople], Value(Decimal(2, 0)));
}

TEST(BadInput, MissingTableIsNamed)
{
    test::TempData d;
    Database db(d.path());
    EXPECT_FALSE(db.has("nosuch"));
    // A table asked for by name and one asked for by its full path are both named in the error,
    // the second with its whole path.
    const QString msg = errorOf([&] { db.table("nosuch"); });
    EXPECT_TRUE(msg.contains(QStringLiteral("nosuch.dbf")) && hasChinese(msg)) << msg.toStdString();
    const QString atMsg = errorOf([&] { db.tableAt(d.table("gone")); });
    EXPECT_TRUE(atMsg.contains(QDir::toNativeSeparators(d.table("gone")))) << atMsg.toStdString();

    // The Database was opened on the directory before this table existed, so table() must look for
    // the file when it is asked.
    d.make("fw", test::sampleFields(), test::sampleRows());
    QFile::remove(d.memo("fw"));
    const Table& t = db.table("fw");
    // A lost memo file does not stop the table from opening or its other fields from reading; the
    // error waits until a memo is wanted.
    EXPECT_EQ(t.at(0).text(test::kName), QStringLiteral("张三"));
    const QString memoMsg = errorOf([&] { t.at(0).text(test::kNote); });
    EXPECT_TRUE(memoMsg.contains(QDir::toNativeSeparators(d.memo("fw"))) && hasChinese(memoMsg))
        << memoMsg.toStdString();
}

TEST(BadInput, ReadOnlyDataDirectoryRefusesWritesAndStillReads)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root: file permissions do not stop root from writing, so a read-only "
                        "directory cannot be shown here; run the tests as an ordinary user to cover it.";
    test::TempData d;
    d.make("fw", test::sampleFields(), test::sampleRows());
    const auto before = d.snapshot();
    // The execute bit on a directory is what lets files inside it be opened, so it stays on;
    // without it reading would fail as well.
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    QFile::setPermissions(d.table("fw"), QFileDevice::ReadOwner);
    QFile::setPermissions(d.memo("fw"), QFileDevice::ReadOwner);
    QFile::setPermissions(d.file("data"), readOnly);
    {
        Database db(d.path());
        Table& t = db.table("fw");
        EXPECT_EQ(t.rows(), test::sampleRows());
        UnitOfWork u(db);
        // Refused when the change is asked for, not at commit, so the operator hears of it before
        // entering more. remove() below is held to the same.
        const QString msg = errorOf([&] { u.append(t, test::sampleRows()[0]); });
        EXPECT_TRUE(msg.contains(QStringLiteral("fw")) && msg.contains(QStringLiteral("只读"))) << msg.toStdString();
        const QString purge = errorOf([&] { u.remove(t, 0); });
        EXPECT_TRUE(purge.contains(QStringLiteral("只读"))) << purge.toStdString();
    }
    const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    // Entries can be removed from a directory only while it is writable, so it gets its rights
    // back before the temporary data is cleared away. The files may stay read-only for that.
    QFile::setPermissions(d.file("data"), all);
    EXPECT_EQ(d.snapshot(), before);
}

TEST(BadInput, FullDiskIsReportedNamingTheFile)
{
    // A real small disk needs a mount only root may make; the store's own fault hook and the
    // errno wording stand in for it.
    test::TempData d;
    d.make("fw", test::sampleFields(), test::sampleRows());
    const auto before = d.snapshot();
    {
        Database db(d.path());
        Table& t = db.table("fw");
        UnitOfWork u(db);
        u.append(t, test::sampleRows()[2]);
        // Armed after append, which must succeed, so that the fault strikes inside commit; -1
        // lifts it again before anything else runs.
        io::failAfter(0);
        const QString msg = errorOf([&] { u.commit(); });
        io::failAfter(-1);
        EXPECT_TRUE(hasChinese(msg) && msg.contains(d.path())) << msg.toStdString();
        // The failed commit left the files as they were, so the Database stays usable.
        EXPECT_FALSE(db.broken());
    }
    EXPECT_EQ(d.snapshot(), before);

    // Two causes share each wording: a full disk and a used-up quota both read as lack of space, a
    // read-only file system and missing rights both as read-only.
    for (const auto& [err, words] : {std::pair{ENOSPC, "磁盘空间不足"}, std::pair{EDQUOT, "磁盘空间不足"},
                                     std::pair{EROFS, "只读"}, std::pair{EACCES, "只读"}}) {
        const QString msg = errorOf([&] { io::fail(QStringLiteral("写入"), d.table("fw"), err); });
        EXPECT_TRUE(msg.contains(QString::fromUtf8(words)) && msg.contains(QDir::toNativeSeparators(d.table("fw"))))
            << msg.toStdString();
    }
}

// Dates as other programs leave them in a date field: eight digits of a real day read as that
// day; anything else (blank, a day that does not exist, other characters) as no date.
TEST(BadInput, StoredDatesThatAreNoDayReadAsNone)
{
    const FieldDef date{QStringLiteral("日期"), FieldKind::Date, 8, 0, 0};
    // Each stored text is exactly eight bytes, as wide as the field. 2024 is a leap year and 2026
    // is not, so only the first has a 29 February; 20261301 has a month 13. The last three hold
    // blanks, dashes or a sign, which a lenient number parser might let through.
    const struct {
        const char* stored;
        QDate read;
    } cases[] = {
        {"20260309", QDate(2026, 3, 9)}, {"20240229", QDate(2024, 2, 29)},
        {"20260229", QDate()},           {"20261301", QDate()},
        {"00000000", QDate()},           {"        ", QDate()},
        {"2026 3 9", QDate()},           {"2026-3-9", QDate()},
        {"+2026039", QDate()},
    };
    // std::get throws if decodeField returns another type, so "no date" must still be a QDate, a
    // null one.
    for (const auto& c : cases)
        EXPECT_EQ(std::get<QDate>(dbf::decodeField(date, QByteArrayView(c.stored))), c.read) << c.stored;
}

// Stored texts lose the blanks and NULs other programs pad them with on either side, however
// long the padding (runs shorter and longer than eight bytes, mixed), and keep those inside.
TEST(BadInput, StoredTextsLoseTheirPaddingWhateverItsLength)
{
    // Texts with NULs inside carry their length, since a plain literal would end at the first one.
    // The length may take in the literal's closing NUL: 12 characters, 9 NULs, 2 blanks and that
    // last one make 24.
    const struct {
        QByteArray stored;
        QByteArray read;
    } cases[] = {
        {"", ""},
        {"        ", ""},
        {QByteArray(31, ' '), ""},
        {QByteArray(17, '\0'), ""},
        {QByteArray("   \0    \0      \0  ", 19), ""},
        {"a", "a"},
        {"       a", "a"},
        {"a       ", "a"},
        {"        a        ", "a"},
        {"               12.50", "12.50"},
        {"张三" + QByteArray(26, ' '), "张三"},
        {QByteArray(" 2026 000001\0\0\0\0\0\0\0\0\0  \0", 24), "2026 000001"},
        {QByteArray("\0        x y        \0", 21), "x y"},
        {"abcdefgh", "abcdefgh"},
        {"abcdefgh        ", "abcdefgh"},
        {"        abcdefgh", "abcdefgh"},
    };
    // Printed as hex on failure, because blanks and NULs would not show.
    for (const auto& c : cases)
        EXPECT_EQ(dbf::trimmed(QByteArrayView(c.stored)).toByteArray(), c.read) << c.stored.toHex().toStdString();
}
