/*
 * Keeps the month and period ticks consistent as boxes are clicked, and turns the result into a
 * remark and an amount. The open months are fixed at construction; clicks change ticked_ and
 * period_ alone and refuse locked months, so ticked_ stays a subset of open_.
 */
#include "detailticks.h"

namespace tv::fixedcharge {

QString lookStyle(BoxLook look)
{
    switch (look) {
    case BoxLook::Open:
        return QStringLiteral("color: rgb(255,0,0);");
    case BoxLook::Charged:
        return QStringLiteral("color: rgb(0,0,255);");
    case BoxLook::Unavailable:
        return QStringLiteral("color: rgb(218,165,32);");
    }
    return {};
}

DetailTicks::DetailTicks(const Months& open) : open_(open) {}

bool DetailTicks::periodLocked(Period p) const
{
    const Months locked = ~open_ & monthsOf(p);
    // With January alone charged the whole year is locked, but the first half is not, since one
    // locked month is not all six.
    return p == Period::Year ? locked.any() : locked == monthsOf(p);
}

BoxLook DetailTicks::periodLook(Period p) const
{
    if (!periodLocked(p))
        return BoxLook::Open;
    return p == Period::Year ? BoxLook::Unavailable : BoxLook::Charged;
}

int DetailTicks::monthCount() const { return period_ ? int(monthsOf(*period_).count()) : int(ticked_.count()); }

bool DetailTicks::clickMonth(int month)
{
    if (monthLocked(month))
        return false;
    ticked_.flip(std::size_t(month - 1));
    // Ticking the last month of a period by hand does not tick its box either; only clickPeriod
    // sets period_.
    period_.reset();
    return true;
}

bool DetailTicks::clickPeriod(Period p)
{
    const bool nowTicked = period_ != p;
    period_.reset();
    // Stricter than periodLocked: a half year with one charged month can be clicked but is refused
    // here, before ticked_ is touched.
    if ((~open_ & monthsOf(p)).any())
        return false;
    ticked_ = nowTicked ? monthsOf(p) : Months();
    if (nowTicked)
        period_ = p;
    return true;
}

QString collectionRemark(const QString& year, const DetailTicks& ticks, const QString& name)
{
    QString r = QStringLiteral("收取") + year + QStringLiteral("年");
    if (const auto p = ticks.tickedPeriod())
        r += periodCaption(*p);
    else
        forEachMonth(ticks.ticked(), [&](int m) { r += QLatin1Char(' ') + monthCaption(m); });
    return r + QLatin1Char(' ') + name;
}

std::optional<Money> collectionAmount(Formula formula, Money price, int months, const std::optional<Decimal>& area)
{
    if (formula == Formula::PerMonth)
        return Money::times(price, Decimal::integer(months));
    if (formula == Formula::PerAreaMonth && area)
        return perAreaMonth(price, months, *area);
    // Formulas A and C, unknown ones, and D without an area leave the amount box alone.
    return std::nullopt;
}

} // namespace tv::fixedcharge
