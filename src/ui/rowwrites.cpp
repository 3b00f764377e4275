/*
 * Overwrites or appends one table row, each in a unit of work of its own, and reads typed numbers.
 */
#include "rowwrites.h"

#include "store/unitofwork.h"

namespace tv {

Outcome overwriteRow(Database& db, Table& t, std::optional<std::uint32_t> recno, const Row& row)
{
    if (!recno)
        return Outcome::done(QStringLiteral("该记录没有找到!"));
    UnitOfWork u(db);
    u.update(t, *recno, row);
    u.commit();
    return Outcome::done();
}

Outcome appendRow(Database& db, Table& t, const Row& row)
{
    UnitOfWork u(db);
    // The record number is known before the commit but reported only after it.
    const std::uint32_t recno = u.append(t, row);
    u.commit();
    return Outcome::done(QStringLiteral("录入成功!"), recno);
}

Decimal typedNumber(const QString& typed) { return Decimal::parseText(typed.trimmed()).value_or(Decimal()); }

} // namespace tv
