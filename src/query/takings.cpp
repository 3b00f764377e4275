#include "takings.h"

#include "payment/paymentrecord.h"
#include "store/database.h"

#include <algorithm>
#include <map>

namespace tv::takings {

namespace {

bool matches(const QString& wanted, const QString& value)
{
    return wanted.trimmed().isEmpty() || wanted.trimmed() == value;
}

// Totals in first-seen order of their keys, or in a given order.
class Totals {
public:
    void add(const QString& key, Money m)
    {
        auto [it, fresh] = at_.try_emplace(key, totals_.size());
        if (fresh)
            totals_.push_back({key, {}});
        totals_[it->second].amount += m;
    }
    std::vector<Total> take() { return std::move(totals_); }

private:
    std::map<QString, std::size_t> at_;
    std::vector<Total> totals_;
};

} // namespace

std::variant<history::Refusal, Report> takings(Database& db, const Filter& f)
{
    if (const auto refusal = history::checkRange(f.from, f.to))
        return *refusal;
    Report report;
    Totals byItem;
    std::map<QString, std::pair<QString, Money>> byOperator;   // by number: name, amount
    std::map<QString, Money> byMethod;
    Money reductions;
    for (const history::YearTables& y : history::directoriesFor(db, f.from, f.to)) {
        const Table& t = *y.records;
        std::vector<std::pair<std::uint32_t, bool>> rows;   // recno, counted as its void
        for (std::uint32_t r : history::rowsOnDays(t, u"交费日期", f.from, f.to))
            rows.push_back({r, false});
        const int state = t.field(u"状态");
        for (std::uint32_t r : history::rowsOnDays(t, u"作废日期", f.from, f.to))
            if (t.at(r).text(state) == payrecord::kVoided)
                rows.push_back({r, true});
        for (const auto& [recno, isVoid] : rows) {
            const history::Receipt r = history::readReceipt(t, recno);
            if (!matches(f.operatorNumber, r.operatorNumber) || !matches(f.community, r.community) || !matches(f.method, r.method))
                continue;
            const auto signedOf = [isVoid](Money m) { return isVoid ? -m : m; };
            report.entries.push_back({isVoid ? r.voidDate : r.date, isVoid ? QString() : r.time, r.number, r.resident, r.name,
                                      signedOf(r.due), signedOf(r.reduction), signedOf(r.paid), r.method, r.operatorNumber,
                                      r.operatorName, r.state, isVoid});
            (isVoid ? report.voids : report.receipts) += 1;
            report.total += signedOf(r.paid);
            auto& op = byOperator[r.operatorNumber];
            op.first = r.operatorName;
            op.second += signedOf(r.paid);
            byMethod[r.method] += signedOf(r.paid);
            for (const history::Line& l : history::linesOf(y, r.number))
                byItem.add(l.charge, signedOf(l.due));
            reductions -= signedOf(r.reduction);
        }
    }
    std::stable_sort(report.entries.begin(), report.entries.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.day, a.isVoid, a.time, a.receipt) < std::tie(b.day, b.isVoid, b.time, b.receipt);
    });
    for (const auto& [number, op] : byOperator)
        report.byOperator.push_back({op.first, op.second});
    for (const QString& m : payrecord::methods())
        if (const auto it = byMethod.find(m); it != byMethod.end())
            report.byMethod.push_back({m, it->second});
    for (const auto& [m, amount] : byMethod)
        if (!payrecord::methods().contains(m))
            report.byMethod.push_back({m, amount});
    report.byItem = byItem.take();
    if (reductions != Money())
        report.byItem.push_back({kReductionLine, reductions});
    return report;
}

} // namespace tv::takings
