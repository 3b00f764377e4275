/*
 * Follows a meter reading from the boxes of the screen to the disk. prepareReading checks an entry
 * and gives either a PreparedReading or a refusal that names the box to mend; saveReading then
 * stores the reading in the table new, moves the base mark to it and, except for a first reading,
 * adds a bill to sfd. The reading number depends on what is stored, so a test asks for a new one
 * after each save. The last test breaks the save at one write after another to show that its
 * changes stay together.
 */
#include "store/unitofwork.h"
#include "support/meterdata.h"

#include "metered/meterreading.h"
#include "store/io.h"
#include "store/queries.h"
#include "store/storeerror.h"

#include <gtest/gtest.h>

using namespace tv;

namespace {

// The text must be a valid decimal, because the result is dereferenced without a check.
Decimal d(const char* text) { return *Decimal::parseText(QString::fromLatin1(text)); }

// A complete entry for 张三's water meter, as the screen would hand it over.
ReadingEntry waterEntry(const QString& reading, const QString& number)
{
    // The values go by position: community, code, name, building, unit, room, meter, noMeters,
    // share, price, reading, remark, number. The tests then change single fields by name.
    return {"01",    "0101101",          "张三", "01", "01", "101", "水表", false, "0", "2.50",
            reading, "2026年三月份水费", number};
}

class MeterReading : public ::testing::Test {
protected:
    // Must stay the first member: the references below are initialised from it, and members are
    // initialised in the order they are declared.
    test::MeterData data;
    Database& db = data.db();
    Table& readings = db.table("new");
    Table& bills = db.table("sfd");

    QString numberFor(const QString& resident = "010101101", const QString& meter = "水表",
                      const QString& item = "0001")
    {
        // The counter goes on from the meter's base reading, so the same call gives another number
        // once a newer reading has been saved.
        return readingNumber(db, resident, test::kToday, item, baseReadingOf(db, resident, meter));
    }
    PreparedReading prepared(const ReadingEntry& e, const Decimal& capacity = Decimal::integer(10000))
    {
        auto r = prepareReading(db, e, test::kToday, capacity);
        if (auto* refusal = std::get_if<ReadingRefusal>(&r))
            ADD_FAILURE() << "refused: " << refusal->message.toStdString();
        // After a refusal this throws std::bad_variant_access, which ends the test; the failure
        // added above has by then told the reason.
        return std::get<PreparedReading>(r);
    }
    std::optional<ReadingRefusal> refusalOf(const ReadingEntry& e, const Decimal& capacity = Decimal::integer(10000))
    {
        auto r = prepareReading(db, e, test::kToday, capacity);
        if (auto* refusal = std::get_if<ReadingRefusal>(&r))
            return *refusal;
        return std::nullopt;
    }
    QString text(const Table& t, std::uint32_t recno, const char16_t* field)
    {
        return t.at(recno).text(t.field(field));
    }
    bool flag(const Table& t, std::uint32_t recno, const char16_t* field)
    {
        return t.at(recno).logical(t.field(field));
    }
};

TEST_F(MeterReading, FirstReadingIsTheBaseAndTheNextMovesItAndRaisesABill)
{
    const QString first = numberFor();
    // 24 digits: the resident 010101101, the day 20260315, the item 0001 and the counter, which
    // starts at 100.
    EXPECT_EQ(first, "010101101202603150001100");
    const PreparedReading p1 = prepared(waterEntry("120", first));
    EXPECT_TRUE(p1.first());
    saveReading(db, p1);
    ASSERT_EQ(readings.liveCount(), 1u);
    EXPECT_TRUE(flag(readings, 0, u"底数"));
    EXPECT_EQ(text(readings, 0, u"抄表编号"), first);
    EXPECT_EQ(text(readings, 0, u"项目"), "水表");
    EXPECT_EQ(text(readings, 0, u"处理情况"), "未处理");
    // A first reading has nothing to be compared with, so it only becomes the base and is not
    // billed.
    EXPECT_EQ(bills.liveCount(), 0u);

    const QString second = numberFor();
    EXPECT_EQ(second, "010101101202603150001101");
    const PreparedReading p2 = prepared(waterEntry("135.5", second));
    EXPECT_FALSE(p2.first());
    saveReading(db, p2);
    ASSERT_EQ(readings.liveCount(), 2u);
    // Exactly one of the two readings carries the base mark, since the next usage is counted from
    // it.
    EXPECT_FALSE(flag(readings, 0, u"底数"));
    EXPECT_TRUE(flag(readings, 1, u"底数"));
    EXPECT_EQ(readings.at(1).number(readings.field(u"抄表数据")), d("135.5"));
    ASSERT_EQ(bills.liveCount(), 1u);
    const RecordView bill = bills.at(0);
    EXPECT_EQ(bill.text(bills.field(u"单据号")), second);
    EXPECT_EQ(bill.text(bills.field(u"住户编号")), "010101101");
    EXPECT_EQ(bill.text(bills.field(u"姓名")), "张三");
    EXPECT_EQ(bill.text(bills.field(u"交费名称")), "水费");
    EXPECT_EQ(bill.date(bills.field(u"交费日期")), test::kToday);
    // 135.5 - 120 = 15.5, and 15.5 * 2.50 = 38.75 yuan, which is 3875 fen.
    EXPECT_EQ(bill.number(bills.field(u"数量")), d("15.5"));
    EXPECT_EQ(bill.money(bills.field(u"应交金额")), Money::fromFen(3875));
    EXPECT_FALSE(bill.logical(bills.field(u"处理情况")));
    EXPECT_TRUE(bill.logical(bills.field(u"是否交费")));
    EXPECT_EQ(bill.text(bills.field(u"摘要")), "2026年三月份水费");
    EXPECT_EQ(numberFor(), "010101101202603150001102");
    // The write reached the file.
    EXPECT_EQ(data.onDiskRows("sfd").size(), 1u);
    EXPECT_EQ(data.onDiskRows("new").size(), 2u);
}

TEST(MeterUsage, UsageAndAmount)
{
    // Usage is reading minus base, or capacity minus base plus reading when the meter ran over:
    // 10000 - 9990 + 15 = 25. The amount is usage plus share, times price: (25 + 1.5) * 2 = 53
    // yuan. Fen and whole yuan are each rounded from the exact product, so 3.33 * 0.15 = 0.4995
    // gives 50 fen but 0 yuan.
    struct Case {
        const char* what;
        const char *reading, *base, *capacity, *share, *price;
        const char* usage;
        std::int64_t fen;
        std::int64_t yuan; // as the panel shows it: the exact product rounded once to whole yuan
    } cases[] = {
        {"normal", "135", "120", "10000", "0", "2.50", "15", 3750, 38},
        {"run over the capacity", "15", "9990", "10000", "0", "2.50", "25", 6250, 63},
        {"run over with a share", "15", "9990", "10000", "1.5", "2", "25", 5300, 53},
        {"equal readings: the share alone", "120", "120", "10000", "3", "2.50", "0", 750, 8},
        {"zero reading runs over", "0", "50", "10000", "0", "1", "9950", 995000, 9950},
        {"fen rounded half up, once", "3.33", "0", "10000", "0", "0.15", "3.33", 50, 0},
        {"fen rounded half away from zero", "3.33", "0", "10000", "0", "-0.15", "3.33", -50, 0},
        {"base above the capacity", "5", "12000", "10000", "0", "1", "-1995", -199500, -1995},
        {"no second rounding: 0.495 is 0 yuan, not 0.50 then 1", "11.5", "10", "10000", "0", "0.33", "1.5", 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The usage comes back without the share, which enters only into the two amounts. A base
        // above the capacity gives a negative usage here; refusing it is left to prepareReading.
        const Decimal usage = usageOf(d(c.reading), d(c.base), d(c.capacity));
        EXPECT_EQ(usage, d(c.usage));
        EXPECT_EQ(amountOf(usage, d(c.share), Money::fromDecimal(d(c.price))), Money::fromFen(c.fen));
        EXPECT_EQ(wholeYuanOf(usage, d(c.share), Money::fromDecimal(d(c.price))), c.yuan);
    }
}

TEST_F(MeterReading, ChecksRunInScreenOrderWithTheirFocus)
{
    // Every box wrong at first; each step mends the box the last refusal named.
    ReadingEntry e{"", "", "", "", "", "", "", true, "-1", "0", "-5", " ", ""};
    // The order of the steps is the order of the checks. Some mends are only good enough for the
    // moment: code 0199999 and meter 气表 pass the first checks and are refused later, when they are
    // looked up for the community, and price -0.01 gets past the check for zero to reach the one
    // for negatives.
    const struct Step {
        const char16_t* message;
        ReadingBox box;
        std::function<void(ReadingEntry&)> mend;
    } steps[] = {
        {u"住户编号有误,请重新输入!", ReadingBox::Community, [](ReadingEntry& e) { e.community = "01"; }},
        {u"住户编号有误,请重新输入!", ReadingBox::Code, [](ReadingEntry& e) { e.code = "0199999"; }},
        {u"住户姓名,请重新输入!", ReadingBox::Name, [](ReadingEntry& e) { e.name = "张三"; }},
        {u"住户栋号有误,请重新输入!", ReadingBox::Building, [](ReadingEntry& e) { e.building = "01"; }},
        {u"住户单元号,请重新输入!", ReadingBox::Unit, [](ReadingEntry& e) { e.unit = "01"; }},
        {u"住户房号有误,请重新输入!", ReadingBox::Room, [](ReadingEntry& e) { e.room = "101"; }},
        {u"仪表名称有误,请重新输入!", ReadingBox::Meter, [](ReadingEntry& e) { e.meter = "气表"; }},
        {nullptr, ReadingBox::Meter, [](ReadingEntry& e) { e.noMeters = false; }},
        {u"分摊系数有误,请重新输入!", ReadingBox::Share, [](ReadingEntry& e) { e.share = "0"; }},
        {u"仪表数值有误,请重新输入!", ReadingBox::Reading, [](ReadingEntry& e) { e.reading = "5"; }},
        {u"金额单价不能为零,请重新输入!", ReadingBox::Price, [](ReadingEntry& e) { e.price = "-0.01"; }},
        {u"金额单价不能为负数,请重新输入!", ReadingBox::Price, [](ReadingEntry& e) { e.price = "1"; }},
        {u"备注不能为空,请重新输入!", ReadingBox::Remark, [](ReadingEntry& e) { e.remark = "水费"; }},
        {u"编号错误!请重新输入!", ReadingBox::Code, [](ReadingEntry& e) { e.code = "0101101"; }},
        {u"仪表名称有误,请重新输入!", ReadingBox::Meter, [](ReadingEntry& e) { e.meter = "水表"; }},
        {u"抄表编号已存在或有误,请重新输入!", ReadingBox::Number,
         [](ReadingEntry& e) { e.number = "010101101202603150001100"; }},
    };
    for (const Step& s : steps) {
        const std::optional<ReadingRefusal> r = refusalOf(e);
        // ASSERT and not EXPECT, because r is dereferenced below.
        ASSERT_TRUE(r.has_value());
        // A null message stands for the one text that contains the community's number.
        const QString message =
            s.message ? QString::fromUtf16(s.message)
                      : "系统检测到01号小区没有非固定类收费项目,请选择其它小区或为该小区添加收费项目后再执行此操作?";
        EXPECT_EQ(r->message, message);
        EXPECT_EQ(r->box, s.box) << r->message.toStdString();
        // Mends one box only, so the next refusal must come from the check that follows.
        s.mend(e);
    }
    EXPECT_FALSE(refusalOf(e).has_value());
}

// The confirmation: a first reading, a plain later one, and one below the base, which tells the
// run-over's usage and amount (whole yuan) before the question.
TEST_F(MeterReading, TheQuestionTellsARunOverOfTheMeter)
{
    // No reading is stored yet, so the question says that this one will be the base. The base of
    // 9990 put in below makes the later entries ordinary ones.
    EXPECT_EQ(saveQuestion(prepared(waterEntry("120", numberFor()))),
              "这是该住户的第一次抄水表数据,本次录入数据将做为底数,确定录入吗?");
    data.putReading("010101101", "水表", "9990", true, "010101101202602010001100");
    // A reading equal to the base is not a run-over. For 15 the usage is 10000 - 9990 + 15 = 25
    // and the amount 62.50, told as 63 yuan; for 0 with a share of 1.5 it is (10 + 1.5) * 2.50 =
    // 28.75, told as 29. The usage in the text leaves the share out.
    const struct {
        const char *reading, *share, *question;
    } cases[] = {
        {"9990", "0", "将要录入水表数据,确定录入吗?"},
        {"9995.5", "0", "将要录入水表数据,确定录入吗?"},
        {"15", "0", "本次表数小于上次底数,按仪表走满一圈计算:用量25,金额63元。将要录入水表数据,确定录入吗?"},
        {"0", "1.5", "本次表数小于上次底数,按仪表走满一圈计算:用量10,金额29元。将要录入水表数据,确定录入吗?"},
        {"9989.99", "0",
         "本次表数小于上次底数,按仪表走满一圈计算:用量9999.99,金额25000元。将要录入水表数据,确定录入吗?"},
        {"10.5", "0", "本次表数小于上次底数,按仪表走满一圈计算:用量20.5,金额51元。将要录入水表数据,确定录入吗?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reading);
        ReadingEntry e = waterEntry(c.reading, numberFor());
        e.share = c.share;
        EXPECT_EQ(saveQuestion(prepared(e)), QString::fromUtf8(c.question));
    }
}

TEST_F(MeterReading, ValuesThatCannotBeBilledAreRefused)
{
    // With a base above the capacity even a run-over gives less than zero: 10000 - 12000 + 5 =
    // -1995.
    data.putReading("010101101", "水表", "12000", true, "010101101202602010001100");
    const std::optional<ReadingRefusal> negative = refusalOf(waterEntry("5", numberFor()));
    ASSERT_TRUE(negative);
    EXPECT_EQ(*negative, (ReadingRefusal{"仪表数值有误,请重新输入!", ReadingBox::Reading}));

    ReadingEntry huge = waterEntry("9999999.99", numberFor());
    huge.price = "99999.99";
    // The reading is above the base, so the usage is 9987999.99; at 99999.99 each that comes to
    // nearly a million million yuan. The refusal points to the reading, not to the price.
    const std::optional<ReadingRefusal> tooLarge = refusalOf(huge, d("9999999.99"));
    ASSERT_TRUE(tooLarge);
    EXPECT_EQ(*tooLarge, (ReadingRefusal{"金额超出范围,请检查仪表数值!", ReadingBox::Reading}));
}

TEST_F(MeterReading, AReadingNumberIsNeverCutOrTakenTwice)
{
    // Taken numbers: in new by another meter's reading, in sfd by a fixed-charge bill.
    data.putReading("010101101", "水表", "10", true, "010101101202602010001999");
    // The base ends in 999, so the search starts again at 100. That is taken here in new and 101
    // by the bill below, which leaves 102.
    data.putReading("010101101", "旧表", "10", false, "010101101202603150001100");
    data.putBill("010101101202603150001101");
    EXPECT_EQ(numberFor(), "010101101202603150001102") << "after 999 the counter wraps to 100 and steps past";

    const QString free = numberFor();
    const struct {
        const char* what;
        QString number;
        bool refused;
    } cases[] = {
        {"a free number", free, false},
        {"taken in new", "010101101202603150001100", true},
        {"taken in sfd", "010101101202603150001101", true},
        {"wider than 24", free + "1", true},
        {"empty", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // 20 is above the base of 10 and the other boxes are right, so only the number can cause a
        // refusal.
        const std::optional<ReadingRefusal> r = refusalOf(waterEntry("20", c.number));
        EXPECT_EQ(r.has_value(), c.refused);
        if (r) {
            EXPECT_EQ(*r, (ReadingRefusal{"抄表编号已存在或有误,请重新输入!", ReadingBox::Number}));
        }
    }
}

TEST_F(MeterReading, WithEveryCounterTakenThereIsNoNumber)
{
    UnitOfWork u(db);
    // The counter has three digits and starts at 100, so 900 bills use up all the numbers of this
    // resident, day and item.
    for (int c = 100; c <= 999; ++c) {
        Row r = bills.blankRow();
        r[std::size_t(bills.field(u"单据号"))] = QString("010101101202603150001%1").arg(c);
        u.append(bills, r);
    }
    u.commit();
    // The same shortage shows in two ways: readingNumber returns an empty text, which
    // prepareReading refuses as a number, while nextBillNumber throws.
    EXPECT_EQ(numberFor(), QString());
    EXPECT_THROW(queries::nextBillNumber(db, "010101101", "20260315", "0001"), StoreError);
}

TEST_F(MeterReading, TheBoxesMustNameTheResidentAndOneOfItsCommunitysMeters)
{
    // The community box changed by hand to 02: 02 has no resident 0101102 and no water meter.
    ReadingEntry e = waterEntry("20", numberFor());
    // The number still belongs to the resident of community 01, but the resident and the meter are
    // checked before it.
    e.community = "02";
    e.code = "0101102";
    EXPECT_EQ(refusalOf(e), (ReadingRefusal{"编号错误!请重新输入!", ReadingBox::Code}));
    // 02 does have a resident 0101101, so the check gets past the code and stops at the meter.
    e.code = "0101101";
    EXPECT_EQ(refusalOf(e), (ReadingRefusal{"仪表名称有误,请重新输入!", ReadingBox::Meter}));
}

// A failure at any write of the save leaves, after the next start, either the three changes
// (the unit had reached its journal) or none; the unit that gets through leaves all three.
TEST(MeterReadingSave, IsOnDiskWholeOrNotAtAll)
{
    // Has no upper limit: k grows until a save gets through, which shows that each write before
    // that was made to fail once. The data is built anew each time, so no round sees what an
    // earlier one left.
    for (int k = 0;; ++k) {
        SCOPED_TRACE(testing::Message() << "failing write " << k);
        test::MeterData data;
        data.putReading("010101101", "水表", "100", true, "010101101202602010001100");
        data.db().checkpoint(); // the fixture's writes are whole on disk; it writes no more
        const QString dir = data.dir().path();
        bool failed = false;
        {
            // A second Database on the same directory, taken through the same start as the one
            // that reads the result below.
            Database db(dir);
            db.recover();
            yearly::rollover(db, test::kToday);
            const ReadingEntry e = waterEntry(
                "130", readingNumber(db, "010101101", test::kToday, "0001", baseReadingOf(db, "010101101", "水表")));
            const auto p = std::get<PreparedReading>(prepareReading(db, e, test::kToday, Decimal::integer(10000)));
            // Set only after the number and the entry are ready, so that the writes counted are
            // those of the save.
            io::failAfter(k);
            try {
                saveReading(db, p);
            } catch (const StoreError&) {
                failed = true;
            }
            // The database goes with the fault still in force: its clean-up reaches the disk no
            // more than a dead process's would.
        }
        // Lifts the fault before the next start, whose recovery has to be able to write.
        io::failAfter(-1);
        Database after(dir);
        after.recover();
        yearly::rollover(after, test::kToday);
        const Table& readings = after.table("new");
        const int base = readings.field(u"底数");
        const std::uint32_t rows = readings.liveCount(), billsSeen = after.table("sfd").liveCount();
        // Nothing saved: the old reading is alone, still the base, and there is no bill. Any mix
        // of the two states, such as a second reading without its bill, fits neither line and
        // fails.
        const bool none = rows == 1 && billsSeen == 0 && readings.at(0).logical(base);
        const bool all = rows == 2 && billsSeen == 1 && !readings.at(0).logical(base) && readings.at(1).logical(base);
        EXPECT_TRUE(none || all) << "readings " << rows << ", bills " << billsSeen;
        // A failed save may end either way, depending on how far it got, but one that reported no
        // failure must have left everything.
        if (!failed) {
            EXPECT_TRUE(all);
            break;
        }
    }
}

} // namespace
