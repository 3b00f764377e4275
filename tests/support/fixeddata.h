/*
 * Seeds a temporary program directory with the rows that fixed-charge tests start from, and turns
 * the resulting bills and month rows into plain text that is easy to compare. Construction rolls
 * the year over before it writes communities; a test then adds residents, items and month rows,
 * runs the logic, and calls the readers. Writers and readers share the one open database, so the
 * readers see what was committed without reopening a table.
 */
#pragma once
// Communities 01 and 02, residents with their floor areas, fixed items and month rows written
// straight into the tables, and readers of the bills and month rows the fixed-charge logic left.
#include "support/officedata.h"

#include "masterdata/monthrows.h"
#include "store/rollover.h"
#include "store/unitofwork.h"

#include <QDate>
#include <QStringList>
#include <vector>

namespace tv::test {

// Its year has to agree with kYear1: the rollover prepares the year of this date, while
// putMonthRow creates its rows for kYear1.
inline const QDate kFixedToday{2026, 3, 15};
inline const QString kYear1 = QStringLiteral("2026");

// The area is decimal text that Decimal::parseText must accept, because putResidents dereferences
// the result directly; the same holds for FixedItem's price.
struct AreaResident {
    QString number, name, area, phone = {}, mobile = {};
};
struct FixedItem {
    QString number, community, name, price, formula;
};

// Declaring putResidents here hides the OfficeData one, so a plain call takes AreaResident rows.
class FixedData : public OfficeData {
public:
    // The year's directory of 2026 made and on the search path, as after the start-up.
    FixedData()
    {
        yearly::rollover(db(), kFixedToday);
        putCommunities({{"01", "阳光", {}, {}, {}, {}, {}, {}}, {"02", "河畔", {}, {}, {}, {}, {}, {}}});
    }

    void putResidents(const std::vector<AreaResident>& rows)
    {
        // The parts are cut from the number by position: 010203405 gives community 01, building
        // 02, unit 03 and room 405.
        put(u"zhzl", rows.size(), [&](auto set, std::size_t i) {
            const AreaResident& p = rows[i];
            set(u"住户编号", p.number);
            set(u"姓名", p.name);
            set(u"建筑面积", *Decimal::parseText(p.area));
            set(u"联系电话", p.phone);
            set(u"手机", p.mobile);
            set(u"小区号", p.number.left(2));
            set(u"栋号", p.number.mid(2, 2));
            set(u"单元", p.number.mid(4, 2));
            set(u"房号", p.number.mid(6));
        });
    }

    void putItems(const std::vector<FixedItem>& rows)
    {
        put(u"sfxm", rows.size(), [&](auto set, std::size_t i) {
            const FixedItem& f = rows[i];
            set(u"项目编号", f.number);
            set(u"小区号", f.community);
            set(u"收费类别", QStringLiteral("固定类"));
            set(u"收费名称", f.name);
            set(u"金额单价", *Decimal::parseText(f.price));
            set(u"使用公式", f.formula);
        });
    }

    // A month row with the months of `paid` (1..12) "已交".
    void putMonthRow(const QString& resident, const QString& item, const std::vector<int>& paid,
                     const QString& status = MonthRows::kCharged)
    {
        MonthRows rows(db());
        Row r = rows.newRow(resident, kYear1, item);
        rows.setMonths(r, paid, MonthRows::kPaid);
        // Written after newRow and setMonths, so the caller's status is the one stored.
        r[std::size_t(rows.statusField())] = status;
        UnitOfWork u(db());
        u.append(rows.table(), r);
        u.commit();
    }

    // "已交"/"未交" per month joined by blanks, then 情况 and 状态; empty when there is no row.
    QString monthRow(const QString& resident, const QString& item)
    {
        MonthRows rows(db());
        const auto recno = rows.find(resident, item);
        if (!recno)
            return {};
        const RecordView r = rows.table().at(*recno);
        QStringList cells;
        // Whatever is not exactly kPaid shows as a dot, so months 1 and 3 paid read
        // "x.x.........".
        for (int m = 1; m <= 12; ++m)
            cells << (r.text(rows.monthField(m)) == MonthRows::kPaid ? "x" : ".");
        return cells.join("") + " " + r.text(rows.stateField()) + " " + r.text(rows.statusField()) + " " +
               r.text(rows.numberField());
    }

    // Equality covers every field, the date included, and numbers are compared as text.
    struct BillSeen {
        QString number, resident, name, charge, remark, price, amount, quantity, share;
        bool settled = true, ticked = false;
        QDate date;
        bool operator==(const BillSeen&) const = default;
    };
    std::vector<BillSeen> bills()
    {
        const Table& t = db().table("sfd");
        std::vector<BillSeen> out;
        t.scan([&](const RecordView& r) {
            const auto text = [&](const char16_t* f) { return r.text(t.field(f)); };
            const auto num = [&](const char16_t* f) { return r.number(t.field(f)).toString(); };
            // The values follow the declaration order of BillSeen; a field added there must be
            // added here at the same place.
            out.push_back({text(u"单据号"), text(u"住户编号"), text(u"姓名"), text(u"交费名称"), text(u"摘要"),
                           num(u"单价"), num(u"应交金额"), num(u"数量"), num(u"分摊系数"),
                           r.logical(t.field(u"处理情况")), r.logical(t.field(u"是否交费")),
                           r.date(t.field(u"交费日期"))});
        });
        return out;
    }
    QStringList billNumbers()
    {
        QStringList out;
        for (const BillSeen& b : bills())
            out << b.number;
        return out;
    }

private:
    // Calls fill once per row with a setter bound to that row and the row's index, then commits
    // all n rows together. The setter refers to locals of the loop, so fill must not keep it.
    template <class Fill> void put(const char16_t* table, std::size_t n, Fill fill)
    {
        Table& t = db().table(QString::fromUtf16(table));
        UnitOfWork u(db());
        for (std::size_t i = 0; i < n; ++i) {
            Row r = t.blankRow();
            fill([&](const char16_t* f, Value v) { r[std::size_t(t.field(f))] = std::move(v); }, i);
            u.append(t, r);
        }
        u.commit();
    }
};

} // namespace tv::test
