// A payment marks its bills paid and writes its record (jfjl) and lines (jfmx) in one unit of
// work, under a receipt number never issued before; the amount rules decide what may be typed
// over the sum of the bills.
#include "store/unitofwork.h"
#include "support/counterdata.h"

#include "payment/bills.h"
#include "payment/paymentrecord.h"
#include "store/io.h"
#include "store/serials.h"
#include "store/storeerror.h"

#include "support/everywrite.h"

#include <gtest/gtest.h>

using namespace tv;
using namespace tv::payrecord;
using test::Bill;
using test::billNo;

namespace {

// The date and the time of day go to separate columns of the record, 2026-03-09 and 14:05:07.
// Being fixed, they can be compared as literal text.
const QDateTime kAt(QDate(2026, 3, 9), QTime(14, 5, 7));
// The last member is the super user flag. It decides who may take off 1.00 yuan or more and who
// may void a receipt; number and name are copied into the records.
const Operator kSuper{QStringLiteral("001"), QStringLiteral("王管理"), true};
const Operator kClerk{QStringLiteral("002"), QStringLiteral("李收款"), false};

// Without an amount the payment takes the ticked total of its rows, so nothing is reduced. An
// amount text that Money::parse rejects arrives as an empty optional and falls back to that total
// too. The default operator is the clerk, so a test that reduces by 1.00 or more must pass kSuper.
Payment paymentOf(const std::vector<BillRow>& rows, std::optional<Money> paid = {}, const Operator& op = kClerk)
{
    Payment p;
    p.op = op;
    p.community = QStringLiteral("01");
    p.resident = QStringLiteral("010101101");
    p.name = QStringLiteral("张三");
    p.bills = rows;
    p.paid = paid.value_or(tickedTotal(rows));
    return p;
}

// Date, time and year are the same for every payment made here, so receipt numbers start with 2026
// and differ only in their running part.
std::variant<PayRefusal, Paid> pay(test::CounterData& data, const Payment& p)
{
    return payBills(data.db(), p, kAt, QStringLiteral("2026"));
}

// The rows of a yearly table as its file on disk holds them, each field trimmed.
std::vector<std::map<QString, QString>> onDisk(const test::CounterData& data, const QString& table)
{
    // A Table of its own on the file's path, not the one the database under test holds, so the
    // tests compare what reached the file.
    const Table t(data.office.dir().data(QStringLiteral("2026/") + table + QStringLiteral(".dbf")), table, false);
    std::vector<std::map<QString, QString>> out;
    t.scan([&](const RecordView& r) {
        std::map<QString, QString> row;
        for (int i = 0; i < int(t.fields().size()); ++i) {
            const FieldDef& f = t.fields()[i];
            // An unset date gives an empty string, which is how an unvoided record shows its 作废日期.
            // For the other kinds the raw key bytes are read as Latin-1, which suits digits and
            // signs.
            row[f.name] = f.kind == FieldKind::Date ? r.date(i).toString(Qt::ISODate)
                                                    : QString::fromLatin1(r.key(i).toByteArray());
            // Character fields replace the Latin-1 reading just stored, because Chinese text would
            // come out garbled that way; text() decodes it.
            if (f.kind == FieldKind::Character)
                row[f.name] = r.text(i);
        }
        out.push_back(row);
    });
    return out;
}

// Three open bills of 010101101 (80.00, 12.35, 0.20) and one of another resident.
struct ThreeBills {
    test::CounterData data;
    std::vector<BillRow> rows;
    ThreeBills()
    {
        // This order is the row order on disk, and paidOnDisk() reports its flags in it. The
        // fourth bill shares the table but not the resident, so its flag shows whether a payment
        // strayed.
        data.putBills({{billNo("010101101", "0001", 100), "010101101", "物业费", "80.00"},
                       {billNo("010101101", "0002", 100), "010101101", "水费", "12.35"},
                       {billNo("010101101", "0003", 100), "010101101", "电费", "0.20"},
                       {billNo("020201102", "0002", 100), "020201102", "水费", "9.00"}});
        // The list comes sorted by charge name, the reverse of the disk order: rows[0] is 电费 0.20
        // (disk row 2), rows[1] is 水费 12.35 (disk row 1), rows[2] is 物业费 80.00 (disk row 0). Keep
        // this in mind when matching rows with paidOnDisk().
        rows = openBills(data.db(), QStringLiteral("010101101"));
    }
};

} // namespace

// Follows one reduced payment through to the bills, the record and the lines, then makes a second
// one to see the number advance and the cash columns filled.
TEST(PaymentRecord, HoldsTheWholePaymentAndOneLinePerBill)
{
    ThreeBills t;
    Payment p = paymentOf(t.rows, Money::fromFen(9200)); // 92.55 due: 0.55 rounded off
    p.method = QStringLiteral("微信");
    // The blanks around the number must be gone in the record, where the expected 交易单号 has none.
    p.reference = QStringLiteral(" 4200001234202603091405 ");
    p.paperReceipt = QStringLiteral("NO.0012345");
    const auto done = pay(t.data, p);
    // The message after << is evaluated only when the assertion fails, so std::get<PayRefusal>
    // does not throw on a successful payment.
    ASSERT_TRUE(std::holds_alternative<Paid>(done)) << std::get<PayRefusal>(done).message.toStdString();
    const Paid& paid = std::get<Paid>(done);
    EXPECT_EQ(paid.receipt, QStringLiteral("2026000001"));
    EXPECT_EQ(t.data.paidOnDisk(), (std::vector<bool>{true, true, true, false}));

    const auto records = onDisk(t.data, QStringLiteral("jfjl"));
    ASSERT_EQ(records.size(), 1u);
    // The whole map is compared, so a column added to jfjl or dropped from it fails here as well.
    // No reason was typed: the 0.55 taken off is recorded as 抹零. No received amount was typed
    // either, so 收到金额 repeats the 92.00 paid and 找零 is zero.
    const std::map<QString, QString> expected{{"收据号", "2026000001"},  {"交费日期", "2026-03-09"},
                                              {"交费时间", "14:05:07"},  {"管理员编号", "002"},
                                              {"管理员", "李收款"},      {"小区号", "01"},
                                              {"住户编号", "010101101"}, {"姓名", "张三"},
                                              {"应收金额", "92.55"},     {"实收金额", "92.00"},
                                              {"减免金额", "0.55"},      {"减免原因", "抹零"},
                                              {"收款方式", "微信"},      {"交易单号", "4200001234202603091405"},
                                              {"票据号", "NO.0012345"},  {"收到金额", "92.00"},
                                              {"找零", "0.00"},          {"状态", "正常"},
                                              {"作废日期", ""},          {"作废人", ""},
                                              {"作废原因", ""}};
    EXPECT_EQ(records[0], expected);

    const auto lines = onDisk(t.data, QStringLiteral("jfmx"));
    ASSERT_EQ(lines.size(), 3u);
    Money sum;
    // Lines are expected in the order of the payment's bills, each carrying the receipt number
    // that ties it to its record.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].at("收据号"), QStringLiteral("2026000001"));
        EXPECT_EQ(lines[i].at("单据号"), t.rows[i].number);
        EXPECT_EQ(lines[i].at("交费名称"), t.rows[i].charge);
        EXPECT_EQ(lines[i].at("摘要"), t.rows[i].remark);
        sum += *Money::parse(lines[i].at("应交金额"));
    }
    // Lines keep the full amount of each bill: 0.20 + 12.35 + 80.00 = 92.55. The reduction stands
    // only in the record, so the lines add up to 应收金额 and not to the 92.00 paid.
    EXPECT_EQ(sum, Money::fromFen(9255));

    // The next payment takes the next number; cash without a received amount gives no change.
    test::CounterData& d = t.data;
    const auto other = openBills(d.db(), QStringLiteral("020201102"));
    Payment second = paymentOf(other);
    second.resident = QStringLiteral("020201102");
    // The bill is 9.00, so 10 received gives 1.00 change. The method is left at its default, which
    // the record must show as 现金.
    second.received = QStringLiteral("10");
    const auto again = pay(d, second);
    ASSERT_TRUE(std::holds_alternative<Paid>(again));
    EXPECT_EQ(std::get<Paid>(again).receipt, QStringLiteral("2026000002"));
    const auto both = onDisk(d, QStringLiteral("jfjl"));
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[1].at("收款方式"), QStringLiteral("现金"));
    EXPECT_EQ(both[1].at("收到金额"), QStringLiteral("10.00"));
    EXPECT_EQ(both[1].at("找零"), QStringLiteral("1.00"));
    // Nothing was taken off, so the reason stays empty instead of being filled with 抹零.
    EXPECT_EQ(both[1].at("减免原因"), QString());
}

// The amount rules, in box order. Due is always 92.55.
TEST(PaymentRecord, AmountRulesRefuseWithTheBoxToFix)
{
    // The limits are tested from both sides. A clerk may leave off 0.99 (91.56 paid) without a
    // reason but not 1.00 (91.55 paid), even with one. A super user may go further but must give a
    // reason, and may not exceed the sum either. The overlong reason has 31 Chinese characters, 62
    // bytes in GBK against a limit of 60. Change is counted for cash only: 100 - 92.00 = 8.00,
    // while the 1 typed for the card is ignored.
    const struct {
        const char* what;
        const char* paid;
        bool super;
        const char* reason;
        const char* method;
        const char* received;
        QString refusal; // empty: accepted
        PayBox box;
        const char* reduction;
        const char* change;
    } cases[] = {
        {"the sum itself", "92.55", false, "", "现金", "", {}, PayBox::None, "0.00", "0.00"},
        {"above the sum", "92.56", true, "", "现金", "", "实收金额不能大于应收金额!", PayBox::Amount, "", ""},
        {"below zero", "-1", true, "x", "现金", "", "实收金额不能小于0!", PayBox::Amount, "", ""},
        {"rounding off 0.99 by a clerk", "91.56", false, "", "现金", "", {}, PayBox::None, "0.99", "0.00"},
        {"a yuan off by a clerk", "91.55", false, "老住户", "现金", "",
         "应收 92.55 元,实收 91.55 元,减免 1.00 元:减免 1 元以上须由超级用户办理,权限不足,请与管理员联系!",
         PayBox::Amount, "", ""},
        {"a super user's reduction without reason", "50", true, "  ", "现金", "", "减免 42.55 元,请输入减免原因!",
         PayBox::Reason, "", ""},
        {"a reason GBK cannot store", "50", true, "困难户😀", "现金", "", "减免原因中有无法保存的字符“😀”,请修改!",
         PayBox::Reason, "", ""},
        {"a reason too long", "50", true, "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一", "现金", "",
         "减免原因太长,最多 30 个汉字或 60 个字母数字!", PayBox::Reason, "", ""},
        {"a super user's reduction with reason", "50", true, "困难户", "现金", "", {}, PayBox::None, "42.55", "0.00"},
        {"an unknown method", "92.55", false, "", "支票", "", "请选择收款方式(现金、微信、支付宝、银行卡、其它)!",
         PayBox::Method, "", ""},
        {"cash received below the amount paid", "92.00", false, "", "现金", "91.99", "收到金额不能小于实收金额!",
         PayBox::Received, "", ""},
        {"cash received not a number", "92.00", false, "", "现金", "一百", "收到金额“一百”不是有效的金额!",
         PayBox::Received, "", ""},
        {"cash with change", "92.00", false, "", "现金", "100", {}, PayBox::None, "0.55", "8.00"},
        {"a card receives exactly the amount paid",
         "92.55",
         false,
         "",
         "银行卡",
         "1",
         {},
         PayBox::None,
         "0.00",
         "0.00"},
    };
    // One set of bills serves all cases. That works because accepted cases go only through
    // checkPayment, which leaves the bills open, and refused ones must not write; paying an
    // accepted case here would spoil the cases after it.
    ThreeBills t;
    for (const auto& c : cases) {
        Payment p = paymentOf(t.rows, Money::parse(QString::fromLatin1(c.paid)), c.super ? kSuper : kClerk);
        p.reductionReason = QString::fromUtf8(c.reason);
        p.method = QString::fromUtf8(c.method);
        p.received = QString::fromUtf8(c.received);
        const auto checked = checkPayment(p);
        if (c.refusal.isEmpty()) {
            ASSERT_TRUE(std::holds_alternative<Amounts>(checked))
                << c.what << ": " << std::get<PayRefusal>(checked).message.toStdString();
            const Amounts& a = std::get<Amounts>(checked);
            EXPECT_EQ(a.reduction.toString(), QString::fromLatin1(c.reduction)) << c.what;
            EXPECT_EQ(a.change.toString(), QString::fromLatin1(c.change)) << c.what;
            // The change stands on both sides, so what is compared is due = paid + reduction, for
            // example 92.55 = 92.00 + 0.55.
            EXPECT_EQ(a.due + a.change, a.paid + a.reduction + a.change) << c.what;
        } else {
            ASSERT_TRUE(std::holds_alternative<PayRefusal>(checked)) << c.what;
            // Message and box are compared together, so the right text pointing at the wrong box
            // fails too.
            EXPECT_EQ(std::get<PayRefusal>(checked), (PayRefusal{c.refusal, c.box})) << c.what;
            // Refused: nothing is written.
            const QByteArray before = t.data.sfdBytes();
            // The same payment is sent through payBills, which must apply the rules itself and not
            // rely on the caller having run checkPayment.
            EXPECT_TRUE(std::holds_alternative<PayRefusal>(pay(t.data, p))) << c.what;
            EXPECT_EQ(t.data.sfdBytes(), before) << c.what;
            EXPECT_TRUE(onDisk(t.data, QStringLiteral("jfjl")).empty()) << c.what;
        }
    }
}

TEST(PaymentRecord, ConfirmationNamesExactAmountsOnlyWhenTypedOver)
{
    // With paid equal to due the question rounds to whole yuan, 4260.55 to 4261. Once they differ
    // it gives due, paid and reduction to the fen, since the rounded figure would hide the 0.55.
    EXPECT_EQ(paymentQuestion({Money::fromFen(426055), Money::fromFen(426055)}, 3),
              QStringLiteral("本次收费金额为4261元 ! 确定要对选定的3项交费吗?"));
    EXPECT_EQ(paymentQuestion({Money::fromFen(426055), Money::fromFen(426000), Money::fromFen(55)}, 3),
              QStringLiteral("应收 4260.55 元,实收 4260.00 元,减免 0.55 元。确定交费吗?"));
}

// Two bills share a number: paying the second pays exactly that row, never the first.
TEST(PaymentRecord, MarksExactlyTheListedRowsEvenWhenNumbersRepeat)
{
    test::CounterData data;
    const QString same = billNo("010101101", "0001", 100);
    data.putBills({{same, "010101101", "物业费", "80.00"},
                   {same, "010101101", "物业费", "90.00"},
                   {billNo("010101101", "0002", 100), "010101101", "水费", "10.00"}});
    std::vector<BillRow> rows = openBills(data.db(), QStringLiteral("010101101"));
    ASSERT_EQ(rows.size(), 3u);
    // Number and charge are the same in both rows, so the amount of 90.00 is what tells them
    // apart.
    const auto second =
        std::find_if(rows.begin(), rows.end(), [](const BillRow& r) { return r.due == Money::fromFen(9000); });
    const auto done = pay(data, paymentOf({*second}));
    ASSERT_TRUE(std::holds_alternative<Paid>(done));
    EXPECT_EQ(std::get<Paid>(done).paid.size(), 1u);
    EXPECT_TRUE(std::get<Paid>(done).refused.isEmpty());
    // Only the middle row is paid. Marking by number would have set the first flag as well, or
    // instead.
    EXPECT_EQ(data.paidOnDisk(), (std::vector<bool>{false, true, false}));
}

// A row paid meanwhile (the same list paid twice), changed or removed is passed over and named;
// when none is left, or a reduction was typed, nothing is written.
TEST(PaymentRecord, PassesOverRowsNoLongerAsListed)
{
    ThreeBills t;
    test::CounterData& data = t.data;
    const std::vector<BillRow> rows = t.rows; // 电费 0.20, 水费 12.35, 物业费 80.00
    // Pays 物业费 80.00. The rows list is kept as it was, so rows[2] is out of date from here on.
    ASSERT_TRUE(std::holds_alternative<Paid>(pay(data, paymentOf({rows[2]}))));

    // Taken after the first payment, so the comparisons below show that the refused attempts left
    // the bills byte for byte alone.
    const QByteArray before = data.sfdBytes();
    EXPECT_EQ(std::get<PayRefusal>(pay(data, paymentOf({rows[2]}))).message,
              QStringLiteral("没有单据被缴费,请重新查询!"));
    EXPECT_EQ(data.sfdBytes(), before);

    BillRow gone = rows[1];
    // The table has four rows, so record 99 does not exist and the copy stands for a removed bill.
    // It keeps the number of rows[1].
    gone.recno = 99;
    const auto reduced = pay(data, paymentOf({rows[0], rows[1], rows[2], gone}, Money::fromFen(9250)));
    ASSERT_TRUE(std::holds_alternative<PayRefusal>(reduced));
    EXPECT_EQ(std::get<PayRefusal>(reduced).box, PayBox::Amount);
    EXPECT_EQ(data.sfdBytes(), before);

    // No amount is passed, so the payment asks for the total of all four listed rows, although
    // only two of them can still be paid.
    const auto mixed = pay(data, paymentOf({rows[0], rows[1], rows[2], gone}));
    ASSERT_TRUE(std::holds_alternative<Paid>(mixed));
    const Paid& paid = std::get<Paid>(mixed);
    // Passed-over rows are named in list order. The number of the missing row is among them
    // although the real bill with that number is paid in this same call, because rows are judged
    // one by one and not by number.
    EXPECT_EQ(paid.refused, (QStringList{rows[2].number, gone.number}));
    // Due and paid are worked out again from the rows that remained: 0.20 + 12.35 = 12.55.
    EXPECT_EQ(paid.amounts.due, Money::fromFen(1255));
    EXPECT_EQ(paid.amounts.paid, Money::fromFen(1255));
    EXPECT_EQ(data.paidOnDisk(), (std::vector<bool>{true, true, true, false}));
    const auto records = onDisk(data, QStringLiteral("jfjl"));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].at("应收金额"), QStringLiteral("12.55"));
    // One line from the first payment and two from this one; passed-over rows get no line.
    EXPECT_EQ(onDisk(data, QStringLiteral("jfmx")).size(), 3u);
}

// A payment, its record and its receipt number are on disk with one forced sync.
TEST(PaymentRecord, OnePaymentIsOneForcedSync)
{
    ThreeBills t;
    ASSERT_TRUE(
        std::holds_alternative<Paid>(pay(t.data, paymentOf({t.rows[0]})))); // makes the journal and the number file
    // The count keeps running, so only the difference belongs to the second payment. That payment
    // has two bills, which must not cost a sync each.
    const std::uint64_t before = io::syncsDone();
    ASSERT_TRUE(std::holds_alternative<Paid>(pay(t.data, paymentOf({t.rows[1], t.rows[2]}))));
    EXPECT_EQ(io::syncsDone() - before, 1u);
}

// No receipt number is issued twice: not after the records were emptied, not after the data
// directory went back to an older state (a restored backup), not when the number file is lost.
TEST(PaymentRecord, NoReceiptNumberIsIssuedTwice)
{
    ThreeBills t;
    const QString year = t.data.office.dir().data(QStringLiteral("2026"));
    // The year's files as they were before any payment: bills open, no records. They are written
    // back below to play the restored backup.
    std::map<QString, QByteArray> older;
    for (const QString& f : QDir(year).entryList(QDir::Files))
        older[f] = t.data.office.dir().bytes(QStringLiteral("data/2026/") + f);
    const auto numberOf = [&](const std::variant<PayRefusal, Paid>& r) { return std::get<Paid>(r).receipt; };
    EXPECT_EQ(numberOf(pay(t.data, paymentOf({t.rows[0]}))), "2026000001");
    {
        // Empties records and lines together, so the next number cannot be found by looking at the
        // highest one in jfjl.
        UnitOfWork u(t.data.db());
        u.replaceRows(t.data.db().table(QStringLiteral("jfjl")), {});
        u.replaceRows(t.data.db().table(QStringLiteral("jfmx")), {});
        u.commit();
    }
    EXPECT_EQ(numberOf(pay(t.data, paymentOf({t.rows[1]}))), "2026000002");

    // Tables are closed before their files are overwritten, so the next access opens the restored
    // files instead of going on with what was held open.
    t.data.db().closeAll();
    for (const auto& [f, bytes] : older)
        t.data.office.dir().write(QStringLiteral("data/2026/") + f, bytes);
    // The restored bills are all open again, including the two already paid, so the list has to be
    // read anew.
    const auto rows = openBills(t.data.db(), QStringLiteral("010101101"));
    ASSERT_EQ(rows.size(), 3u);
    // The restored records know nothing of numbers 1 and 2, yet the count must go on at 3.
    EXPECT_EQ(numberOf(pay(t.data, paymentOf({rows[0]}))), "2026000003");

    t.data.db().closeAll();
    // With the number file gone, the records still hold 2026000003, and the next number has to lie
    // above it.
    QFile::remove(serials::filePath(t.data.db()));
    EXPECT_EQ(numberOf(pay(t.data, paymentOf({rows[1]}))), "2026000004");
}

// For every k, the k-th write of a payment of ten bills fails and the process dies: after a
// restart either all ten are paid with their record and lines, or nothing is.
TEST(PaymentRecord, TenBillsAndTheirRecordAreOnDiskTogetherOrNotAtAll)
{
    struct Ten {
        test::CounterData data;
        std::vector<BillRow> rows;
        Ten()
        {
            std::vector<Bill> bills;
            for (int i = 0; i < 10; ++i)
                bills.push_back({billNo("010101101", "0001", 100 + i), "010101101", "物业费", "10.50"});
            data.putBills(bills);
            rows = openBills(data.db(), QStringLiteral("010101101"));
        }
    };
    // Ten is the starting state, the first function the work that is interrupted, the second the
    // check made after the restart.
    test::failEachWriteInTurn<Ten>(
        [](Ten& t) {
            // Ten bills of 10.50 make 105.00, so 104.50 leaves a reduction of 0.50. The result is
            // not looked at; what counts is the state on disk.
            payBills(t.data.db(), paymentOf(t.rows, Money::fromFen(10450), kSuper), kAt, QStringLiteral("2026"));
        },
        [](Ten& t, bool) {
            // A second Database on the same directory plays the restarted program. recover() runs
            // before any table is read, so the counts below describe the state after recovery.
            Database again(t.data.office.dir().path());
            again.recover();
            again.setSearchPath({QStringLiteral("data"), QStringLiteral("data/2026")});
            const std::size_t open = openBills(again, QStringLiteral("010101101")).size();
            const std::uint32_t records = again.table(QStringLiteral("jfjl")).rowCount();
            const std::uint32_t lines = again.table(QStringLiteral("jfmx")).rowCount();
            // Ten open bills mean that the payment did not happen. Any other count must be zero,
            // so a partly paid set such as 4 open fails.
            if (open == 10) {
                EXPECT_EQ(records, 0u);
                EXPECT_EQ(lines, 0u);
            } else {
                EXPECT_EQ(open, 0u);
                EXPECT_EQ(records, 1u);
                EXPECT_EQ(lines, 10u);
                EXPECT_EQ(test::CounterData::fileBytes(serials::filePath(again)).left(10), QByteArray("2026000001"));
            }
            // A payment that left nothing behind has not used up its number, so 2026000001 is
            // still the next one; after a completed payment it is 2026000002.
            EXPECT_EQ(serials::next(again, serials::Kind::Receipt, QStringLiteral("2026")),
                      open == 10 ? QStringLiteral("2026000001") : QStringLiteral("2026000002"));
        });
}

namespace {

// Three days after the payment date, so a record that mixed up 交费日期 and 作废日期 would show it.
const QDate kVoidDay(2026, 3, 12);

std::variant<VoidRefusal, Voided> voidAs(test::CounterData& data, const Operator& op, const QString& receipt,
                                         const QString& reason = QStringLiteral("收错住户"))
{
    return voidReceipt(data.db(), {op, receipt, reason}, kVoidDay, QStringLiteral("2026"));
}

// ThreeBills with two receipts: 2026000001 for 物业费 and 水费, 2026000002 for 电费.
struct TwoReceipts : ThreeBills {
    TwoReceipts()
    {
        // openBills is by charge name: 电费, 水费, 物业费.
        std::get<Paid>(pay(data, paymentOf({rows[2], rows[1]}, Money::fromFen(9200), kSuper)));
        std::get<Paid>(pay(data, paymentOf({rows[0]})));
    }
};

} // namespace

TEST(VoidReceipt, ReopensExactlyTheReceiptsBillsAndMarksTheRecord)
{
    TwoReceipts t;
    const std::uint64_t before = io::syncsDone();
    // The blanks around the number must be trimmed before the receipt is looked up.
    const auto done = voidAs(t.data, kSuper, QStringLiteral(" 2026000001 "));
    ASSERT_TRUE(std::holds_alternative<Voided>(done)) << std::get<VoidRefusal>(done).message.toStdString();
    // Reopened bills and the changed record go to disk in one sync, as one unit of work.
    EXPECT_EQ(io::syncsDone() - before, 1u);
    const Voided& v = std::get<Voided>(done);
    // Bills are named in the order in which they were paid, 物业费 before 水费, not in the order of
    // openBills.
    EXPECT_EQ(v.reopened, (QStringList{t.rows[2].number, t.rows[1].number}));
    EXPECT_EQ(v.paid, Money::fromFen(9200));
    // In disk order 物业费 and 水费 are open again. 电费 stays paid because it belongs to the second
    // receipt, and the last bill was never paid.
    EXPECT_EQ(t.data.paidOnDisk(), (std::vector<bool>{false, false, true, false}));
    const auto records = onDisk(t.data, QStringLiteral("jfjl"));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].at("状态"), QStringLiteral("作废"));
    EXPECT_EQ(records[0].at("作废日期"), QStringLiteral("2026-03-12"));
    EXPECT_EQ(records[0].at("作废人"), QStringLiteral("王管理"));
    EXPECT_EQ(records[0].at("作废原因"), QStringLiteral("收错住户"));
    // Everything else of the record stays as it was handed over.
    EXPECT_EQ(records[0].at("实收金额"), QStringLiteral("92.00"));
    EXPECT_EQ(records[0].at("交费日期"), QStringLiteral("2026-03-09"));
    EXPECT_EQ(records[1].at("状态"), QStringLiteral("正常"));
    // Voiding removes no lines: the two of the voided receipt stay beside the one of the other.
    EXPECT_EQ(onDisk(t.data, QStringLiteral("jfmx")).size(), 3u);
    EXPECT_EQ(voidQuestion(v), QStringLiteral("确定要作废收据 2026000001 吗?\n住户:010101101 张三\n实收金额:92.00 元\n"
                                              "作废后该收据的 2 张单据将重新成为未交。"));

    // The bills are owed again: listed open, and payable under a new number.
    const auto open = openBills(t.data.db(), QStringLiteral("010101101"));
    ASSERT_EQ(open.size(), 2u);
    // Voiding does not free a number. The bills of 2026000001 are paid again under 2026000003, not
    // under their old number.
    EXPECT_EQ(std::get<Paid>(pay(t.data, paymentOf(open))).receipt, QStringLiteral("2026000003"));
    // The reopened bills paid again: their first receipt still cannot be voided a second time.
    EXPECT_EQ(std::get<VoidRefusal>(voidAs(t.data, kSuper, QStringLiteral("2026000001"))).message,
              QStringLiteral("收据 2026000001 已经作废,不能重复作废!"));
}

TEST(VoidReceipt, RefusalsWriteNothing)
{
    // Each case spoils one thing and leaves the others valid, so the expected message can come
    // from that rule alone. An ordinary user is refused without a box, since no input would help.
    // For the unstorable reason only the combining accent U+0301 is named, not the character
    // before it.
    const struct {
        const char* what;
        Operator op;
        QString receipt;
        QString reason;
        VoidRefusal refusal;
    } cases[] = {
        {"an ordinary user", kClerk, "2026000001", "收错", {"权限不足,请与管理员联系!", VoidBox::None}},
        {"no number", kSuper, "  ", "收错", {"请输入要作废的收据号!", VoidBox::Receipt}},
        {"an earlier year",
         kSuper,
         "2025000001",
         "收错",
         {"收据 2025000001 是 2025 年的收据,其单据已在该年度结清,不能作废!", VoidBox::Receipt}},
        {"a number that does not exist", kSuper, "2026000099", "收错", {"收据号 2026000099 不存在!", VoidBox::Receipt}},
        {"not a number", kSuper, "收据一", "收错", {"收据号 收据一 不存在!", VoidBox::Receipt}},
        {"already voided", kSuper, "2026000002", "收错", {"收据 2026000002 已经作废,不能重复作废!", VoidBox::Receipt}},
        {"no reason", kSuper, "2026000001", " ", {"请输入作废原因!", VoidBox::Reason}},
        {"a reason GBK cannot store",
         kSuper,
         "2026000001",
         "错\u0301",
         {"作废原因中有无法保存的字符“\u0301”,请修改!", VoidBox::Reason}},
    };
    TwoReceipts t;
    // Prepares the case "already voided". The snapshots are taken after it, so this permitted
    // change does not count as a difference.
    ASSERT_TRUE(std::holds_alternative<Voided>(voidAs(t.data, kSuper, QStringLiteral("2026000002"))));
    const QByteArray bills = t.data.sfdBytes();
    const auto records = onDisk(t.data, QStringLiteral("jfjl"));
    // 2026000001 must still be unvoided when the cases about the reason are reached, which holds
    // only while each earlier refusal leaves it alone.
    for (const auto& c : cases) {
        const auto done = voidAs(t.data, c.op, c.receipt, c.reason);
        ASSERT_TRUE(std::holds_alternative<VoidRefusal>(done)) << c.what;
        EXPECT_EQ(std::get<VoidRefusal>(done), c.refusal) << c.what;
        EXPECT_EQ(t.data.sfdBytes(), bills) << c.what;
        EXPECT_EQ(onDisk(t.data, QStringLiteral("jfjl")), records) << c.what;
    }
}

// A bill of the receipt no longer paid in this year's bills (reopened some other way): the void
// is refused rather than leave the record and the bills disagreeing.
TEST(VoidReceipt, RefusedWhenABillOfTheReceiptIsNoLongerPaid)
{
    TwoReceipts t;
    {
        Table& sfd = t.data.db().table(QStringLiteral("sfd"));
        UnitOfWork u(t.data.db());
        // Sets the 水费 bill back to unpaid directly in sfd, leaving record and lines of its receipt
        // as they were.
        u.set(sfd, t.rows[1].recno, sfd.field(u"处理情况"), false);
        u.commit();
    }
    const auto done = voidAs(t.data, kSuper, QStringLiteral("2026000001"));
    ASSERT_TRUE(std::holds_alternative<VoidRefusal>(done));
    EXPECT_EQ(std::get<VoidRefusal>(done).box, VoidBox::Receipt);
    // 物业费, the other bill of the receipt, is still paid: one bill that does not fit stops the
    // whole void instead of reopening the rest.
    EXPECT_EQ(t.data.paidOnDisk(), (std::vector<bool>{true, false, true, false}));
}

TEST(VoidReceipt, IsOnDiskWholeOrNotAtAll)
{
    test::failEachWriteInTurn<TwoReceipts>(
        [](TwoReceipts& t) { voidAs(t.data, kSuper, QStringLiteral("2026000001")); },
        [](TwoReceipts& t, bool) {
            Database again(t.data.office.dir().path());
            again.recover();
            again.setSearchPath({QStringLiteral("data"), QStringLiteral("data/2026")});
            // All three bills of the resident are paid at the start, so the count is 0 before the
            // void and 2 after it.
            const std::size_t open = openBills(again, QStringLiteral("010101101")).size();
            const Table& records = again.table(QStringLiteral("jfjl"));
            // Row 0 is the record of 2026000001, the first payment made by TwoReceipts.
            const QString state = records.at(0).text(records.field(u"状态"));
            // Only two pairs are accepted: 2 open with 作废, or 0 open with 正常. One reopened bill,
            // or a record and bills that disagree, fails.
            if (open == 2)
                EXPECT_EQ(state, QStringLiteral("作废"));
            else
                EXPECT_TRUE(open == 0 && state == QStringLiteral("正常")) << open << " " << state.toStdString();
        });
}
