/*
 * Deletes one found row through a unit of work, unless the table would become empty.
 */
#include "rowremoval.h"

#include "store/unitofwork.h"

namespace tv {

Outcome removeKeepingOne(Database& db, Table& t, std::optional<std::uint32_t> recno)
{
    // Tested first, so a single-row table refuses even when recno is empty.
    if (t.liveCount() <= 1)
        return Outcome::refuse(QStringLiteral("不能删除,最少必须有一条记录!"));
    if (!recno)
        return Outcome::done(QStringLiteral("删除失败,没有找到该记录!"));
    UnitOfWork u(db);
    u.remove(t, *recno);
    u.commit();
    return Outcome::done(QStringLiteral("该记录删除成功!"));
}

} // namespace tv
