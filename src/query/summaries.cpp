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
    ifThere("xq", [](const Table& t) { t.kept<CommunityList>(); });
    ifThere("zhzl", [](const Table& t) {
        t.kept<ResidentRanges>();
        t.kept<ResidentNumbers>();
    });
    ifThere("gdl", [](const Table& t) {
        t.kept<MonthRowCounts>();
        t.index({u"编号"});
    });
    ifThere("sfd", [](const Table& t) { t.kept<OpenBillGroups>(); });
}

} // namespace tv
