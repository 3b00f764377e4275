#pragma once
// The dashboard's tables: the takings tests' receipts (two days of March 2026, a void on the
// second, one receipt of 2025) and bills of every age around today, 2026-06-15, in communities
// 01 and 02 and in 99, which xq does not hold; and the figures worked out straight from the
// rows of the table files, without the store's indexes.
#include "support/takingsdata.h"

#include "query/dashboard.h"

#include <map>

namespace tv::test {

inline const QDate kToday(2026, 6, 15);

inline Bill billOn(const char* resident, const char* item, int n, const char* charge, const char* due,
                   const QDate& raised, bool paid = false)
{
    return {QString::fromLatin1(resident) + raised.toString(QStringLiteral("yyyyMMdd")) + QString::fromLatin1(item) +
                QString::number(n),
            QString::fromLatin1(resident),
            QString::fromUtf8(charge),
            due,
            paid,
            raised};
}

struct DashboardData : Takings {
    DashboardData()
    {
        data.putBills({
            billOn("010101101", "0001", 200, "物业费", "10.01", {2026, 5, 15}),    // one month old to the day
            billOn("010101101", "0002", 200, "水费", "1.10", {2026, 5, 16}),       // a day short of one
            billOn("010102201", "0002", 200, "水费", "2.22", {2026, 3, 15}),       // three
            billOn("010102201", "0002", 201, "水费", "3.33", {2026, 3, 16}),       // two
            billOn("020201102", "0001", 200, "物业费", "4.44", {2025, 12, 15}),    // six, of last year
            billOn("020201102", "0001", 201, "物业费", "5.55", {2025, 12, 16}),    // five
            billOn("020201102", "0003", 200, "电费", "6.66", {2025, 6, 15}),       // twelve
            billOn("010101101", "0003", 200, "电费", "7.77", {2025, 6, 16}),       // eleven
            billOn("020201102", "0002", 200, "水费", "8.88", {2025, 11, 1}, true), // paid, of last year
            billOn("020201102", "0002", 201, "水费", "0.05", {2026, 2, 1}, true),
            billOn("990101101", "0001", 200, "物业费", "100.00", {2026, 4, 1}), // nobody's
            billOn("010102201", "0005", 200, "有线电视", "0.50", {2026, 7, 1}), // dated after today
        });
        // sfxm names item 0001 otherwise than its bills do.
        Table& sfxm = data.db().table(QStringLiteral("sfxm"));
        UnitOfWork u(data.db());
        u.append(sfxm, sfxm.rowWith({{u"小区号", QStringLiteral("01")},
                                     {u"项目编号", QStringLiteral("0001")},
                                     {u"收费名称", QStringLiteral("物业管理费")},
                                     {u"收费类别", QStringLiteral("固定类")}}));
        u.commit();
    }
};

// What the dashboard should show, from the table files.
struct ExpectedFigures {
    struct Sum {
        Money amount;
        int count = 0;
        void add(Money m, int n = 1)
        {
            amount += m;
            count += n;
        }
        bool operator==(const Sum&) const = default;
    };
    std::map<QString, std::pair<Sum, Sum>> collection; // 小区号 → billed, collected
    std::map<QString, Sum> items;                      // item number → open
    std::array<Sum, dashboard::kAges> ages;
    std::map<QString, Sum> debtors;                              // 住户编号 → open
    std::map<QDate, std::pair<Money, std::pair<int, int>>> days; // paid, receipts, voids
};

// Whole months by counting them: the largest n for which the day n months on is not after today.
inline int countedMonths(const QDate& raised, const QDate& today)
{
    int n = 0;
    while (raised.addMonths(n + 1) <= today)
        ++n;
    return n;
}

inline int expectedBucket(int months)
{
    static const int upTo[] = {0, 2, 5, 11};
    for (int b = 0; b < 4; ++b)
        if (months <= upTo[b])
            return b;
    return 4;
}

inline ExpectedFigures expectedFigures(const CounterData& data, const QString& community, const QDate& today)
{
    ExpectedFigures e;
    const auto ours = [&](const QString& c) { return community.isEmpty() || c == community; };
    const Table sfd(data.office.dir().data(QStringLiteral("2026/sfd.dbf")), QStringLiteral("sfd"), false);
    sfd.scan([&](const RecordView& r) {
        const QString resident = r.text(sfd.field(u"住户编号"));
        if (!ours(resident.left(2)))
            return;
        const Money due = r.money(sfd.field(u"应交金额"));
        const QDate raised = r.date(sfd.field(u"交费日期"));
        const bool paid = r.logical(sfd.field(u"处理情况"));
        if (raised.year() == 2026) {
            e.collection[resident.left(2)].first.add(due);
            if (paid)
                e.collection[resident.left(2)].second.add(due);
        }
        if (paid)
            return;
        e.items[r.text(sfd.field(u"单据号")).mid(17, 4)].add(due);
        e.ages[std::size_t(expectedBucket(countedMonths(raised, today)))].add(due);
        e.debtors[resident].add(due);
    });
    for (const char* year : {"2025", "2026"}) {
        const Table jfjl(data.office.dir().data(QString::fromLatin1(year) + QStringLiteral("/jfjl.dbf")),
                         QStringLiteral("jfjl"), false);
        jfjl.scan([&](const RecordView& r) {
            if (!ours(r.text(jfjl.field(u"小区号"))))
                return;
            const Money paid = r.money(jfjl.field(u"实收金额"));
            if (const QDate on = r.date(jfjl.field(u"交费日期")); on.year() == 2026) {
                e.days[on].first += paid;
                ++e.days[on].second.first;
            }
            if (const QDate off = r.date(jfjl.field(u"作废日期"));
                r.text(jfjl.field(u"状态")) == QStringLiteral("作废") && off.year() == 2026) {
                e.days[off].first -= paid;
                ++e.days[off].second.second;
            }
        });
    }
    return e;
}

} // namespace tv::test
