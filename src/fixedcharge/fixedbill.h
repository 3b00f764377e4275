#pragma once
#include "store/money.h"
#include "store/table.h"

#include <QDate>
#include <QSet>
#include <QString>

namespace tv {
class Database;
}

namespace tv::fixedcharge {

// The bill numbers of one unit of work for one item and day: besides the numbers in sfd (and
// new), a number handed out earlier in the same unit counts as taken.
class BillNumbers {
public:
    BillNumbers(Database& db, const QDate& today, const QString& item);
    // Throws StoreError naming the resident when none of the counters 100..999 is free, or when
    // the resident number is not nine characters.
    QString next(const QString& resident, const QString& name);

private:
    Database& db_;
    QString stamp_, item_;
    QSet<QString> given_;
};

// A fixed-charge bill as sfd holds it: open, ticked for payment, 数量 and 分摊系数 0.
struct FixedBill {
    QString number, resident, name, charge, remark;
    Money price, amount;
    QDate today;
};
Row billRow(const Table& sfd, const FixedBill& b);

} // namespace tv::fixedcharge
