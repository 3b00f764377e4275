#pragma once
#include "openarrears.h"

#include "reports/arrearslayout.h"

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

} // namespace tv
