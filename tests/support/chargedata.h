#pragma once
// The office data of the charge item and charge status tests: communities and residents, charge
// items written straight into sfxm, and the month table gdl of the year 2026 on the search path.
#include "store/unitofwork.h"
#include "support/officedata.h"

#include "masterdata/chargeitems.h"
#include "masterdata/monthrows.h"
#include "store/rollover.h"

#include <vector>

namespace tv::test {

class ChargeData : public OfficeData {
public:
    static inline const QString kYear = QStringLiteral("2026");

    ChargeData()
    {
        QDir().mkpath(dir().file(yearly::yearDirName(kYear)));
        Database::createTableFile(dir().file(yearly::yearDirName(kYear) + QStringLiteral("/gdl.dbf")), schema::gdl(),
                                  {});
        QStringList path = db().searchPath();
        path << yearly::yearDirName(kYear);
        db().setSearchPath(path);
    }

    // Items by number, community, kind, meter name and charge name; the rest plain.
    struct Item {
        QString number, community, kind, meter, name;
    };
    void putItems(const std::vector<Item>& items)
    {
        Table& t = db().table(QStringLiteral("sfxm"));
        UnitOfWork u(db());
        for (const Item& i : items) {
            Row r = t.blankRow();
            const auto set = [&](const char16_t* f, const Value& v) { r[std::size_t(t.field(f))] = v; };
            set(u"项目编号", i.number);
            set(u"小区号", i.community);
            set(u"收费类别", i.kind);
            set(u"仪表名称", i.meter);
            set(u"收费名称", i.name);
            set(u"收费周期", QStringLiteral("按月收取"));
            set(u"金额单价", Decimal::integer(3));
            set(u"收费范围", QStringLiteral("全部住户"));
            set(u"使用公式", QStringLiteral("A.不使用公式"));
            set(u"容量", Decimal::integer(10000));
            u.append(t, r);
        }
        u.commit();
    }

    // Month rows of `item` for these residents, with their status and the months already billed.
    struct MonthRow {
        QString resident, item;
        QString status = MonthRows::kCharged;
        std::vector<int> paid = {};
        QString year = kYear;
    };
    void putMonthRows(const std::vector<MonthRow>& rows)
    {
        MonthRows m(db());
        UnitOfWork u(db());
        for (const MonthRow& row : rows) {
            Row r = m.newRow(row.resident, row.year, row.item);
            m.setMonths(r, row.paid, MonthRows::kPaid);
            r[std::size_t(m.statusField())] = row.status;
            u.append(m.table(), r);
        }
        u.commit();
    }

    // Every row of gdl as "编号 状态 情况 一月…十二月", in table order, read from the file.
    QStringList monthRowsOnDisk() const
    {
        const Table t(dir().file(yearly::yearDirName(kYear) + QStringLiteral("/gdl.dbf")), QStringLiteral("gdl"),
                      false);
        QStringList out;
        t.scan([&](const RecordView& r) {
            QStringList cells{r.text(t.field(u"编号")), r.text(t.field(u"状态")), r.text(t.field(u"情况"))};
            for (const char16_t* m : schema::kMonthFields)
                cells << r.text(t.field(m));
            out << cells.join(QLatin1Char(' '));
        });
        return out;
    }
};

} // namespace tv::test
