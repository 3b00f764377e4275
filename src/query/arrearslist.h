#pragma once
#include "openarrears.h"

#include "reports/arrearslayout.h"
#include "reports/householdarrearslayout.h"

#include "export/sheet.h"

#include "ui/rangeindex.h"

#include <QString>
#include <vector>

namespace tv {

class Database;

// The open bills meeting the item condition of the residents in range, by 住户编号 and then
// in the order of sfd. A resident whose community no longer exists keeps its bills, with an
// empty address, so that the list holds every bill the counts on screen hold.
std::vector<ArrearsRow> arrearsList(Database& db, const RangeIndex& range, const OpenArrears& open,
                                    const RangeSelection& selection, const ItemFilter& item);

// The residents in range, one line each with the count and the sum of those bills: those with
// any (the arrears list by household) or all of them (the range as a list).
enum class Households { Owing, All };
std::vector<HouseholdArrearsRow> householdArrears(Database& db, const RangeIndex& range, const OpenArrears& open,
                                                  const RangeSelection& selection, const ItemFilter& item,
                                                  Households who = Households::Owing);

// The lists as sheets for export, under the title `title`.
Sheet arrearsSheet(const QString& title, std::vector<ArrearsRow> rows);
Sheet householdSheet(const QString& title, std::vector<HouseholdArrearsRow> rows);

} // namespace tv
