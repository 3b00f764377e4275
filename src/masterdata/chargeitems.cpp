/*
 * Converts charge items between rows of sfxm and the text a panel holds, lists and filters them,
 * and decides whether a filled panel may be stored. read goes from row to panel text, and row goes
 * back and parses the numbers. refusal reports the first rule a panel breaks. Whether a kind is
 * metered decides both the formulas offered and whether the meter name has to be unique.
 */
#include "chargeitems.h"

#include "ui/rowselection.h"
#include "ui/rowwrites.h"

#include "store/database.h"
#include "store/keys.h"

namespace tv {

namespace {

// Blanks around the kind do not matter; an empty or unknown kind counts as not metered.
bool metered(const QString& kind)
{
    const QString k = kind.trimmed();
    return k == QStringLiteral("非固定类") || k == QStringLiteral("其它类");
}

} // namespace

KindRule KindRule::of(const QString& kind)
{
    if (metered(kind))
        return {true, {QStringLiteral("E.单价*(数量+分摊系数)")}};
    return {false,
            {QStringLiteral("A.不使用公式"), QStringLiteral("B.单价*月数"), QStringLiteral("C.单价*年"),
             QStringLiteral("D.单价*面积*月数")}};
}

// t_ is declared before the field numbers and so is set before the t_.field calls that use it;
// keep that order in the class.
ChargeItems::ChargeItems(Database& db)
    : NumberedRows(QStringLiteral("项目编号已用到最大的9999,不能再增加收费项目!")), db_(db),
      t_(db.table(QStringLiteral("sfxm"))), communities_(db), number_(t_.field(u"项目编号")),
      community_(t_.field(u"小区号")), kind_(t_.field(u"收费类别")), meter_(t_.field(u"仪表名称")),
      name_(t_.field(u"收费名称")), period_(t_.field(u"收费周期")), price_(t_.field(u"金额单价")),
      range_(t_.field(u"收费范围")), share_(t_.field(u"分摊系数")), formula_(t_.field(u"使用公式")),
      remark_(t_.field(u"其它说明")), capacity_(t_.field(u"容量"))
{
}

std::vector<std::uint32_t> ChargeItems::all() const { return sortedRows(t_, {community_, kind_}); }

std::vector<std::uint32_t> ChargeItems::ofCommunity(const QString& community) const
{
    const QString c = community.trimmed();
    return sortedRows(t_, {community_, kind_}, [&](const RecordView& r) { return r.text(community_) == c; });
}

std::vector<std::uint32_t> ChargeItems::search(const Conditions& c, const QString* community) const
{
    const std::vector<TextCondition> conditions{
        {number_, c.number}, {kind_, c.kind}, {meter_, c.meter}, {name_, c.name}};
    // A null community means no restriction, while an empty one matches only items whose 小区号 is
    // empty, so the two must stay distinct.
    const QString inCommunity = community ? community->trimmed() : QString();
    return sortedRows(t_, {community_, kind_}, [&](const RecordView& r) {
        return allMatch(conditions, r) && (!community || r.text(community_) == inCommunity);
    });
}

ChargeItem ChargeItems::read(std::uint32_t recno) const
{
    const RecordView r = t_.at(recno);
    const auto shown = [&](int f) { return r.number(f).toString(); };
    // A community that is not found is shown empty, and refusal rejects an empty one, so such an
    // item can be saved again only after a community is chosen.
    const QString community = communities_.find(r.text(community_)) ? r.text(community_) : QString();
    return {r.text(number_), community,      r.text(kind_), r.text(meter_),   r.text(name_),   r.text(period_),
            shown(price_),   r.text(range_), shown(share_), r.text(formula_), r.text(remark_), shown(capacity_)};
}

std::optional<std::uint32_t> ChargeItems::find(const QString& number) const
{
    return t_.index({u"项目编号"}).first({number.trimmed()});
}

std::optional<QString> ChargeItems::nextNumber() const
{
    QStringList numbers;
    // With 0041 as the greatest number gathered, the next is 0042.
    t_.scan([&](const RecordView& r) { numbers << r.text(number_); });
    return keys::nextNumber(numbers, 4);
}

std::optional<Outcome> ChargeItems::refusal(const ChargeItem& c) const
{
    if (c.community.trimmed().isEmpty())
        return Outcome::refuse(QStringLiteral("小区号不能为空!"), CommunityBox);
    if (c.kind.trimmed().isEmpty())
        return Outcome::refuse(QStringLiteral("收费类别不能为空!"), KindBox);
    if (c.name.trimmed().isEmpty())
        return Outcome::refuse(QStringLiteral("收费名称不能为空!"), NameBox);
    if (c.period.trimmed().isEmpty())
        return Outcome::refuse(QStringLiteral("收费周期不能为空!"), PeriodBox);
    if (typedNumber(c.price).isZero())
        return Outcome::refuse(QStringLiteral("金额单价不能为零!"), PriceBox);
    if (c.range.trimmed().isEmpty())
        return Outcome::refuse(QStringLiteral("收费范围不能为空!"), RangeBox);
    // Meter reading finds an item by community and meter name: two metered items sharing one
    // would share one base reading and bill wrong usage.
    const QString meter = c.meter.trimmed(), community = c.community.trimmed(), self = c.number.trimmed();
    bool taken = false;
    // Items without a meter name are not compared, so several metered items of a community may
    // leave it empty.
    if (metered(c.kind) && !meter.isEmpty())
        t_.scan([&](const RecordView& r) {
            // The item's own row is skipped by its number, or changing an item would clash with
            // itself. A row whose kind is not metered may carry the same meter name.
            taken = taken || (r.text(meter_) == meter && r.text(community_) == community && r.text(number_) != self &&
                              metered(r.text(kind_)));
        });
    if (taken)
        return Outcome::refuse(QStringLiteral("仪表名称已存在,请重新输入!"), MeterBox);
    return std::nullopt;
}

Row ChargeItems::row(const ChargeItem& c) const
{
    // Starting from a blank row covers the columns that ChargeItem does not carry. Texts go in
    // trimmed because find, search and refusal compare with trimmed text.
    Row r = t_.blankRow();
    r[std::size_t(number_)] = c.number.trimmed();
    r[std::size_t(community_)] = c.community.trimmed();
    r[std::size_t(kind_)] = c.kind.trimmed();
    r[std::size_t(meter_)] = c.meter.trimmed();
    r[std::size_t(name_)] = c.name.trimmed();
    r[std::size_t(period_)] = c.period.trimmed();
    r[std::size_t(price_)] = typedNumber(c.price);
    r[std::size_t(range_)] = c.range.trimmed();
    r[std::size_t(share_)] = typedNumber(c.share);
    r[std::size_t(formula_)] = c.formula.trimmed();
    r[std::size_t(remark_)] = c.remark.trimmed();
    r[std::size_t(capacity_)] = typedNumber(c.capacity);
    return r;
}

} // namespace tv
