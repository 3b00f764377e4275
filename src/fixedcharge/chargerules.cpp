/*
 * Turns a fixed item's formula text, price and chosen months into what the generation screen
 * shows. formulaOf picks the rule, quoteFor applies it and builds the remark, and quotedPreview
 * words the charge from the resulting Quote. The functions keep no state, so a quote must be
 * computed afresh whenever an input changes.
 */
#include "chargerules.h"

namespace tv::fixedcharge {

Formula formulaOf(const QString& text)
{
    const QString t = text.trimmed();
    if (t == QStringLiteral("A.不使用公式"))
        return Formula::Plain;
    if (t == QStringLiteral("B.单价*月数"))
        return Formula::PerMonth;
    if (t == QStringLiteral("C.单价*年"))
        return Formula::PerYear;
    if (t == QStringLiteral("D.单价*面积*月数"))
        return Formula::PerAreaMonth;
    return Formula::Other;
}

Money perAreaMonth(Money price, int months, const Decimal& area)
{
    // The months go into the area before the price does, so the fen are rounded a single time:
    // 85.50 over 3 months is 8550 × 3 = 25650 at scale 2, or 256.50.
    return Money::times(price, Decimal(area.units() * months, area.scale()));
}

QString periodDescription(const QString& year, const Months& months, const QString& name)
{
    QString d = year + QStringLiteral("年");
    if (const auto p = periodMatching(months))
        d += periodCaption(*p);
    else
        forEachMonth(months, [&](int m) { d += QStringLiteral("、") + monthCaption(m); });
    return d + name;
}

Quote quoteFor(const QString& year, const Months& months, const QString& name, Formula formula, Money price,
               const std::optional<Decimal>& area)
{
    Quote q;
    QString description = periodDescription(year, months, name);
    const int count = int(months.count());
    if (price.fen() != 0) {
        switch (formula) {
        case Formula::PerAreaMonth:
            if (area) {
                q.amount = perAreaMonth(price, count, *area);
                q.actualBox = Quote::ActualBox::Shown;
            } else {
                // No single area is known, so the amount stays 0 and the remark names the rule
                // instead of a sum.
                description += kAreaRule;
                q.actualBox = Quote::ActualBox::Hidden;
                q.perResidentArea = true;
            }
            break;
        case Formula::PerMonth:
            q.amount = Money::times(price, Decimal::integer(count));
            break;
        case Formula::PerYear:
        case Formula::Plain:
            q.amount = price;
            break;
        case Formula::Other:
            break;
        }
    }
    if (q.amount.fen() != 0) {
        description += QString::number(q.amount.roundedYuan());
        q.actual = q.amount;
    } else {
        // Formula B with no month chosen ends here too: the count is 0, so is the amount, and the
        // box gets the bare price.
        q.actual = price;
    }
    q.remark = description.trimmed();
    return q;
}

QString quotedPreview(const QString& range, const Quote& q, const QString& name)
{
    // q.actual holds just the unit price in this case, so no figure is shown.
    if (q.perResidentArea)
        return range + QStringLiteral(" 实收 ") + name;
    return pricedPreview(range, q.actual, name);
}

QString pricedPreview(const QString& range, Money price, const QString& name)
{
    return range + QStringLiteral(" 每户收取") + QString::number(price.roundedYuan()) + QStringLiteral("元 ") + name;
}

} // namespace tv::fixedcharge
