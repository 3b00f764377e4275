/*
 * Turns a sheet of meter readings into a preview and, in the same pass, into a batch that can be
 * saved. check walks the rows once in sheet order: a row either stops with a problem text or
 * becomes a prepared reading, and an accepted reading joins the batch, where later rows find their
 * base. checkReadings hands out the preview half; importReadings runs the whole check again and
 * saves the batch half. Ticks are matched to preview lines by position, so both calls need the
 * same sheet for them to mean the same rows.
 */
#include "readingimport.h"

#include "meteritems.h"
#include "meterreading.h"
#include "remarktext.h"

#include "store/storeerror.h"

#include <map>

namespace tv {

namespace {

// Follows the order of the captions given to findColumns, the required three first and then the
// optional one; these values are passed to cols.text as column positions.
enum Column { Resident, Meter, Reading, Remark, kColumns };
// The preview's columns: the check result first, where a row that needs a tick has its box.
enum Shown {
    ResultCell,
    ResidentCell,
    NameCell,
    MeterCell,
    BaseCell,
    ReadingCell,
    UsageCell,
    AmountCell,
    NumberCell,
    RemarkCell
};

// What the reading box accepts: up to seven whole digits and two decimals, no sign.
bool boxAccepts(const QString& text)
{
    // The limits are tested on the parsed value: 9999999.99 passes, while 10000000 and 1.234 do
    // not.
    const std::optional<Decimal> d = Decimal::parseText(text);
    return d && *d >= Decimal() && d->exactAt(2) && *d < Decimal::integer(10000000);
}

// Both halves grow in one loop, but the batch holds only rows that would be saved, so it can be
// shorter than the preview.
struct Checked {
    ImportPreview preview;
    ReadingBatch batch;
};

Checked check(Database& db, const ReadSheet& sheet, const QDate& today, const std::vector<bool>& ticked)
{
    const SheetColumns cols =
        findColumns(sheet, {QStringLiteral("住户编号"), QStringLiteral("仪表名称"), QStringLiteral("本次表数")},
                    {QStringLiteral("备注")});
    Checked out;
    out.preview.captions = QStringList{
        QStringLiteral("检查结果"), QStringLiteral("住户编号"), QStringLiteral("姓名"),     QStringLiteral("仪表名称"),
        QStringLiteral("上次底数"), QStringLiteral("本次表数"), QStringLiteral("实际用量"), QStringLiteral("产生金额"),
        QStringLiteral("抄表编号"), QStringLiteral("备注")};
    std::map<QString, std::vector<MeterItem>> items; // by community
    for (std::size_t r = cols.header + 1; r < sheet.rows.size(); ++r) {
        if (cols.blank(sheet, r))
            continue;
        const QString number = cols.text(sheet, r, Resident), meter = cols.text(sheet, r, Meter),
                      value = cols.text(sheet, r, Reading);
        PreviewLine line;
        line.sheetRow = r + 1;
        // Filled with the sheet's own text first, in the order of Shown, so that a refused row
        // still shows what was entered.
        line.cells = QStringList{{}, number, {}, meter, {}, value, {}, {}, {}, cols.text(sheet, r, Remark)};
        // Moves line into the preview, so a caller must go on to the next row at once and not
        // touch line again.
        const auto finish = [&](const QString& problem) {
            line.problem = problem;
            line.cells[ResultCell] = problem;
            out.preview.lines.push_back(std::move(line));
        };

        // The boxes of the screen as the clerk would fill them for this row.
        ReadingEntry e;
        // A number has nine characters, two for the community and seven for the code. One of
        // another length is refused without a lookup.
        e.community = number.left(2);
        e.code = number.mid(2);
        const std::optional<ResidentOnFile> who = number.size() == 9 ? residentOnFile(db, number) : std::nullopt;
        if (!who) {
            finish(QStringLiteral("编号错误!请重新输入!"));
            continue;
        }
        line.cells[NameCell] = who->name;
        e.name = who->name;
        e.building = who->building;
        e.unit = who->unit;
        e.room = who->room;
        // The item list is read once per community and kept for the rest of the pass.
        auto listed = items.find(e.community);
        if (listed == items.end())
            listed = items.emplace(e.community, meteredItems(db, e.community)).first;
        e.noMeters = listed->second.empty();
        Decimal capacity;
        QString itemNumber, charge;
        // Without a match the meter, share, price and charge stay empty and the row goes on to
        // prepareReading like that.
        for (const MeterItem& m : listed->second)
            if (m.meter == meter) { // the list's first of that name, as the screen's list picks it
                e.meter = m.meter;
                e.share = m.share.toString();
                e.price = m.price.toString();
                capacity = m.capacity;
                itemNumber = m.item;
                charge = m.charge;
                break;
            }
        // A community without meters has no list to match against, so the sheet's name is taken as
        // it stands.
        if (e.noMeters)
            e.meter = meter;
        if (!boxAccepts(value)) {
            finish(QStringLiteral("仪表数值有误,请重新输入!"));
            continue;
        }
        e.reading = value;
        e.remark = cols.text(sheet, r, Remark);
        // In March 2007 a charge of 水费 gives 2007年三月份水费. A remark in the sheet takes precedence.
        if (e.remark.isEmpty() && !charge.isEmpty()) { // as the remark builder words this month
            remarktext::Months month{};
            month[std::size_t(today.month() - 1)] = true;
            e.remark = remarktext::months(remarktext::yearText(today.year()), month, charge);
        }
        // The base is looked up through the batch, so an accepted earlier row for this meter
        // counts as well as what the database holds.
        if (!e.meter.isEmpty() && !e.noMeters)
            e.number = readingNumber(db, number, today, itemNumber, out.batch.baseOf(db, number, e.meter));

        const auto prepared = prepareReading(db, e, today, capacity, &out.batch);
        if (const auto* refusal = std::get_if<ReadingRefusal>(&prepared)) {
            finish(refusal->message);
            continue;
        }
        const PreparedReading& p = std::get<PreparedReading>(prepared);
        // Must be read before the batch takes p, or the line would show this row's own reading as
        // its base.
        const std::optional<BaseReading> base = out.batch.baseOf(db, p.resident, p.meter);
        line.cells[BaseCell] = base ? base->value.format(2) : QStringLiteral("无记录");
        line.cells[ReadingCell] = p.value.format(2);
        line.cells[UsageCell] = p.first() ? QString() : p.usage.format(2);
        line.cells[AmountCell] = p.first() ? QString() : p.amount.toDecimal().format(2);
        line.cells[NumberCell] = p.number;
        line.cells[RemarkCell] = p.remark;
        if (!p.first())
            line.amount = p.amount;
        // The place this line will take in the preview. Refused lines count too: after two refused
        // rows a run-over row is governed by ticked[2].
        const std::size_t at = out.preview.lines.size();
        if (p.runOver) {
            line.needsTick = true;
            line.problem = QStringLiteral("本次表数小于上次底数,按仪表走满一圈计算,勾选后才导入");
        }
        line.cells[ResultCell] = p.runOver   ? line.problem
                                 : p.first() ? QStringLiteral("第一次抄表,作为底数")
                                             : QString();
        // The bounds test lets a first preview pass an empty vector; run-over rows are then listed
        // but left out of the batch.
        if (!p.runOver || (at < ticked.size() && ticked[at]))
            out.batch.add(p);
        out.preview.lines.push_back(std::move(line));
    }
    return out;
}

} // namespace

ImportPreview checkReadings(Database& db, const ReadSheet& sheet, const QDate& today, const std::vector<bool>& ticked)
{
    return check(db, sheet, today, ticked).preview;
}

std::size_t importReadings(Database& db, const ReadSheet& sheet, const QDate& today, const std::vector<bool>& ticked)
{
    // Checked afresh rather than taken from the preview, so readings stored in between are
    // measured against here.
    const Checked checked = check(db, sheet, today, ticked);
    if (checked.batch.readings().empty())
        return 0;
    saveReadings(db, checked.batch.readings());
    return checked.batch.readings().size();
}

} // namespace tv
