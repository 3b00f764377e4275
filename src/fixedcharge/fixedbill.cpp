/*
 * Numbers a fixed-charge bill and lays it out as a row of sfd. One BillNumbers has to serve all
 * bills of a unit of work, because given_ is what keeps two of them from getting the same number.
 */
#include "fixedbill.h"

#include "store/database.h"
#include "store/dates.h"
#include "store/queries.h"
#include "store/storeerror.h"

#include <stdexcept>

namespace tv::fixedcharge {

BillNumbers::BillNumbers(Database& db, const QDate& today, const QString& item)
    : db_(db), stamp_(dateStamp(today)), item_(item.trimmed())
{
}

QString BillNumbers::next(const QString& resident, const QString& name)
{
    constexpr int kFirst = 100, kCounters = 900;
    const auto refuse = [&](const QString& why) {
        return StoreError(
            QStringLiteral("住户 %1 %2 %3,本次没有生成任何收费单据。").arg(resident.trimmed(), name.trimmed(), why));
    };
    try {
        int start = kFirst;
        for (int step = 0; step < kCounters; ++step) {
            const QString number = queries::nextBillNumber(db_, resident, stamp_, item_, start);
            if (!given_.contains(number)) {
                given_.insert(number);
                return number;
            }
            // Go on behind the counter already handed out: after a number ending in 104 the search
            // resumes at 105.
            start = number.right(3).toInt() + 1;
        }
    } catch (const StoreError&) {
    } catch (const std::invalid_argument&) {
        throw refuse(QStringLiteral("的住户编号不是9位"));
    }
    // The empty StoreError handler above also leads here, so a search that fails that way gives
    // the same refusal as 900 used counters.
    throw refuse(QStringLiteral("今天该项目的单据号(100-999)已全部用完"));
}

Row billRow(const Table& sfd, const FixedBill& b)
{
    // Columns not set below keep their blank values. Fields are found by name, so the column order
    // of sfd does not matter.
    Row r = sfd.blankRow();
    const auto set = [&](const char16_t* f, Value v) { r[std::size_t(sfd.field(f))] = std::move(v); };
    set(u"单据号", b.number);
    set(u"住户编号", b.resident.trimmed());
    set(u"姓名", b.name.trimmed());
    set(u"交费名称", b.charge.trimmed());
    set(u"交费日期", b.today);
    set(u"单价", money(b.price));
    set(u"数量", Decimal::integer(0));
    set(u"分摊系数", Decimal::integer(0));
    set(u"应交金额", money(b.amount));
    set(u"处理情况", false);
    set(u"摘要", b.remark.trimmed());
    set(u"是否交费", true);
    return r;
}

} // namespace tv::fixedcharge
