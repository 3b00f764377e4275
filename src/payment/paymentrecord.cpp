/*
 * Writes payments and voids them again, checking each request in full before the first change.
 * payBills() runs checkPayment(), sorts out bills that have changed, and then marks the bills paid
 * and adds one jfjl row, its jfmx rows and the receipt number in one unit of work. Voiding goes
 * the other way: planVoid() finds the jfjl row and the bills from the stored lines, checkVoid()
 * returns the result for a question to the user, and voidReceipt() plans afresh and writes.
 * Refusals come back as values that name the box concerned.
 */
#include "paymentrecord.h"

#include "session/loginstate.h"
#include "store/queries.h"
#include "store/schema.h"
#include "store/serials.h"
#include "store/textcodec.h"
#include "store/unitofwork.h"

#include <algorithm>

namespace tv::payrecord {

namespace {

const QString kRecords = QStringLiteral("jfjl");
const QString kLines = QStringLiteral("jfmx");

// Why `text` cannot go into a field of `width` bytes, or nothing.
std::optional<QString> unstorable(const QString& text, int width, const QString& label)
{
    // Encoding is tested before length, so the length is measured on text that can be stored. The
    // width counts bytes, and a Chinese character takes two: a field of 40 bytes holds 20 of them
    // or 40 letters.
    if (!gbk::encode(text))
        return QStringLiteral("%1中有无法保存的字符“%2”,请修改!").arg(label, gbk::firstUnstorable(text));
    if (gbk::byteLength(text) > width)
        return QStringLiteral("%1太长,最多 %2 个汉字或 %3 个字母数字!").arg(label).arg(width / 2).arg(width);
    return std::nullopt;
}

} // namespace

// checkPayment() accepts exactly these texts, and the chosen one is stored in the record as it
// stands. Cash is the one method treated differently, by comparison with kCash.
const QStringList& methods()
{
    static const QStringList m{kCash, QStringLiteral("微信"), QStringLiteral("支付宝"), QStringLiteral("银行卡"),
                               QStringLiteral("其它")};
    return m;
}

Operator operatorOf(const LoginState& login) { return {login.glybh, login.gly, login.yhlx == kSuperUser}; }

// Works on the request alone, without the database, so it can be called before anything is paid.
// The first failing check decides the message and the box.
std::variant<PayRefusal, Amounts> checkPayment(const Payment& p)
{
    Amounts a;
    a.due = tickedTotal(p.bills);
    a.paid = p.paid;
    if (p.bills.empty())
        return PayRefusal{QStringLiteral("交费不能为0元,请选择要交费的项目!"), PayBox::None};
    if (a.paid > a.due)
        return PayRefusal{QStringLiteral("实收金额不能大于应收金额!"), PayBox::Amount};
    if (a.paid < Money())
        return PayRefusal{QStringLiteral("实收金额不能小于0!"), PayBox::Amount};
    // Cannot be negative, since a payment above the amount due was refused above.
    a.reduction = a.due - a.paid;
    const QString reason = p.reductionReason.trimmed();
    // Below the limit, which the message gives as 1 yuan, an operator needs neither rights nor a
    // reason: 100.60 due and 100 paid passes. With 98 paid the reduction is 2.60, which takes a
    // super user and a reason.
    if (a.reduction >= kRoundingLimit) {
        if (!p.op.super)
            return PayRefusal{
                QStringLiteral(
                    "应收 %1 元,实收 %2 元,减免 %3 元:减免 1 元以上须由超级用户办理,权限不足,请与管理员联系!")
                    .arg(a.due.toString(), a.paid.toString(), a.reduction.toString()),
                PayBox::Amount};
        if (reason.isEmpty())
            return PayRefusal{QStringLiteral("减免 %1 元,请输入减免原因!").arg(a.reduction.toString()), PayBox::Reason};
    }
    // A reason typed for a small reduction is stored too, so it must fit. Without a reduction
    // payBills() drops it, and it is not checked.
    if (a.reduction > Money())
        if (const auto why = unstorable(reason, schema::width::reason, QStringLiteral("减免原因")))
            return PayRefusal{*why, PayBox::Reason};
    if (!methods().contains(p.method))
        return PayRefusal{QStringLiteral("请选择收款方式(%1)!").arg(methods().join(QStringLiteral("、"))),
                          PayBox::Method};
    if (const auto why = unstorable(p.reference.trimmed(), schema::width::reference, QStringLiteral("交易单号")))
        return PayRefusal{*why, PayBox::Reference};
    if (const auto why = unstorable(p.paperReceipt.trimmed(), schema::width::paperReceipt, QStringLiteral("票据号")))
        return PayRefusal{*why, PayBox::PaperReceipt};
    // Unless cash is paid and an amount typed, the money received equals the payment and the
    // change is zero. With 87.50 to pay and 100 typed, the change is 12.50.
    a.received = a.paid;
    if (p.method == kCash && !p.received.trimmed().isEmpty()) {
        const std::optional<Money> received = Money::parse(p.received.trimmed());
        if (!received)
            return PayRefusal{QStringLiteral("收到金额“%1”不是有效的金额!").arg(p.received.trimmed()),
                              PayBox::Received};
        if (*received < a.paid)
            return PayRefusal{QStringLiteral("收到金额不能小于实收金额!"), PayBox::Received};
        // The limit in fen is 99,999,999.99 yuan.
        if (*received > Money::fromFen(9999999999))
            return PayRefusal{QStringLiteral("收到金额太大!"), PayBox::Received};
        a.received = *received;
    }
    a.change = a.received - a.paid;
    return a;
}

QString paymentQuestion(const Amounts& a, std::size_t bills)
{
    if (a.reduction == Money())
        return QStringLiteral("本次收费金额为%1元 ! 确定要对选定的%2项交费吗?").arg(a.paid.roundedYuan()).arg(bills);
    return QStringLiteral("应收 %1 元,实收 %2 元,减免 %3 元。确定交费吗?")
        .arg(a.due.toString(), a.paid.toString(), a.reduction.toString());
}

// Pays the bills and records the receipt. Refusals are returned before the unit of work begins, so
// a refused payment has written nothing.
std::variant<PayRefusal, Paid> payBills(Database& db, const Payment& p, const QDateTime& now, const QString& year1)
{
    auto checked = checkPayment(p);
    if (const auto* refusal = std::get_if<PayRefusal>(&checked))
        return *refusal;
    Amounts a = std::get<Amounts>(checked);

    // The bills were listed earlier and may have changed since; payable() separates those that can
    // still be paid from the refused ones.
    PayResult which = payable(db, p.bills);
    if (which.paid.empty())
        return PayRefusal{QStringLiteral("没有单据被缴费,请重新查询!")};
    if (!which.refused.isEmpty()) {
        // The reduction was agreed for the whole selection, so it cannot be carried over to a part
        // of it.
        if (a.reduction != Money())
            return PayRefusal{QStringLiteral("以下单据已有变化,本次减免不能办理,请重新查询后再交费:\n") +
                                  which.refused.join(QLatin1Char('\n')),
                              PayBox::Amount};
        // Only the bills still as listed are paid: the record is theirs.
        a.due = a.paid = tickedTotal(which.paid);
        // With bills of 60 and 40, 100 received in cash and the second refused, due and paid
        // become 60 and the change 40.
        a.change = a.received - a.paid;
    }

    Table& sfd = db.table(QStringLiteral("sfd"));
    Table& records = db.table(kRecords);
    Table& lines = db.table(kLines);
    // The number is taken here but issued in the unit below, along with the records that carry it.
    const QString receipt = serials::next(db, serials::Kind::Receipt, year1);
    // Decides whether the reference number is stored: a cash record keeps that field empty.
    const bool cash = p.method == kCash;
    QString reason = p.reductionReason.trimmed();
    // The stored reason follows the amount: none without a reduction, and kRoundingReason for one
    // below the limit that was given no reason.
    if (a.reduction == Money())
        reason.clear();
    else if (reason.isEmpty())
        reason = kRoundingReason;

    // Bills, receipt, lines and number go through one unit with a single commit, so a bill is not
    // marked paid without the receipt that shows it.
    UnitOfWork unit(db);
    std::vector<std::uint32_t> recnos;
    for (const BillRow& b : which.paid)
        recnos.push_back(b.recno);
    queries::markPaid(unit, sfd, recnos);
    unit.append(records, records.rowWith({
                             {u"收据号", receipt},
                             {u"交费日期", now.date()},
                             {u"交费时间", now.time().toString(QStringLiteral("hh:mm:ss"))},
                             {u"管理员编号", p.op.number.trimmed()},
                             {u"管理员", p.op.name.trimmed()},
                             {u"小区号", p.community.trimmed()},
                             {u"住户编号", p.resident.trimmed()},
                             {u"姓名", p.name.trimmed()},
                             {u"应收金额", money(a.due)},
                             {u"实收金额", money(a.paid)},
                             {u"减免金额", money(a.reduction)},
                             {u"减免原因", reason},
                             {u"收款方式", p.method},
                             {u"交易单号", cash ? QString() : p.reference.trimmed()},
                             {u"票据号", p.paperReceipt.trimmed()},
                             {u"收到金额", money(a.received)},
                             {u"找零", money(a.change)},
                             {u"状态", kNormal},
                         }));
    // Number and amount of each bill are copied because planVoid() later finds the bill by these
    // two; the history reads its lines from the same rows.
    for (const BillRow& b : which.paid)
        unit.append(lines, lines.rowWith({{u"收据号", receipt},
                                          {u"单据号", b.number},
                                          {u"交费名称", b.charge},
                                          {u"摘要", b.remark},
                                          {u"应交金额", money(b.due)}}));
    serials::issue(unit, db, serials::Kind::Receipt, receipt);
    unit.commit();
    return Paid{receipt, std::move(which.paid), std::move(which.refused), a};
}

namespace {

// What a void would change, by row number. voidReceipt() uses a plan it has just made, not one
// from an earlier check.
struct VoidPlan {
    Voided receipt;
    std::uint32_t record = 0;         // jfjl row
    std::vector<std::uint32_t> bills; // sfd rows to open again
};

// Changes nothing. The checks run from the operator to the receipt, its bills and last the reason;
// the history screen depends on this order to know when just the reason is missing.
std::variant<VoidRefusal, VoidPlan> planVoid(Database& db, const VoidRequest& v, const QString& year1)
{
    if (!v.op.super)
        return VoidRefusal{QStringLiteral("权限不足,请与管理员联系!")};
    const QString number = v.receipt.trimmed();
    if (number.isEmpty())
        return VoidRefusal{QStringLiteral("请输入要作废的收据号!"), VoidBox::Receipt};
    // A number of the wrong length or with other characters is not looked up and ends in the
    // message that it does not exist.
    bool digits = number.size() == schema::width::serial;
    for (QChar c : number)
        digits = digits && c.isDigit();
    // The first four digits of a receipt number are its year. Strings of four digits compare like
    // numbers, so "2023" comes before "2024".
    if (digits && number.left(4) < year1)
        return VoidRefusal{
            QStringLiteral("收据 %1 是 %2 年的收据,其单据已在该年度结清,不能作废!").arg(number, number.left(4)),
            VoidBox::Receipt};
    const Table& records = db.table(kRecords);
    const std::optional<std::uint32_t> row = digits ? records.index({u"收据号"}).first({number}) : std::nullopt;
    if (!row)
        return VoidRefusal{QStringLiteral("收据号 %1 不存在!").arg(number), VoidBox::Receipt};
    const RecordView r = records.at(*row);
    if (r.text(records.field(u"状态")) == kVoided)
        return VoidRefusal{QStringLiteral("收据 %1 已经作废,不能重复作废!").arg(number), VoidBox::Receipt};

    VoidPlan plan;
    plan.record = *row;
    plan.receipt = {number,
                    r.text(records.field(u"住户编号")),
                    r.text(records.field(u"姓名")),
                    r.money(records.field(u"实收金额")),
                    {}};
    // Each line names its bill by number and amount; of bills sharing a number, each line takes
    // its own paid one.
    const Table& lines = db.table(kLines);
    const Table& sfd = db.table(QStringLiteral("sfd"));
    const int lineBill = lines.field(u"单据号"), lineDue = lines.field(u"应交金额");
    const int settled = sfd.field(u"处理情况"), due = sfd.field(u"应交金额");
    for (std::uint32_t line : lines.index({u"收据号"}).find({number})) {
        const QString bill = lines.at(line).text(lineBill);
        std::optional<std::uint32_t> found;
        for (std::uint32_t recno : sfd.index({u"单据号"}).find({bill})) {
            const RecordView b = sfd.at(recno);
            // The bill must be marked paid, have the amount of the line and not be taken by an
            // earlier line. With two paid bills of 50 under one number, the first line takes the
            // first row and the second line the other.
            if (b.logical(settled) && b.money(due) == lines.at(line).money(lineDue) &&
                std::find(plan.bills.begin(), plan.bills.end(), recno) == plan.bills.end()) {
                found = recno;
                break;
            }
        }
        // One bill that cannot be found refuses the whole void, so a receipt is not voided with
        // part of its bills still marked paid.
        if (!found)
            return VoidRefusal{
                QStringLiteral("收据 %1 的单据 %2 在本年度的收费单据中找不到已交的记录,不能作废!").arg(number, bill),
                VoidBox::Receipt};
        plan.bills.push_back(*found);
        // Added once for each line, so the size of this list is the number of bills that
        // voidQuestion() names.
        plan.receipt.reopened << bill;
    }
    const QString reason = v.reason.trimmed();
    if (reason.isEmpty())
        return VoidRefusal{QStringLiteral("请输入作废原因!"), VoidBox::Reason};
    if (const auto why = unstorable(reason, schema::width::reason, QStringLiteral("作废原因")))
        return VoidRefusal{*why, VoidBox::Reason};
    return plan;
}

} // namespace

// A trial run of voidReceipt(): the same plan and the same refusals, with nothing written.
std::variant<VoidRefusal, Voided> checkVoid(Database& db, const VoidRequest& v, const QString& year1)
{
    auto plan = planVoid(db, v, year1);
    if (const auto* refusal = std::get_if<VoidRefusal>(&plan))
        return *refusal;
    return std::get<VoidPlan>(plan).receipt;
}

QString voidQuestion(const Voided& r)
{
    return QStringLiteral("确定要作废收据 %1 吗?\n住户:%2 %3\n实收金额:%4 元\n作废后该收据的 %5 张单据将重新成为未交。")
        .arg(r.receipt, r.resident, r.name, r.paid.toString())
        .arg(r.reopened.size());
}

// Takes no result from checkVoid() but plans again, so row numbers and states are those of this
// moment.
std::variant<VoidRefusal, Voided> voidReceipt(Database& db, const VoidRequest& v, const QDate& today,
                                              const QString& year1)
{
    auto planned = planVoid(db, v, year1);
    if (const auto* refusal = std::get_if<VoidRefusal>(&planned))
        return *refusal;
    const VoidPlan& plan = std::get<VoidPlan>(planned);
    Table& records = db.table(kRecords);
    Table& sfd = db.table(QStringLiteral("sfd"));
    UnitOfWork unit(db);
    // The receipt row gets its new state and the three details of the void; its amounts and its
    // lines in jfmx stay as recorded.
    unit.set(records, plan.record, records.field(u"状态"), kVoided);
    unit.set(records, plan.record, records.field(u"作废日期"), today);
    unit.set(records, plan.record, records.field(u"作废人"), v.op.name.trimmed());
    unit.set(records, plan.record, records.field(u"作废原因"), v.reason.trimmed());
    const int settled = sfd.field(u"处理情况");
    // Clearing this mark makes the bills unpaid again, in the same commit as the receipt's new
    // state.
    for (std::uint32_t recno : plan.bills)
        unit.set(sfd, recno, settled, false);
    unit.commit();
    return plan.receipt;
}

} // namespace tv::payrecord
