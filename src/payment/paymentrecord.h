#pragma once
#include "bills.h"

#include "session/refusal.h"
#include "store/money.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>
#include <vector>

namespace tv {
class Database;
struct LoginState;

// Every payment is a record: one jfjl row (收据号, when, who, for whom, the amounts and how
// they were paid) and one jfmx row per bill, written in the unit of work that marks the bills
// paid. Nothing is ever deleted; a wrong receipt is voided: its record says so and its bills
// are open again.
namespace payrecord {

inline const QString kCash = QStringLiteral("现金");
// The payment methods in the order the screens offer them; 现金 first (the default).
const QStringList& methods();
inline const QString kNormal = QStringLiteral("正常");
inline const QString kVoided = QStringLiteral("作废");
inline const QString kSuperUser = QStringLiteral("超级用户");
// A reduction below one yuan is a rounding-off (抹零) that every operator may give.
inline constexpr Money kRoundingLimit = Money::fromFen(100);
inline const QString kRoundingReason = QStringLiteral("抹零");

// The operator taking (or voiding) a payment, from the login state.
struct Operator {
    QString number; // 管理员编号
    QString name;   // 管理员
    bool super = false;
};
Operator operatorOf(const LoginState& login);

struct Payment {
    Operator op = {};
    QString community = {};          // 小区号
    QString resident = {};           // 住户编号
    QString name = {};               // 姓名
    std::vector<BillRow> bills = {}; // the ticked bills
    Money paid = {};                 // 实收金额: the subtotal box, typed over or not
    QString reductionReason = {};    // 减免原因
    QString method = kCash;          // 收款方式
    QString reference = {};          // 交易单号 (non-cash methods)
    QString paperReceipt = {};       // 票据号
    QString received = {};           // 收到金额 as typed; empty: exactly the amount paid
};

// The boxes a refusal puts the focus on.
enum class PayBox { None, Amount, Reason, Method, Reference, PaperReceipt, Received };
using PayRefusal = Refusal<PayBox>;

// What the amounts of a payment come to.
struct Amounts {
    Money due = {};       // 应收金额: the sum of the bills
    Money paid = {};      // 实收金额
    Money reduction = {}; // 减免金额 = due − paid
    Money received = {};  // 收到金额
    Money change = {};    // 找零 = received − paid
};

// The amount rules, in the order of the boxes: an amount above the sum is refused; below it by
// less than one yuan is a rounding-off any operator may give; a larger reduction is a super
// user's and needs a reason that can be stored; the method must be one of methods(); for cash
// a received amount below the amount paid is refused (other methods receive exactly the amount
// paid). References and reasons must be storable and fit their fields.
std::variant<PayRefusal, Amounts> checkPayment(const Payment& p);

// The confirmation before a payment: the Part's own text when nothing was typed over the sum,
// else both exact amounts and the difference.
QString paymentQuestion(const Amounts& a, std::size_t bills);

struct Paid {
    QString receipt;           // 收据号
    std::vector<BillRow> paid; // the bills marked paid (and listed in jfmx)
    QStringList refused;       // bills no longer as listed, passed over
    Amounts amounts;           // as recorded
};

// Checks the payment (checkPayment), then in one unit of work marks the bills paid that are
// still as listed, appends the jfjl row and one jfmx row per bill, and notes the receipt
// number as issued: all on disk together, with one forced sync, or none of it (StoreError).
// Bills no longer as listed are passed over when nothing was typed over the sum; with a
// reduction the whole payment is refused then (the reduction was agreed on the sum shown).
// No bill left to pay: refused, nothing written. `year1` is the run's working year.
std::variant<PayRefusal, Paid> payBills(Database& db, const Payment& p, const QDateTime& now, const QString& year1);

struct VoidRequest {
    Operator op;
    QString receipt; // 收据号
    QString reason;  // 作废原因
};
enum class VoidBox { None, Receipt, Reason };
using VoidRefusal = Refusal<VoidBox>;
struct Voided {
    QString receipt;
    QString resident, name;
    Money paid;           // 实收金额 of the receipt
    QStringList reopened; // 单据号 of the bills open again
};

// The checks before a void, in this order: a super user's action ("权限不足,请与管理员联系!"),
// a receipt number given, not one of an earlier year (its bills were settled in that year's
// tables), one that exists in this year's jfjl, not voided already, every bill of it still paid
// in sfd; then a reason that can be stored. Gives the receipt as it stands.
std::variant<VoidRefusal, Voided> checkVoid(Database& db, const VoidRequest& v, const QString& year1);
// The confirmation naming the receipt, the resident and the amount.
QString voidQuestion(const Voided& receipt);
// Checks (checkVoid), then in one unit of work marks the record "作废" with 作废日期 `today`,
// 作废人 and 作废原因, and opens every bill of it again (处理情况 false): all on disk with one
// forced sync, or nothing (StoreError).
std::variant<VoidRefusal, Voided> voidReceipt(Database& db, const VoidRequest& v, const QDate& today,
                                              const QString& year1);

} // namespace payrecord
} // namespace tv
