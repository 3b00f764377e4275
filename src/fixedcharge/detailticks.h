#pragma once
#include "chargerules.h"
#include "months.h"

#include "store/decimal.h"
#include "store/money.h"

#include <QString>
#include <optional>

namespace tv::fixedcharge {

// How a month or period box of the fixed-charge screens looks: red and open, blue and locked
// (charged months, periods of charged months), golden and locked (the whole year once a month is
// charged).
enum class BoxLook { Open, Charged, Unavailable };
// The box's text colour as a style sheet.
QString lookStyle(BoxLook look);

// The twelve month boxes and seven period boxes of one resident's detail, with their locks.
// At most one period box is ticked, and a ticked period box means exactly its months are.
class DetailTicks {
public:
    // `open`: the months whose cell reads exactly "未交" (none when the resident has no row).
    explicit DetailTicks(const Months& open);

    bool monthLocked(int month) const { return !open_.test(std::size_t(month - 1)); }
    bool periodLocked(Period p) const;
    BoxLook monthLook(int month) const { return monthLocked(month) ? BoxLook::Charged : BoxLook::Open; }
    BoxLook periodLook(Period p) const;

    bool monthTicked(int month) const { return ticked_.test(std::size_t(month - 1)); }
    bool periodTicked(Period p) const { return period_ == p; }
    const Months& ticked() const { return ticked_; }
    std::optional<Period> tickedPeriod() const { return period_; }
    // The period's month count when one is ticked, else the number of ticked months.
    int monthCount() const;

    // A click on a month box. A locked month changes nothing (false); an open one toggles and
    // unticks every period box: true, remark and amount are rebuilt.
    bool clickMonth(int month);
    // A click on a period box; true when remark and amount are rebuilt (false when the period
    // or one of its months is locked: the box stays unticked and the months as they were).
    bool clickPeriod(Period p);

private:
    Months open_, ticked_;
    std::optional<Period> period_;
};

// "收取" + year + "年" + the period caption, or " " + each ticked month; then " " + name.
QString collectionRemark(const QString& year, const DetailTicks& ticks, const QString& name);
// The amount after a click: B price × months, D price × months × area (when the resident is
// known); nothing when the amount box is left as it is.
std::optional<Money> collectionAmount(Formula formula, Money price, int months, const std::optional<Decimal>& area);

} // namespace tv::fixedcharge
