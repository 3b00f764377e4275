/*
 * Works out the charging overview of one item in one community. The constructor counts the item's
 * month rows and collects the residents of the range; back and forward move the page number, and
 * page looks up the states of the residents on it. Totals and residents stay as they were at
 * construction, while states are read from gdl at each call, so a new Overview is needed to bring
 * the totals up to date after a change. The database must outlive the object.
 */
#include "overview.h"

#include "masterdata/monthrows.h"
#include "store/database.h"

#include <algorithm>

namespace tv::fixedcharge {

Rgb colourOf(ResidentState s)
{
    switch (s) {
    case ResidentState::Stopped:
        return {222, 194, 3};
    case ResidentState::Paid:
        return {155, 155, 255};
    case ResidentState::Unpaid:
        return {255, 0, 0};
    case ResidentState::Partly:
        return {0, 0, 0};
    }
    return {0, 0, 0};
}

Overview::Overview(Database& db, const RangeIndex& residents, const RangeSelection& range, const QString& community,
                   const QString& item)
    : db_(db), community_(community.trimmed()), item_(item.trimmed())
{
    const MonthRows rows(db);
    const Table& gdl = rows.table();
    const QByteArray prefix = community_.toLatin1();
    for (std::uint32_t recno : gdl.index({u"项目编号"}).find({item_})) {
        const RecordView r = gdl.at(recno);
        // The community is recognised by the start of the row's 编号; an empty community would let
        // every row of the item through.
        if (!r.key(rows.numberField()).startsWith(prefix))
            continue;
        const QString state = r.text(rows.stateField());
        // The comparisons add 0 or 1. Stopped comes from a different field than paid and unpaid,
        // so one row can count in two totals.
        totalUnpaid_ += state == MonthRows::kUnpaid;
        totalPaid_ += state == MonthRows::kPaid;
        totalStopped_ += r.text(rows.statusField()) == MonthRows::kStopped;
    }
    const Table& zhzl = residents.residents();
    const int number = zhzl.field(u"住户编号");
    for (std::uint32_t recno : residents.inRange(range, RangeIndex::Order::ByNumber))
        residents_.push_back(zhzl.at(recno).text(number));
}

// The first row of the community for this resident and item decides. A status other than charged
// gives Stopped whatever the months say, and so does having no row at all; a charged row that is
// neither paid nor unpaid is Partly.
ResidentState Overview::stateOf(const QString& resident) const
{
    const MonthRows rows(db_);
    const Table& gdl = rows.table();
    const QByteArray prefix = community_.toLatin1();
    for (std::uint32_t recno : gdl.index({u"住户编号", u"项目编号"}).find({resident, item_})) {
        const RecordView r = gdl.at(recno);
        if (!r.key(rows.numberField()).startsWith(prefix))
            continue;
        if (r.text(rows.statusField()) != MonthRows::kCharged)
            return ResidentState::Stopped;
        const QString state = r.text(rows.stateField());
        return state == MonthRows::kPaid     ? ResidentState::Paid
               : state == MonthRows::kUnpaid ? ResidentState::Unpaid
                                             : ResidentState::Partly;
    }
    return ResidentState::Stopped;
}

bool Overview::back()
{
    if (page_ <= 1)
        return false;
    --page_;
    return true;
}

bool Overview::forward()
{
    // With no residents pageCount is 0, so page 1 already stops here.
    if (page_ >= pageCount())
        return false;
    ++page_;
    return true;
}

OverviewPage Overview::page() const
{
    OverviewPage p;
    // Index range of the page, end excluded: with 45 residents page 3 covers 40 to 44, and with
    // none the loop does not run.
    const int first = (page_ - 1) * kPageSize;
    const int last = std::min(first + kPageSize, residentCount());
    for (int i = first; i < last; ++i) {
        const QString& r = residents_[std::size_t(i)];
        const ResidentState s = stateOf(r);
        p.buttons.push_back({r,
                             r.mid(2, 2) + QStringLiteral("栋") + r.mid(4, 2) + QStringLiteral("单元") + r.mid(6, 3) +
                                 QStringLiteral("号"),
                             s});
        // Counts the same state that the button got, so the four counts add up to the number of
        // buttons.
        switch (s) {
        case ResidentState::Unpaid:
            ++p.unpaid;
            break;
        case ResidentState::Paid:
            ++p.paid;
            break;
        case ResidentState::Partly:
            ++p.partly;
            break;
        case ResidentState::Stopped:
            ++p.stopped;
            break;
        }
    }
    return p;
}

QString stoppedCount(const OverviewPage& p, const Overview& o)
{
    return QStringLiteral("当前%1/总%2").arg(p.stopped).arg(o.totalStopped());
}

QString pageLine(const Overview& o) { return QStringLiteral("%1/%2").arg(o.currentPage()).arg(o.pageCount()); }

// The item text is joined with + and not put in through arg, so a percent sign in it stays as it
// is.
QString stoppedMessage(const QString& itemEntry)
{
    return QStringLiteral("\n该住户的") + itemEntry +
           QStringLiteral(
               "已停止计费或不在系统监测中! 若要使用\n该功能,请在收费项目管理中将该收费项目设置为\"开始计费\"");
}

} // namespace tv::fixedcharge
