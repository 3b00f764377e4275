#pragma once
// The payment records of the takings tests: three residents' bills paid over two days by two
// operators (李收款 002, cash; 王管理 001, cash and 微信, one payment with 3.00 off), the first
// receipt voided on the second day, and a receipt of the year before in data/2025; with the
// takings worked out straight from the tables' rows.
#include "support/counterdata.h"

#include "payment/bills.h"
#include "payment/paymentrecord.h"
#include "query/takings.h"

#include <map>
#include <variant>

namespace tv::test {

inline const payrecord::Operator kLi{QStringLiteral("002"), QStringLiteral("李收款"), false};
inline const payrecord::Operator kWang{QStringLiteral("001"), QStringLiteral("王管理"), true};
inline const QDate kDay1(2026, 3, 9), kDay2(2026, 3, 10);

// Three residents' bills paid over two days by two operators, one receipt voided the next day,
// and one receipt of the year before in data/2025.
struct Takings {
    CounterData data;
    QString first, second, third; // the receipts
    Takings()
    {
        data.putBills({{billNo("010101101", "0001", 100), "010101101", "物业费", "80.00"},
                       {billNo("010101101", "0002", 100), "010101101", "水费", "12.35"},
                       {billNo("020201102", "0002", 100), "020201102", "水费", "9.00"},
                       {billNo("010102201", "0003", 100), "010102201", "电费", "30.20"},
                       {billNo("010102201", "0001", 100), "010102201", "物业费", "50.00"},
                       {billNo("010102201", "0005", 100), "010102201", "有线电视", "7.00"}});
        first = pay(kLi, "010101101", "92.00", {}, QStringLiteral("100"), QDateTime(kDay1, QTime(9, 30)));
        second = pay(kWang, "020201102", "9.00", QStringLiteral("微信"), {}, QDateTime(kDay1, QTime(8, 15)));
        third = pay(kWang, "010102201", "77.20", {}, {}, QDateTime(kDay2, QTime(10, 0)), QStringLiteral("困难户"), 2);
        std::get<payrecord::Voided>(payrecord::voidReceipt(data.db(), {kWang, first, QStringLiteral("收错住户")}, kDay2,
                                                           QStringLiteral("2026")));

        data.putReceiptOfTheYearBefore();
    }

    // Pays the resident's open bills (the first `count` of them by charge name; 0: all).
    QString pay(const payrecord::Operator& op, const char* resident, const char* paid, const QString& method,
                const QString& received, const QDateTime& at, const QString& reason = {}, std::size_t count = 0)
    {
        std::vector<BillRow> bills = openBills(data.db(), QString::fromLatin1(resident));
        if (count)
            bills.resize(count);
        payrecord::Payment p{op,
                             QString::fromLatin1(resident).left(2),
                             QString::fromLatin1(resident),
                             QStringLiteral("住户"),
                             bills,
                             *Money::parse(QString::fromLatin1(paid)),
                             reason};
        if (!method.isEmpty())
            p.method = method;
        p.received = received;
        return std::get<payrecord::Paid>(payrecord::payBills(data.db(), p, at, QStringLiteral("2026"))).receipt;
    }
};

inline std::map<QString, Money> asMap(const std::vector<takings::Total>& totals)
{
    std::map<QString, Money> out;
    for (const auto& t : totals)
        out[t.key] += t.amount;
    return out;
}

// The takings worked out from the rows of the tables on disk, without the store's indexes.
struct Expected {
    Money total;
    std::map<QString, Money> byItem, byMethod, byOperator;
    int receipts = 0, voids = 0;
};
inline Expected fromTheTables(const CounterData& data, const QDate& from, const QDate& to)
{
    Expected e;
    for (const char* year : {"2025", "2026"}) {
        const QString dir = data.office.dir().data(QString::fromLatin1(year));
        const Table jfjl(dir + "/jfjl.dbf", "jfjl", false), jfmx(dir + "/jfmx.dbf", "jfmx", false);
        jfjl.scan([&](const RecordView& r) {
            const auto count = [&](int sign) {
                const Money paid = Money::fromFen(sign * r.money(jfjl.field(u"实收金额")).fen());
                e.total += paid;
                e.byMethod[r.text(jfjl.field(u"收款方式"))] += paid;
                e.byOperator[r.text(jfjl.field(u"管理员"))] += paid;
                const Money reduction = r.money(jfjl.field(u"减免金额"));
                if (reduction != Money())
                    e.byItem[takings::kReductionLine] -= Money::fromFen(sign * reduction.fen());
                jfmx.scan([&](const RecordView& l) {
                    if (l.text(jfmx.field(u"收据号")) == r.text(jfjl.field(u"收据号")))
                        e.byItem[l.text(jfmx.field(u"交费名称"))] +=
                            Money::fromFen(sign * l.money(jfmx.field(u"应交金额")).fen());
                });
            };
            const QDate paidOn = r.date(jfjl.field(u"交费日期")), voidedOn = r.date(jfjl.field(u"作废日期"));
            if (paidOn >= from && paidOn <= to) {
                count(1);
                ++e.receipts;
            }
            if (r.text(jfjl.field(u"状态")) == QStringLiteral("作废") && voidedOn >= from && voidedOn <= to) {
                count(-1);
                ++e.voids;
            }
        });
    }
    std::erase_if(e.byItem, [](const auto& kv) { return kv.second == Money(); });
    return e;
}

} // namespace tv::test
