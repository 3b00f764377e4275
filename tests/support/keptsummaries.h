#pragma once
// Whether what the tables keep for the summary screens (see warmUpSummaries) still equals what
// is built afresh from the rows as they are now in the files.
#include "masterdata/chargestatus.h"
#include "masterdata/residents.h"
#include "query/openarrears.h"
#include "store/database.h"
#include "ui/rangeindex.h"

#include <QStringList>

namespace tv::test {

template <class V> void compareKept(Database& db, const char* table, const char* what, QStringList& stale)
{
    const Table& t = db.table(QString::fromLatin1(table));
    V fresh;
    fresh.build(t);
    if (!(t.kept<V>() == fresh))
        stale << QString::fromLatin1(what);
}

// The kept views that differ from a fresh build; empty when every one agrees. A view not built
// before is built now and agrees by itself: warm them up before the writes being checked.
inline QStringList staleSummaries(Database& db)
{
    QStringList stale;
    compareKept<CommunityList>(db, "xq", "communities", stale);
    compareKept<ResidentRanges>(db, "zhzl", "residents by range", stale);
    compareKept<ResidentNumbers>(db, "zhzl", "residents by number", stale);
    compareKept<MonthRowCounts>(db, "gdl", "month rows by community and item", stale);
    compareKept<OpenBillGroups>(db, "sfd", "open bills by resident", stale);
    return stale;
}

} // namespace tv::test
