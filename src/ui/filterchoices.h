#pragma once

class QComboBox;

namespace tv {
class Database;

// The community and operator choices of the query screens: an "all" entry (its data empty),
// then each row by number, shown as number and name, with the number as its data.
void addCommunityChoices(QComboBox* box, Database& db); // "00全部小区", "01阳光小区" …
void addOperatorChoices(QComboBox* box, Database& db);  // "全部管理员", "001 王管理" …

} // namespace tv
