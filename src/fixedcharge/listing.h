#pragma once
#include <QString>

namespace tv {
class Database;
}

namespace tv::fixedcharge {

// The five listings of the overview's shortcut menu, by the 情况 of the rows they select.
enum class Listing { Owing, NeverPaid, Partly, Paid, All };
QString listingCaption(Listing l); // "打印未交或未交清项目数据" …

// The range of a listing as parts of the resident number and the item; empty: every value.
struct ListingRange {
    QString community, building, unit, room, item;
};

// Empties dy_gdl_temp and fills it, in one unit of work, with one row per selected gdl row in
// the stored order of gdl (stopped rows too), each with the resident's address, name,
// telephones and the item's name. The number of rows listed.
int fillListing(Database& db, const ListingRange& range, Listing listing);

inline const QString kNothingListed = QStringLiteral("没在符合条件的住户");
inline const QString kNothingListedTitle = QStringLiteral("系统提示!");

} // namespace tv::fixedcharge
