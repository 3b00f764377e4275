/*
 * Makes, finds and summarises the month rows of gdl, with field positions looked up once on
 * construction. newRow() and findByKey() depend on the same form of 编号, which key() builds.
 */
#include "monthrows.h"

#include "store/database.h"
#include "store/keys.h"
#include "store/queries.h"
#include "store/schema.h"

#include <algorithm>

namespace tv {

MonthRows::MonthRows(Database& db)
    : t_(db.table(QStringLiteral("gdl"))), db_(db), number_(t_.field(u"编号")), resident_(t_.field(u"住户编号")),
      item_(t_.field(u"项目编号")), state_(t_.field(u"情况")), status_(t_.field(u"状态"))
{
    for (std::size_t m = 0; m < months_.size(); ++m)
        months_[m] = t_.field(schema::kMonthFields[m]);
}

QString MonthRows::key(const QString& resident, const QString& year, const QString& item)
{
    return keys::monthRowKey(resident.trimmed(), year, item.trimmed());
}

Row MonthRows::newRow(const QString& resident, const QString& year, const QString& item) const
{
    const QString number = key(resident, year, item);
    Row r = t_.blankRow();
    r[std::size_t(number_)] = number;
    // Expects a resident number of exactly nine characters; a shorter one would draw in the start
    // of the year.
    r[std::size_t(resident_)] = number.left(9);
    r[std::size_t(item_)] = item.trimmed();
    for (int f : months_)
        r[std::size_t(f)] = kUnpaid;
    r[std::size_t(state_)] = kUnpaid;
    r[std::size_t(status_)] = kCharged;
    return r;
}

std::optional<std::uint32_t> MonthRows::findByKey(const QString& key) const
{
    return t_.index({u"编号"}).first({key.trimmed()});
}

std::optional<std::uint32_t> MonthRows::find(const QString& resident, const QString& item) const
{
    return queries::monthRow(db_, resident.trimmed(), item.trimmed());
}

QString MonthRows::summary(const Row& row) const
{
    const auto all = [&](const QString& cell) {
        return std::all_of(months_.begin(), months_.end(), [&](int f) {
            // A cell that holds no text matches neither word, so the row becomes "部分", as do
            // eleven paid months and one unpaid.
            const QString* v = std::get_if<QString>(&row[std::size_t(f)]);
            return v && v->trimmed() == cell;
        });
    };
    return all(kPaid) ? kPaid : all(kUnpaid) ? kUnpaid : kPartly;
}

} // namespace tv
