#include "summaries.h"

#include "openarrears.h"

#include "masterdata/chargestatus.h"
#include "masterdata/residents.h"
#include "store/database.h"
#include "ui/rangeindex.h"

namespace tv {

void warmUpSummaries(Database& db)
{
    // A missing table is not this step's to report: the screen that needs it names it.
    const auto ifThere = [&db](const char* name, auto build) {
        const QString bare = QString::fromLatin1(name);
        if (db.has(bare))
            build(db.table(bare));
    };
    // The largest first: the workers take them in this order. The communities are few (and
    // xq has memo fields, which a worker does not read): built here.
    ifThere("sfd", [](const Table& t) { t.keepAhead<OpenBillGroups>(); });
    ifThere("gdl", [](const Table& t) {
        t.keepAhead<MonthRowCounts>();
        t.indexAhead({u"编号"});
    });
    ifThere("zhzl", [](const Table& t) {
        t.keepAhead<ResidentRanges>();
        t.keepAhead<ResidentNumbers>();
    });
    ifThere("xq", [](const Table& t) { t.kept<CommunityList>(); });
}

} // namespace tv
