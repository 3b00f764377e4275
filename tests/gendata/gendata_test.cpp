// The generated office: complete, consistent with the rules of the tables, the same for the
// same seed, readable by python3-dbf; and gendata refusing input that would overwrite data.
#include "generate.h"

#include "session/password.h"
#include "store/database.h"
#include "store/queries.h"
#include "store/rollover.h"
#include "store/schema.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>

using namespace tv;

namespace {

// A fixed day keeps the tests independent of the clock. Its year must agree with the 2026 written
// into the search path, the row numbers and the expected dates below.
const QDate kToday(2026, 9, 15);

gendata::Summary make(const QString& target, std::uint64_t seed = 7)
{
    return gendata::generate({QStringLiteral("small"), target, seed, kToday, {}});
}

// Opens a generated office the way the tests need it: the year's directory is on the search path,
// so yearly tables such as sfd are found by bare name, like the permanent ones.
std::unique_ptr<Database> openOffice(const QString& programDir)
{
    auto db = std::make_unique<Database>(programDir);
    db->setSearchPath(
        {QStringLiteral("data"), QStringLiteral("form"), QStringLiteral("img"), QStringLiteral("data/2026")});
    return db;
}

// All rows of a table by bare name.
std::vector<Row> rowsOf(Database& db, const QString& table) { return db.table(table).rows(); }

// Reads a text field by name. std::get throws if the field holds another type, which fails the
// test instead of comparing a wrong value.
QString text(const Row& r, const Table& t, const char16_t* field) { return std::get<QString>(r[t.field(field)]); }

// Generates one office for the whole suite and opens it anew for each test. The files are shared,
// so a test here must leave them as it found them, or the result of the others would depend on the
// order they run in.
class SmallOffice : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The directory comes first, as the office is generated inside it.
        dir_ = new QTemporaryDir;
        summary_ = new gendata::Summary(make(dir_->path() + QStringLiteral("/office")));
    }
    // Deleting the QTemporaryDir removes the office from disk. By then each test's db is already
    // closed, since it belongs to the fixture object and not to the suite.
    static void TearDownTestSuite()
    {
        delete summary_;
        delete dir_;
    }
    void SetUp() override { db = openOffice(programDir()); }

    static QString programDir() { return dir_->path() + QStringLiteral("/office"); }
    Table& table(const char* name) { return db->table(QString::fromLatin1(name)); }

    static QTemporaryDir* dir_;
    static gendata::Summary* summary_;
    std::unique_ptr<Database> db;
};
QTemporaryDir* SmallOffice::dir_ = nullptr;
gendata::Summary* SmallOffice::summary_ = nullptr;

} // namespace

TEST_F(SmallOffice, WritesEveryTableOfAnInstallationAtItsScale)
{
    // The counts hang together: 13 items are 2 × (2 + 4) + 1; 1200 readings are 200 residents × 2
    // meters × 3 readings; 800 month rows are 200 residents × 4 fixed items. Of the 2000 bills,
    // 800 come from meter readings. A change of scale must change them together.
    const std::map<QString, std::uint32_t> rows{
        // Two meters and four fixed items in each community, and a deposit in the second.
        {QStringLiteral("xq"), 2},
        {QStringLiteral("sfxm"), 13},
        {QStringLiteral("zhzl"), 200},
        {QStringLiteral("gly"), 4},
        {QStringLiteral("config"), 1},
        {QStringLiteral("dw"), 1},
        {QStringLiteral("new"), 1200},
        {QStringLiteral("sfd"), 2000},
        {QStringLiteral("gdl"), 800},
        {QStringLiteral("jfjl"), std::uint32_t(summary_->yearly.receipts)},
        {QStringLiteral("jfmx"), std::uint32_t(summary_->yearly.receiptLines)},
    };
    std::vector<schema::TableDef> all = schema::dataTables();
    all.insert(all.end(), schema::yearlyTables().begin(), schema::yearlyTables().end());
    for (const schema::TableDef& t : all) {
        const auto expected = rows.find(t.name);
        // A table that is not in the map must still exist, with no rows.
        EXPECT_EQ(db->table(t.name).rowCount(), expected == rows.end() ? 0u : expected->second) << qPrintable(t.name);
        EXPECT_EQ(db->table(t.name).fields().size(), t.fields.size()) << qPrintable(t.name);
    }
    EXPECT_EQ(summary_->year, QStringLiteral("2026"));
    EXPECT_EQ(summary_->yearly.bills, 2000u);
}

TEST_F(SmallOffice, ResidentsHaveWellFormedNumbersHomesAndATelephone)
{
    const Table& t = table("zhzl");
    // A room is a floor from 1 to 9, then 0, then a door from 1 to 9: 101 and 909 pass, 110 does
    // not. The hyphen after 0571 is optional.
    const QRegularExpression room(QStringLiteral("^[1-9]0[1-9]$")), phone(QStringLiteral("^0571-?8\\d{6}$")),
        mobile(QStringLiteral("^1[3-9]\\d{9}$"));
    std::set<QString> numbers;
    for (const Row& r : t.rows()) {
        const QString number = text(r, t, u"住户编号");
        SCOPED_TRACE(qPrintable(number));
        EXPECT_EQ(number, text(r, t, u"小区号") + text(r, t, u"栋号") + text(r, t, u"单元") + text(r, t, u"房号"));
        EXPECT_TRUE(numbers.insert(number).second) << "two residents with one number";
        EXPECT_TRUE(room.match(text(r, t, u"房号")).hasMatch());
        const Decimal area = std::get<Decimal>(r[t.field(u"建筑面积")]);
        // Decimal takes units and a scale, so the area lies between 40.00 and 200.00, both
        // included.
        EXPECT_TRUE(area >= Decimal(4000, 2) && area <= Decimal(20000, 2));
        const QString landline = text(r, t, u"联系电话"), cell = text(r, t, u"手机");
        // One of the two telephones may be missing but not both; the patterns are then applied
        // only to the one that is there.
        EXPECT_FALSE(landline.isEmpty() && cell.isEmpty());
        EXPECT_TRUE(landline.isEmpty() || phone.match(landline).hasMatch()) << qPrintable(landline);
        EXPECT_TRUE(cell.isEmpty() || mobile.match(cell).hasMatch()) << qPrintable(cell);
        EXPECT_GE(text(r, t, u"姓名").size(), 2);
    }
}

// Per meter: last December's base, then two readings, counters one apart; only the latest is
// the base reading; each later reading raised the bill of its usage, numbered as the reading.
TEST_F(SmallOffice, EveryMeterHasOneBaseReadingAndEachLaterReadingItsBill)
{
    const Table& items = table("sfxm");
    // Capacity is kept in hundredths, the same unit as the readings below, so that usage is worked
    // out in whole numbers.
    struct Meter {
        Money price, share;
        std::int64_t capacity;
    };
    // The community is part of the key because each community has its own items, so one meter name
    // may stand for different prices.
    std::map<std::pair<QString, QString>, Meter> meterOf; // community, meter name
    for (const Row& r : items.rows())
        if (text(r, items, u"收费类别") == u"非固定类")
            meterOf[{text(r, items, u"小区号"), text(r, items, u"仪表名称")}] = {
                Money::fromDecimal(std::get<Decimal>(r[items.field(u"金额单价")])),
                Money::fromDecimal(std::get<Decimal>(r[items.field(u"分摊系数")])),
                std::get<Decimal>(r[items.field(u"容量")]).unitsAt(2)};

    const Table& bills = table("sfd");
    // Keyed by bill number, which for a metered bill equals the number of the reading that raised
    // it.
    std::map<QString, Row> billOf;
    for (const Row& r : bills.rows())
        billOf[text(r, bills, u"单据号")] = r;

    const Table& readings = table("new");
    // Rows are appended in stored order, so the checks below also require that a meter's readings
    // are stored oldest first.
    std::map<std::pair<QString, QString>, std::vector<Row>> chains;
    for (const Row& r : readings.rows())
        chains[{text(r, readings, u"住户编号"), text(r, readings, u"项目")}].push_back(r);
    // 200 residents with two meters each.
    ASSERT_EQ(chains.size(), 400u);
    std::uint64_t metered = 0;
    for (const auto& [key, chain] : chains) {
        SCOPED_TRACE(qPrintable(key.first + key.second));
        ASSERT_EQ(chain.size(), 3u);
        // The first two digits of a resident number are the community. at() throws for a meter
        // that no item describes, so an unknown name cannot pass as price zero.
        const Meter& m = meterOf.at({key.first.left(2), key.second});
        for (std::size_t i = 0; i < chain.size(); ++i) {
            EXPECT_EQ(std::get<bool>(chain[i][readings.field(u"底数")]), i == 2);
            const QString number = text(chain[i], readings, u"抄表编号");
            if (i == 0) {
                // The opening reading is from the year before and only serves as the start of the
                // next usage, so no bill is looked up for it.
                EXPECT_EQ(std::get<QDate>(chain[i][readings.field(u"抄表日期")]).year(), 2025);
                continue;
            }
            // The last three digits are the counter: a reading ending in 004 must be followed by
            // one ending in 005.
            EXPECT_EQ(number.right(3).toInt(), text(chain[i - 1], readings, u"抄表编号").right(3).toInt() + 1);
            ASSERT_TRUE(billOf.count(number)) << "no bill for reading " << qPrintable(number);
            const Row& b = billOf.at(number);
            const std::int64_t before = std::get<Decimal>(chain[i - 1][readings.field(u"抄表数据")]).unitsAt(2);
            const std::int64_t now = std::get<Decimal>(chain[i][readings.field(u"抄表数据")]).unitsAt(2);
            // A counter that went past its capacity starts again from zero. With capacity
            // 10000.00, before 9990.00 and now 5.00, the usage is 1000000 − 999000 + 500 = 1500
            // hundredths, or 15.00.
            const std::int64_t usage = now >= before ? now - before : m.capacity - before + now;
            EXPECT_EQ(std::get<Decimal>(b[bills.field(u"数量")]).unitsAt(2), usage);
            // The share is added to the usage before the price is applied. Its fen serve as
            // hundredths of a unit: usage 15.00 and share 0.50 give 1500 + 50 = 1550, so 15.50
            // units are charged.
            EXPECT_EQ(Money::fromDecimal(std::get<Decimal>(b[bills.field(u"应交金额")])),
                      Money::times(m.price, Decimal(usage + m.share.fen(), 2)));
            ++metered;
        }
    }
    // 400 meters with two later readings each; this shows that the checks above really ran for all
    // of them.
    EXPECT_EQ(metered, 800u);
}

TEST_F(SmallOffice, BillsAreNumberedWithinTheYearAndMostOfThemOpen)
{
    const Table& t = table("sfd");
    std::set<QString> numbers;
    std::uint64_t open = 0;
    Money due;
    for (const Row& r : t.rows()) {
        const QString number = text(r, t, u"单据号");
        const QDate day = std::get<QDate>(r[t.field(u"交费日期")]);
        EXPECT_TRUE(numbers.insert(number).second) << qPrintable(number);
        // A bill number starts with nine digits of resident, then eight of date, then four of
        // item. The date part must repeat the bill's own date field.
        EXPECT_EQ(number.mid(9, 8), day.toString(QStringLiteral("yyyyMMdd")));
        EXPECT_TRUE(day >= QDate(2026, 1, 1) && day <= kToday) << qPrintable(number);
        // This flag is set on paid and open bills alike; whether a bill is settled is told by 处理情况
        // below.
        EXPECT_TRUE(std::get<bool>(r[t.field(u"是否交费")]));
        if (!std::get<bool>(r[t.field(u"处理情况")])) {
            ++open;
            due += Money::fromDecimal(std::get<Decimal>(r[t.field(u"应交金额")]));
        }
    }
    // More than half of the 2000 bills are open, but not all, so later tests have both kinds to
    // work on.
    EXPECT_GT(open, 1000u);
    EXPECT_LT(open, 2000u);
    EXPECT_EQ(open, summary_->yearly.openBills);
    EXPECT_EQ(due, summary_->yearly.openDue);

    // The program's own query finds the same open bills, resident by resident.
    std::uint64_t found = 0;
    // Going through the residents also finds stray bills: an open bill whose resident is not in
    // zhzl would be in the first count but not in this one.
    Money foundDue;
    const Table& residents = table("zhzl");
    for (const Row& r : residents.rows())
        for (const std::uint32_t recno : queries::openBillsOf(*db, text(r, residents, u"住户编号"))) {
            ++found;
            foundDue += t.at(recno).money(t.field(u"应交金额"));
        }
    EXPECT_EQ(found, open);
    EXPECT_EQ(foundDue, due);
}

// One month row per resident and fixed item; a row with no month charged has no bill of its
// item, a row with some has at least one; all three summaries occur.
TEST_F(SmallOffice, MonthRowsAgreeWithTheFixedBills)
{
    const Table& bills = table("sfd");
    // Only the resident and item parts of the bill number are used, so bills of different dates
    // for one item are counted together.
    std::map<std::pair<QString, QString>, int> billsOf; // resident, item
    for (const Row& r : bills.rows()) {
        const QString number = text(r, bills, u"单据号");
        ++billsOf[{number.left(9), number.mid(17, 4)}];
    }
    const Table& gdl = table("gdl");
    std::map<QString, int> summaries;
    std::set<std::pair<QString, QString>> rows;
    for (const Row& r : gdl.rows()) {
        const QString resident = text(r, gdl, u"住户编号"), item = text(r, gdl, u"项目编号");
        // For example 010101101 + 2026 + 0002.
        EXPECT_EQ(text(r, gdl, u"编号"), resident + QStringLiteral("2026") + item);
        EXPECT_TRUE(rows.insert({resident, item}).second);
        const QString summary = text(r, gdl, u"情况");
        ++summaries[summary];
        const auto billed = billsOf.find({resident, item});
        // Holds both ways: an unpaid row must have no bill, and a row with months charged must
        // have one.
        EXPECT_EQ(summary == u"未交", billed == billsOf.end()) << qPrintable(resident + item);
    }
    EXPECT_EQ(rows.size(), 800u);
    // Without enough rows of each kind the comparison above could pass while testing only one side
    // of it.
    for (const char16_t* s : {u"未交", u"部分", u"已交"})
        EXPECT_GT(summaries[QString::fromUtf16(s)], 20) << qPrintable(QString::fromUtf16(s));
}

// The numbers are the passwords here: no message below names one.
TEST_F(SmallOffice, AdministratorsLogInWithTheirNumbers)
{
    const Table& t = table("gly");
    int superUsers = 0, row = 0;
    std::set<QString> names;
    for (const Row& r : t.rows()) {
        // The trace gives the row's position, so a failure can be located without printing the
        // number.
        SCOPED_TRACE(testing::Message() << "administrator row " << ++row);
        const QString number = text(r, t, u"管理员编号"), stored = text(r, t, u"密码");
        EXPECT_TRUE(password::isProtected(stored));
        // EXPECT_TRUE prints the expression and not the values of its arguments, so neither the
        // number nor the stored hash reaches the log.
        EXPECT_TRUE(password::matches(number, stored));
        EXPECT_TRUE(names.insert(text(r, t, u"管理员")).second);
        if (text(r, t, u"用户类型") == u"超级用户") {
            ++superUsers;
            // The super user must be the first row, and there is exactly one.
            EXPECT_EQ(row, 1);
            for (const QString& flag : schema::permissionFields())
                EXPECT_TRUE(std::get<bool>(r[t.field(flag)])) << qPrintable(flag);
        }
    }
    EXPECT_EQ(superUsers, 1);
}

TEST_F(SmallOffice, SettingsRowHoldsTheDefaultsAndTheYearNeedsNoRollOver)
{
    const Table& t = table("config");
    const Row r = t.read(0);
    EXPECT_FALSE(std::get<bool>(r[t.field(u"自动登陆")]));
    EXPECT_TRUE(std::get<bool>(r[t.field(u"检测分辩率")]));
    EXPECT_EQ(text(r, t, u"背景"), QStringLiteral("01"));
    EXPECT_EQ(std::get<Decimal>(r[t.field(u"打印条数")]), Decimal::integer(7));
    EXPECT_EQ(text(r, t, u"收费单纸型"), QStringLiteral("B5"));

    // A second Database on the same directory. Rolling over on the day of generation must find the
    // year complete: nothing created and no table remade, which also leaves the shared office
    // unchanged for the other tests.
    Database start(programDir());
    const auto result = yearly::rollover(start, kToday);
    EXPECT_FALSE(result.created);
    EXPECT_TRUE(result.remade.isEmpty());
}

TEST_F(SmallOffice, Python3DbfReadsEveryTable)
{
    QProcess probe;
    // Tries the import first, so that a machine without the module skips the test instead of
    // failing it.
    probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import dbf")});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        GTEST_SKIP() << "/usr/bin/python3 has no dbf module (Debian package python3-dbf)";
    // The keys are paths below data, with the year's tables under 2026/. Two tables without rows
    // are included, since an empty table must be readable too.
    const QJsonObject counts{
        {QStringLiteral("xq"), 2},         {QStringLiteral("zhzl"), 200},      {QStringLiteral("gly"), 4},
        {QStringLiteral("config"), 1},     {QStringLiteral("2026/new"), 1200}, {QStringLiteral("2026/sfd"), 2000},
        {QStringLiteral("2026/gdl"), 800}, {QStringLiteral("2026/old"), 0},    {QStringLiteral("kongbiao"), 0}};
    QProcess check;
    check.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(CHECK_TABLES_PY), programDir() + QStringLiteral("/data"),
                 QString::fromUtf8(QJsonDocument(counts).toJson(QJsonDocument::Compact))});
    // The exit code means something only once the process has ended, so a timeout stops the test
    // here.
    ASSERT_TRUE(check.waitForFinished(120000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString()
                                   << check.readAllStandardError().toStdString();
}

// The same seed and day give the same rows (but for the password hashes: each has a fresh
// salt); another seed gives another office.
TEST(Generation, IsTheSameForTheSameSeed)
{
    QTemporaryDir dir;
    make(dir.path() + QStringLiteral("/a"), 7);
    make(dir.path() + QStringLiteral("/b"), 7);
    make(dir.path() + QStringLiteral("/c"), 8);
    const auto a = openOffice(dir.path() + QStringLiteral("/a")), b = openOffice(dir.path() + QStringLiteral("/b")),
               c = openOffice(dir.path() + QStringLiteral("/c"));
    std::vector<schema::TableDef> all = schema::dataTables();
    all.insert(all.end(), schema::yearlyTables().begin(), schema::yearlyTables().end());
    for (const schema::TableDef& t : all) {
        std::vector<Row> ra = rowsOf(*a, t.name), rb = rowsOf(*b, t.name);
        // The salted hashes differ even between a and b, so that one column is blanked on both
        // sides; the rest of the administrators' rows must still be equal.
        if (t.name == u"gly")
            for (auto* rows : {&ra, &rb})
                for (Row& r : *rows)
                    r[a->table(t.name).field(u"密码")] = Value();
        EXPECT_EQ(ra, rb) << qPrintable(t.name);
    }
    // Only tables with seed-dependent content are compared: the settings row, for one, holds fixed
    // defaults and would be the same for any seed.
    for (const char* t : {"zhzl", "sfd", "new"})
        EXPECT_NE(rowsOf(*a, QString::fromLatin1(t)), rowsOf(*c, QString::fromLatin1(t))) << t;
}

// Refused input: a clear message, exit status 2, and nothing written anywhere.
TEST(Generation, RefusesAnUnknownScaleOrATargetThatIsNotEmpty)
{
    struct Case {
        const char* what;
        const char* scale;
        const char* existing; // what the target already is: nothing, a directory with a file, a file
        const char* message;
    };
    const Case cases[] = {
        {"unknown scale", "huge", nullptr, "未知的数据规模“huge”"},
        {"directory with a file", "small", "dir", "已存在且不是空目录"},
        {"a file", "small", "file", "已存在且不是空目录"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir parent;
        // The target does not exist yet; a case with existing set creates it below, so the unknown
        // scale is tried on a free path.
        const QString target = parent.filePath(QStringLiteral("office"));
        const bool inDir = c.existing && qstrcmp(c.existing, "dir") == 0;
        // The file that must survive is inside the target when that is a directory, and is the
        // target itself otherwise.
        const QString kept = inDir ? target + QStringLiteral("/note.txt") : target;
        const QByteArray keep("keep me");
        if (c.existing) {
            // For the directory case this creates the target; for the file case the directory is
            // already there. The inner scope closes the file, so its content is on disk before
            // gendata starts.
            QDir().mkpath(QFileInfo(kept).absolutePath());
            QFile f(kept);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(keep);
        }
        QProcess gendata;
        // Runs the real program, because the exit status and the text on standard error are part
        // of what is tested.
        gendata.start(QStringLiteral(GENDATA_EXE), {QString::fromLatin1(c.scale), target});
        ASSERT_TRUE(gendata.waitForFinished(60000));
        EXPECT_EQ(gendata.exitCode(), 2);
        const QString said = QString::fromUtf8(gendata.readAllStandardError());
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.message)) && said.contains(QStringLiteral("没有写入任何内容")))
            << said.toStdString();
        // Hidden entries are listed too, so a temporary file left beside the target would be
        // noticed.
        const QStringList left = QDir(parent.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(left, c.existing ? QStringList{QStringLiteral("office")} : QStringList{});
        if (c.existing) {
            QFile f(kept);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), keep);
        }
        if (inDir) {
            EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
        }
    }
}

// Every paid bill is in exactly one line of a "正常" receipt of its resident, no open bill in
// any; each receipt's 应收金额 is the sum of its lines, 实收 = 应收 − 减免, 找零 = 收到 − 实收;
// numbers run from year + 000001 in the order taken.
TEST_F(SmallOffice, ReceiptsHoldEveryPaidBillOnceAndTheirSumsAgree)
{
    const Table& sfd = table("sfd");
    const Table& jfjl = table("jfjl");
    const Table& jfmx = table("jfmx");
    std::map<QString, std::pair<QString, Money>> paid; // bill number → resident, amount
    std::set<QString> open;
    sfd.scan([&](const RecordView& r) {
        const QString number = r.text(sfd.field(u"单据号"));
        if (r.logical(sfd.field(u"处理情况")))
            paid[number] = {r.text(sfd.field(u"住户编号")), r.money(sfd.field(u"应交金额"))};
        else
            open.insert(number);
    });
    // With no paid bill the checks on the lines would have nothing to compare.
    ASSERT_FALSE(paid.empty());
    std::map<QString, Money> linesOf;
    std::map<QString, QString> receiptOfBill;
    std::map<QString, QString> residentOfReceipt;
    jfjl.scan([&](const RecordView& r) {
        residentOfReceipt[r.text(jfjl.field(u"收据号"))] = r.text(jfjl.field(u"住户编号"));
    });
    jfmx.scan([&](const RecordView& l) {
        const QString bill = l.text(jfmx.field(u"单据号")), receipt = l.text(jfmx.field(u"收据号"));
        EXPECT_TRUE(receiptOfBill.emplace(bill, receipt).second) << "in two receipts: " << bill.toStdString();
        // ASSERT leaves only this lambda, so the scan goes on with the next line. It also keeps
        // paid[bill] below from inserting an entry for an unknown bill, which would upset the size
        // compared after the scan.
        ASSERT_TRUE(paid.count(bill)) << "not a paid bill: " << bill.toStdString();
        EXPECT_FALSE(open.count(bill));
        EXPECT_EQ(l.money(jfmx.field(u"应交金额")), paid[bill].second);
        // A line whose receipt does not exist yields an empty resident here and so fails.
        EXPECT_EQ(residentOfReceipt[receipt], paid[bill].first);
        linesOf[receipt] += l.money(jfmx.field(u"应交金额"));
    });
    // No bill occurs twice and each one on a line is paid, so equal sizes mean that no paid bill
    // is left without a receipt.
    EXPECT_EQ(receiptOfBill.size(), paid.size());
    EXPECT_EQ(std::uint64_t(jfjl.rowCount()), summary_->yearly.receipts);
    EXPECT_EQ(std::uint64_t(jfmx.rowCount()), summary_->yearly.receiptLines);

    int k = 0;
    QDate last;
    QString lastTime;
    Money taken;
    jfjl.scan([&](const RecordView& r) {
        const QString number = r.text(jfjl.field(u"收据号"));
        // The first receipt is 2026000001; k grows with each row, so a gap, a repeat or a wrong
        // order fails.
        EXPECT_EQ(number, QStringLiteral("2026%1").arg(++k, 6, 10, QLatin1Char('0')));
        const QDate day = r.date(jfjl.field(u"交费日期"));
        const QString time = r.text(jfjl.field(u"交费时间"));
        // Compares the day first and the time, as text, only within one day; equal times are
        // allowed. The null date that last starts with sorts before any valid one, so the first
        // receipt passes.
        EXPECT_TRUE(std::tie(last, lastTime) <= std::tie(day, time)) << number.toStdString();
        EXPECT_LE(day, kToday);
        last = day;
        lastTime = time;
        const Money due = r.money(jfjl.field(u"应收金额")), paidNow = r.money(jfjl.field(u"实收金额")),
                    off = r.money(jfjl.field(u"减免金额")), received = r.money(jfjl.field(u"收到金额"));
        EXPECT_EQ(due, linesOf[number]) << number.toStdString();
        EXPECT_EQ(paidNow, due - off);
        // A reduction stays below 100 fen, so it takes off less than one yuan.
        EXPECT_LT(off, Money::fromFen(100));
        EXPECT_EQ(r.money(jfjl.field(u"找零")), received - paidNow);
        EXPECT_GE(received, paidNow);
        EXPECT_EQ(r.text(jfjl.field(u"状态")), QStringLiteral("正常"));
        // Of the four administrators only the first two numbers occur on receipts.
        EXPECT_TRUE(QStringList({"001", "002"}).contains(r.text(jfjl.field(u"管理员编号"))));
        taken += paidNow;
    });
    // The summary's figure is the money really paid, after reductions, and not the sum of the
    // amounts due.
    EXPECT_EQ(taken, summary_->yearly.taken);
    EXPECT_EQ(table("zmjl").rowCount(), 0u);
}
