/*
 * Works out who in a range of residents owes, and cuts the result into pages of buttons.
 * paymentStatus() looks at the bills once; statusPage() then needs nothing but its result and the
 * number column of the residents table.
 */
#include "paymentstatus.h"

#include "store/table.h"

namespace tv {

QString PaymentStatus::arrearsText() const { return QString::number(arrears.roundedYuan()) + QStringLiteral("元"); }

PaymentStatus paymentStatus(const RangeIndex& range, const OpenArrears& open, const RangeSelection& selection,
                            const ItemFilter& item)
{
    const ItemCondition condition(item);
    const Table& zhzl = range.residents();
    const int number = zhzl.field(u"住户编号");
    PaymentStatus s;
    // The order by number puts rows with the same number side by side, which the comparison with
    // previous relies on.
    const std::vector<std::uint32_t> rows = range.inRange(selection, RangeIndex::Order::ByNumber);
    s.residents.reserve(rows.size());
    QByteArray previous;
    bool previousOwes = false;
    for (std::uint32_t recno : rows) {
        const QByteArrayView key = zhzl.at(recno).key(number);
        // Two rows with one number are one resident for the bills: counted and summed once.
        if (!s.residents.empty() && key == previous) {
            s.residents.push_back({recno, previousOwes});
            continue;
        }
        const OpenArrears::Due due = open.due(key, condition);
        // Copied, since key is just a view of bytes held elsewhere.
        previous = key.toByteArray();
        previousOwes = due.bills > 0;
        s.residents.push_back({recno, previousOwes});
        if (previousOwes) {
            ++s.zqf;
            s.arrears += due.total;
        }
    }
    return s;
}

QString residentCaption(const QString& number)
{
    // For "010203405" this gives "02栋03单元405号"; the first two characters are left out.
    return number.mid(2, 2) + QStringLiteral("栋") + number.mid(4, 2) + QStringLiteral("单元") + number.mid(6, 3) +
           QStringLiteral("号");
}

StatusPage statusPage(const PaymentStatus& status, const RangeIndex& range, int page)
{
    const Table& zhzl = range.residents();
    const int number = zhzl.field(u"住户编号");
    StatusPage p;
    p.page = page;
    p.pages = status.pages();
    // Pages count from 1: page 3 starts at index 40, and with 45 residents it holds five buttons.
    const int first = (page - 1) * PaymentStatus::kPerPage;
    for (int i = first; i < status.countZh() && i < first + PaymentStatus::kPerPage; ++i) {
        const PaymentStatus::Resident& r = status.residents[std::size_t(i)];
        const QString n = zhzl.at(r.recno).text(number);
        p.buttons.push_back({residentCaption(n), n, r.owes});
        ++(r.owes ? p.wjf : p.yjf);
    }
    return p;
}

} // namespace tv
