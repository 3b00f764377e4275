#include "takings.h"

#include "payment/paymentrecord.h"
#include "store/database.h"
#include "store/textcodec.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

namespace tv::takings {

namespace {

std::string_view viewOf(QByteArrayView b) { return {b.data(), std::size_t(b.size())}; }

// A filter value as stored bytes; nothing: no filter.
std::optional<QByteArray> storedFilter(const QString& wanted)
{
    const QString w = wanted.trimmed();
    if (w.isEmpty())
        return std::nullopt;
    return gbk::encode(w).value_or(QByteArray("\xff")); // a text no field holds
}

bool passes(const std::optional<QByteArray>& filter, const RecordView& r, int field)
{
    return !filter || r.is(field, *filter);
}

// Texts of few values (methods, states, names of operators and items), decoded once each; one
// per field, the last one asked kept at hand, as neighbouring rows mostly share it.
class Texts {
public:
    const QString& operator()(QByteArrayView stored)
    {
        if (last_ && last_->first == viewOf(stored))
            return last_->second;
        auto it = decoded_.find(viewOf(stored));
        if (it == decoded_.end())
            it = decoded_.emplace(std::string(viewOf(stored)), gbk::decode(stored)).first;
        last_ = &*it;
        return it->second;
    }

private:
    std::map<std::string, QString, std::less<>> decoded_;
    const std::pair<const std::string, QString>* last_ = nullptr;
};

// Amounts by a stored key, in the order the keys first came; the keys point into the mapped
// tables, which no write changes while the takings are made.
struct Totals {
    std::unordered_map<std::string_view, std::size_t> at;
    std::vector<std::pair<std::string_view, Money>> amounts;
    // True for a key not seen before.
    bool add(std::string_view key, Money m)
    {
        if (last < amounts.size() && amounts[last].first == key) { // mostly the key of the row before
            amounts[last].second += m;
            return false;
        }
        auto [it, fresh] = at.try_emplace(key, amounts.size());
        if (fresh)
            amounts.push_back({key, {}});
        last = it->second;
        amounts[last].second += m;
        return fresh;
    }
    std::size_t last = 0;
};

} // namespace

std::variant<history::Refusal, Report> takings(Database& db, const Filter& f)
{
    if (const auto refusal = history::checkRange(f.from, f.to))
        return *refusal;
    const auto byOperatorFilter = storedFilter(f.operatorNumber), communityFilter = storedFilter(f.community),
               methodFilter = storedFilter(f.method);
    static const QByteArray voided = *gbk::encode(payrecord::kVoided);
    Report report;
    Texts methodTexts, operatorTexts, stateTexts, itemTexts;
    Totals byItem, byMethod, byOperator;
    std::map<std::string_view, QString> operatorNames;
    Money reductions;
    for (const history::YearTables& y : history::directoriesFor(db, f.from, f.to)) {
        const Table& t = *y.records;
        const int number = t.field(u"收据号"), time = t.field(u"交费时间"), opNumber = t.field(u"管理员编号"),
                  opName = t.field(u"管理员"), community = t.field(u"小区号"), resident = t.field(u"住户编号"),
                  name = t.field(u"姓名"), due = t.field(u"应收金额"), paid = t.field(u"实收金额"),
                  reduction = t.field(u"减免金额"), method = t.field(u"收款方式"), state = t.field(u"状态");
        const Index* lines = y.lines ? &y.lines->index({u"收据号"}) : nullptr;
        const int lineCharge = y.lines ? y.lines->field(u"交费名称") : 0,
                  lineDue = y.lines ? y.lines->field(u"应交金额") : 0;

        // Room for every row the days hold, so that the list is not moved as it grows.
        std::size_t rows = report.entries.size();
        const auto count = [&rows](std::uint32_t, const QDate&) { ++rows; };
        history::forEachOnDays(t, u"交费日期", f.from, f.to, count);
        history::forEachOnDays(t, u"作废日期", f.from, f.to, count);
        report.entries.reserve(rows);

        const auto take = [&](const RecordView& r, const QDate& day, bool isVoid) {
            if (!passes(byOperatorFilter, r, opNumber) || !passes(communityFilter, r, community) ||
                !passes(methodFilter, r, method))
                return;
            const auto signedOf = [isVoid](Money m) { return isVoid ? -m : m; };
            const Money taken = signedOf(r.money(paid)), off = signedOf(r.money(reduction));
            const QByteArrayView operatorKey = r.key(opNumber), methodKey = r.key(method);
            Entry& e = report.entries.emplace_back();
            e.day = day;
            if (!isVoid)
                e.time.set(r.key(time));
            e.receipt.set(r.key(number));
            e.resident.set(r.key(resident));
            e.name.set(r.key(name));
            e.due = signedOf(r.money(due));
            e.reduction = off;
            e.paid = taken;
            e.method = methodTexts(methodKey);
            e.operatorNumber.set(operatorKey);
            e.operatorName = operatorTexts(r.key(opName));
            e.state = stateTexts(r.key(state));
            e.isVoid = isVoid;
            (isVoid ? report.voids : report.receipts) += 1;
            report.total += taken;
            if (byOperator.add(viewOf(operatorKey), taken))
                operatorNames.try_emplace(viewOf(operatorKey), e.operatorName);
            byMethod.add(viewOf(methodKey), taken);
            reductions -= off;
        };
        const std::size_t firstOfYear = report.entries.size();
        history::forEachOnDays(t, u"交费日期", f.from, f.to,
                               [&](std::uint32_t recno, const QDate& day) { take(t.at(recno), day, false); });
        history::forEachOnDays(t, u"作废日期", f.from, f.to, [&](std::uint32_t recno, const QDate& day) {
            if (const RecordView r = t.at(recno); r.key(state) == voided)
                take(r, day, true);
        });
        // The lines of the receipts taken, by their number; the index is asked a few receipts
        // ahead, so that its scattered slots are at hand when their turn comes.
        if (!lines)
            continue;
        const auto keyOf = [&](std::size_t i) {
            const std::string_view k = report.entries[i].receipt.view();
            return QByteArrayView(k.data(), qsizetype(k.size()));
        };
        constexpr std::size_t kAhead = 16;
        const std::size_t end = report.entries.size();
        for (std::size_t i = firstOfYear; i < std::min(end, firstOfYear + kAhead); ++i)
            lines->prefetch(keyOf(i));
        for (std::size_t i = firstOfYear; i < end; ++i) {
            if (i + kAhead < end)
                lines->prefetch(keyOf(i + kAhead));
            const bool isVoid = report.entries[i].isVoid;
            lines->forEach(keyOf(i), [&](std::uint32_t l) {
                const RecordView line = y.lines->at(l);
                const Money m = line.money(lineDue);
                byItem.add(viewOf(line.key(lineCharge)), isVoid ? -m : m);
            });
        }
    }
    // Receipts come in the order they were taken, day by day, so the list is mostly in order
    // already; voids and a receipt of an earlier year's run past midnight are moved into place.
    const auto before = [](const Entry& a, const Entry& b) {
        return std::tie(a.day, a.isVoid, a.time, a.receipt) < std::tie(b.day, b.isVoid, b.time, b.receipt);
    };
    if (!std::is_sorted(report.entries.begin(), report.entries.end(), before))
        std::stable_sort(report.entries.begin(), report.entries.end(), before);
    // Operators by number, methods in the order of the methods (others after), items as they came.
    std::vector<std::pair<std::string_view, Money>> operators = byOperator.amounts;
    std::sort(operators.begin(), operators.end());
    for (const auto& [key, amount] : operators)
        report.byOperator.push_back({operatorNames[key], amount});
    std::vector<Total> methods;
    for (const auto& [key, amount] : byMethod.amounts)
        methods.push_back({methodTexts(QByteArrayView(key.data(), qsizetype(key.size()))), amount});
    for (const QString& m : payrecord::methods())
        for (const Total& t : methods)
            if (t.key == m)
                report.byMethod.push_back(t);
    for (const Total& t : methods)
        if (!payrecord::methods().contains(t.key))
            report.byMethod.push_back(t);
    for (const auto& [key, amount] : byItem.amounts)
        report.byItem.push_back({itemTexts(QByteArrayView(key.data(), qsizetype(key.size()))), amount});
    if (reductions != Money())
        report.byItem.push_back({kReductionLine, reductions});
    return report;
}

} // namespace tv::takings
