#pragma once
#include <QString>
#include <optional>
#include <vector>

namespace tv {
class Database;

// A resident as the counter screens show it.
struct ResidentCard {
    QString number;  // 住户编号
    QString name;    // 姓名
    QString address; // 栋号 + "栋" + 单元 + "单元" + 房号 + "号"
    QString phone;   // 联系电话
};

// The residents an entry of the lookup box names, in table order: everyone whose name is the
// entry (in any community), the resident whose number is the community box followed by the
// entry, and, for an entry of digits and hyphens, everyone whose mobile or telephone number
// has the same digits (the whole number, hyphens left out).
std::vector<ResidentCard> lookUpResidents(Database& db, const QString& community, const QString& entry);

// The entry as a full nine-digit 住户编号 (as receipts print it) of a resident; none when it is
// not one.
std::optional<QString> fullResidentNumber(Database& db, const QString& entry);

// The name of a community (xq.小区名), empty when there is no such community.
QString communityName(Database& db, const QString& community);

} // namespace tv
