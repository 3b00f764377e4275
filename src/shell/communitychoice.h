#pragma once
#include <QString>
#include <vector>

namespace tv {
class Database;

// The communities offered by the current-community switch.
struct CommunityChoice {
    QString number;  // 小区号
    QString name;    // 小区名
    QString address; // 小区地址

    // What the preview box shows: "01号" + the name.
    QString preview() const { return number + QStringLiteral("号") + name; }
};

// Every community, ordered by 小区号 (rows with equal numbers keep their table order).
std::vector<CommunityChoice> communitiesByNumber(Database& db);

} // namespace tv
