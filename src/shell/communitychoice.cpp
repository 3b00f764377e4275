/*
 * Copies the xq table into a sorted list that no longer depends on the scan.
 */
#include "communitychoice.h"

#include "store/database.h"

#include <algorithm>

namespace tv {

std::vector<CommunityChoice> communitiesByNumber(Database& db)
{
    const Table& xq = db.table(QStringLiteral("xq"));
    const int fNumber = xq.field(u"小区号"), fName = xq.field(u"小区名"), fAddress = xq.field(u"小区地址");
    std::vector<CommunityChoice> out;
    xq.scan([&](const RecordView& r) { out.push_back({r.text(fNumber), r.text(fName), r.text(fAddress)}); });
    // Numbers compare as text: "02" comes before "10", but an unpadded "9" would come after it.
    std::stable_sort(out.begin(), out.end(),
                     [](const CommunityChoice& a, const CommunityChoice& b) { return a.number < b.number; });
    return out;
}

} // namespace tv
