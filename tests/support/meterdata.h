/*
 * Gives meter tests a small fixed population to work on, then lets them layer earlier readings and
 * bills over it. Construction rolls the year over first and then writes communities, residents and
 * items. Each helper commits its own unit of work, so its rows are in place before the next call.
 */
#pragma once
// Communities 01 and 02 with a few residents and charge items written straight into the
// tables, the yearly directory of 2026 made, and helpers to read back readings and bills.
#include "store/unitofwork.h"
#include "support/officedata.h"

#include "store/rollover.h"

#include <QDate>

namespace tv::test {

// The year must stay the one spelled out in the path of onDiskRows.
inline const QDate kToday{2026, 3, 15};

// Price, share and capacity are decimal text that must parse, since putItems dereferences the
// results directly.
struct ItemRow {
    QString item, community, kind, meter, charge, price, share, capacity;
};

class MeterData : public OfficeData {
public:
    MeterData()
    {
        yearly::rollover(db(), kToday);
        putCommunities({{"01", "阳光", {}, {}, {}, {}, {}, {}}, {"02", "河畔", {}, {}, {}, {}, {}, {}}});
        // Three residents live in community 01, the third of them in another unit, and one in 02.
        putResidents({resident("010101101", "张三"), resident("010101102", "李四"), resident("010102101", "王五"),
                      resident("020101101", "赵六")});
        // The items differ on purpose-relevant points: 0002 is a fixed charge without a meter,
        // 0003 alone has a non-zero share, and 0004 has the same meter name as 0003 but another
        // community, price and capacity.
        putItems({{"0001", "01", "非固定类", "水表", "水费", "2.50", "0.00", "10000"},
                  {"0002", "01", "固定类", "", "物业费", "1.20", "0.00", "10000"},
                  {"0003", "01", "非固定类", "电表", "电费", "0.60", "1.50", "10000"},
                  {"0004", "02", "非固定类", "电表", "电费", "0.55", "0.00", "99999"}});
    }
    void putItems(const std::vector<ItemRow>& rows)
    {
        // Rows are appended, so a later call adds to the constructor's four items and replaces
        // none.
        Table& t = db().table(QStringLiteral("sfxm"));
        UnitOfWork u(db());
        for (const ItemRow& i : rows) {
            Row r = t.blankRow();
            const auto set = [&](const char16_t* f, Value v) { r[std::size_t(t.field(f))] = std::move(v); };
            set(u"项目编号", i.item);
            set(u"小区号", i.community);
            set(u"收费类别", i.kind);
            set(u"仪表名称", i.meter);
            set(u"收费名称", i.charge);
            set(u"金额单价", *Decimal::parseText(i.price));
            set(u"分摊系数", *Decimal::parseText(i.share));
            set(u"容量", *Decimal::parseText(i.capacity));
            u.append(t, r);
        }
        u.commit();
    }
    // A reading row as an earlier save would have left it.
    void putReading(const QString& resident, const QString& meter, const QString& value, bool base,
                    const QString& number, const QDate& date = {2026, 2, 1})
    {
        Table& t = db().table(QStringLiteral("new"));
        Row r = t.blankRow();
        const auto set = [&](const char16_t* f, Value v) { r[std::size_t(t.field(f))] = std::move(v); };
        set(u"住户编号", resident);
        set(u"项目", meter);
        set(u"抄表日期", date);
        set(u"抄表数据", *Decimal::parseText(value));
        set(u"底数", base);
        set(u"抄表编号", number);
        set(u"处理情况", QStringLiteral("未处理"));
        UnitOfWork u(db());
        u.append(t, r);
        u.commit();
    }
    void putBill(const QString& number)
    {
        Table& t = db().table(QStringLiteral("sfd"));
        Row r = t.blankRow();
        r[std::size_t(t.field(u"单据号"))] = number;
        // The resident is the first nine characters of the bill number, so a bill for 010101101
        // must have a number starting with those digits.
        r[std::size_t(t.field(u"住户编号"))] = number.left(9);
        UnitOfWork u(db());
        u.append(t, r);
        u.commit();
    }
    // The rows of a yearly table as its file holds it, read apart from the open tables.
    std::vector<Row> onDiskRows(const QString& table) const
    {
        // A second Table is built on the file itself, so a change held only in the open table does
        // not show; "sfd" reads 2026/sfd.dbf.
        return Table(dir().data(QStringLiteral("2026/") + table + QStringLiteral(".dbf")), table, false).rows();
    }
};

} // namespace tv::test
