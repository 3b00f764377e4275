/*
 * Checks a filled-in generation form and then bills a range of residents, marking the ticked
 * months as paid. checkGeneration comes first, because generate does not repeat its checks.
 * generate edits month rows in memory and puts each bill into the unit of work as it is made; the
 * changed month rows join the same unit after the loop, and one commit writes both.
 */
#include "generation.h"

#include "fixedbill.h"

#include "masterdata/monthrows.h"
#include "store/queries.h"
#include "store/storeerror.h"
#include "store/unitofwork.h"

#include <unordered_map>

namespace tv::fixedcharge {

std::optional<GenerationRefusal> checkGeneration(const GenerationForm& form)
{
    // The order matters: only the first failure is returned, and its box tells the screen where to
    // put the focus.
    if (!form.hasItem)
        return GenerationRefusal{
            QStringLiteral("你选择的范围内没有忝加固定类收费项目,请先忝加后再执行该操作!"), GenerationBox::Item, {}};
    if (form.itemName.trimmed().isEmpty() || form.price < Money())
        return GenerationRefusal{
            QStringLiteral("你选择的固定类收费项目有误! 请先更改后再执行该操作!"), GenerationBox::Item, {}};
    // A negative amount would be a bill that nets down the resident's real ones at the counter.
    if (!amountByArea(form.formula, form.price) && form.actual < Money())
        return GenerationRefusal{QStringLiteral("实收金额不能为负数!请重新输入!"), GenerationBox::Actual, {}};
    if (form.preview.isEmpty())
        return GenerationRefusal{
            QStringLiteral("你选择的类收费项目或范围有误! 请重新选择!"), GenerationBox::Preview, {}};
    if (form.remark.trimmed().isEmpty())
        return GenerationRefusal{QStringLiteral("收费单备注不能为空! 请重新输入或选择!"), GenerationBox::Remark, {}};
    // An empty set has to stop here. anyPaid finds nothing paid in it, so generate would bill
    // residents without having a month to mark.
    if (form.months.none())
        return GenerationRefusal{QStringLiteral("你选择的月份有误,请重新选择!"), GenerationBox::None,
                                 QStringLiteral("系统提示")};
    return std::nullopt;
}

namespace {

// A resident's month row as this run leaves it: the stored row (none: appended by the run).
struct PendingRow {
    std::optional<std::uint32_t> recno;
    Row row;
    // Set once this run has billed the row; rows left unmarked are not written back.
    bool marked = false;
};

// True when at least one of the given months already reads as paid. generate then skips the
// resident altogether: with months 1 to 3 ticked and only month 2 paid, there is no bill and
// months 1 and 3 stay as they are. A cell that does not hold a QString does not count as paid.
bool anyPaid(const MonthRows& rows, const Row& row, const Months& months)
{
    bool paid = false;
    forEachMonth(months, [&](int m) {
        const QString* cell = std::get_if<QString>(&row[std::size_t(rows.monthField(m))]);
        paid = paid || (cell && cell->trimmed() == MonthRows::kPaid);
    });
    return paid;
}

} // namespace

std::variant<QString, GenerationResult> generate(Database& db, const RangeIndex& residents, const GenerationRun& run,
                                                 const QDate& today, const QString& year1,
                                                 const std::function<void(int done, int total)>& step)
{
    // Tested before the range so that an empty resident table gets its own message instead of the
    // one for an empty selection.
    if (residents.residentCount() == 0)
        return kNoResidents;
    const std::vector<std::uint32_t> inRange = residents.inRange(run.range, RangeIndex::Order::Stored);
    if (inRange.empty())
        return kNoneInRange;

    const Table& zhzl = residents.residents();
    const int numberField = zhzl.field(u"住户编号"), nameField = zhzl.field(u"姓名"),
              areaField = zhzl.field(u"建筑面积");
    MonthRows rows(db);
    Table& sfd = db.table(QStringLiteral("sfd"));
    BillNumbers numbers(db, today, run.item);
    const int monthCount = int(run.months.count());
    const bool byArea = amountByArea(run.formula, run.price);

    // Rows of the run by resident, so that a resident listed twice finds its months already
    // marked by the first listing.
    std::unordered_map<QString, PendingRow> pending;
    // Points into `pending` in first-seen order, so the month rows are written in the order of the
    // range and not in hash order. Elements of an unordered_map keep their addresses when it
    // rehashes, so the pointers stay valid while entries are added.
    std::vector<const PendingRow*> order;
    std::vector<int> ticked;
    forEachMonth(run.months, [&](int m) { ticked.push_back(m); });
    pending.reserve(inRange.size());
    order.reserve(inRange.size());
    // The bills go into the unit as they are made; the month rows at the end, when each is
    // final. A refusal returns before the commit: nothing is written.
    UnitOfWork unit(db);
    GenerationResult result;
    const int total = int(inRange.size());
    int done = 0;
    for (std::uint32_t recno : inRange) {
        // Reports before every 256th resident. The postfix increment has already moved the
        // counter, hence done - 1: for 600 residents the calls carry 0, 256 and 512, then 600
        // after the loop.
        if (step && done++ % 256 == 0)
            step(done - 1, total);
        const RecordView r = zhzl.at(recno);
        const QString resident = r.text(numberField);
        auto it = pending.find(resident);
        if (it == pending.end()) {
            PendingRow p;
            p.recno = rows.find(resident, run.item);
            p.row = p.recno ? rows.table().read(*p.recno) : rows.newRow(resident, year1, run.item);
            it = pending.emplace(resident, std::move(p)).first;
            order.push_back(&it->second);
        }
        PendingRow& p = it->second;
        if (anyPaid(rows, p.row, run.months))
            continue;
        rows.setMonths(p.row, ticked, MonthRows::kPaid);
        p.marked = true;
        const QString name = r.text(nameField);
        // By area, each resident's amount follows from their own floor area and the number of
        // ticked months; otherwise all residents are billed the same entered amount.
        const Money amount = byArea ? perAreaMonth(run.price, monthCount, r.number(areaField)) : run.actual;
        QString number;
        try {
            number = numbers.next(resident, name);
        } catch (const StoreError& e) {
            return e.message();
        }
        queries::appendBill(unit, sfd,
                            billRow(sfd, {number, resident, name, run.charge, run.remark, run.price, amount, today}));
        if (byArea)
            result.areaAmount = amount;
        ++result.count;
        result.onlyResident = resident;
    }
    // The loop leaves the last billed resident here, which is only meaningful when that was the
    // sole one.
    if (result.count != 1)
        result.onlyResident.clear();

    for (const PendingRow* p : order) {
        if (!p->marked)
            continue;
        if (p->recno)
            unit.update(rows.table(), *p->recno, p->row);
        else
            unit.append(rows.table(), p->row);
    }
    // Full progress is reported before the commit, so hearing total of total does not yet mean
    // that the data is stored.
    if (step)
        step(total, total);
    unit.commit();
    return result;
}

QString generationMessage(int count)
{
    return QStringLiteral("收费单据生成完成! 一共有%1个住户产生了收费单据").arg(count);
}

} // namespace tv::fixedcharge
