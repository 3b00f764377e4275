#pragma once
#include <QString>
#include <array>
#include <optional>

namespace tv {

class Database;

// The data reset: the nine tables (or the settings row) that can be emptied, in the order of
// the check boxes.
namespace datareset {

enum Item { Residents, Settings, Organization, Administrators, Bills, Readings, ChargeItems, Communities, MonthTable };
constexpr int kItemCount = 9;
using Choice = std::array<bool, kItemCount>;

// The check box caption of each item.
QString caption(Item item);

// Why the choice cannot be reset: nothing ticked, or the communities without the
// administrators (a login could never succeed again).
std::optional<QString> refusal(const Choice& choice);

// Empties the ticked tables — the yearly ones of data/<year1>; the bills together with the
// year's payment and certificate records (jfjl, jfmx, zmjl) — and gives the settings row its
// reset defaults, as one unit of work, then brings gly.dbf into its scrambled form. Throws
// StoreError when the unit fails (with nothing changed unless db.broken(): then the store's
// message says what becomes of it at the next start). Once the unit is committed the tables
// stay emptied: a failure of the scrambling is returned as its reason, gly.dbf left plain.
std::optional<QString> run(Database& db, const QString& year1, const Choice& choice);

} // namespace datareset
} // namespace tv
