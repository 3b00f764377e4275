#pragma once
#include "chargerules.h"
#include "months.h"

#include "session/refusal.h"
#include "store/decimal.h"
#include "store/money.h"

#include <QDate>
#include <QString>
#include <optional>
#include <variant>

namespace tv {
class Database;
}

namespace tv::fixedcharge {

// What the detail screen shows of one resident's fixed item when it opens.
struct DetailItem {
    QString number, name, kind, formula;
    Money price;
};
struct DetailResident {
    QString name, address; // address: 小区号 + "小区" + 栋号 + "栋" + 单元 + "单元" + 房号 + "号房"
    Decimal area;
};
struct DetailOpening {
    std::optional<DetailItem> item;         // none: "数据错误!没有找到该住户的数据!"
    std::optional<DetailResident> resident; // likewise
    Months open;                            // the months whose cell reads exactly "未交"
};
DetailOpening openDetail(Database& db, const QString& resident, const QString& item);
inline const QString kDetailMissing = QStringLiteral("数据错误!没有找到该住户的数据!");
inline const QString kDetailTitle = QStringLiteral("系统提示");

// The boxes "对所选月份交费" reads.
struct CollectionForm {
    Months ticked;
    QString remark;
    Money amount;
};
enum class CollectionBox { None, Remark, Amount };
using CollectionRefusal = Refusal<CollectionBox>;
// The checks before the confirmation, in screen order.
std::optional<CollectionRefusal> checkCollection(const CollectionForm& form);
// "确认要对" + name + "收取" + whole yuan + "元的" + charge + "吗?"
QString collectionQuestion(const QString& name, Money amount, const QString& charge);
inline const QString kCollectionQuestionTitle = QStringLiteral("交费确认");

struct Collection {
    QString resident; // the screen's own copy of the resident number
    QString item;
    QString charge; // 收费名称
    Money price;    // 金额单价
    Money amount;
    QString remark;
    Months months;
};
// Writes the bill of the first resident of zhzl at the resident number's address and marks the
// ticked months "已交" in its month row, as one unit of work. Refused, with nothing written, when
// zhzl is empty, nobody lives there, the month row is missing, a ticked month is no longer
// "未交" or no bill number is free. A failed write throws StoreError with nothing written.
struct Collected {
    QString message; // shown before quick payment opens
};
std::variant<CollectionRefusal, Collected> collect(Database& db, const Collection& c, const QDate& today);

} // namespace tv::fixedcharge
