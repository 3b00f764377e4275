#pragma once
#include "residententry.h"

#include <QString>

namespace tv {

// The smart-fill settings of the resident entry screen: a regular block of flats and what the
// next resident takes over from the one just saved. Room numbers are floor, "0", household, so a
// block has at most nine floors per unit and nine households per floor.
struct SmartFillSettings {
    static constexpr int kMaxBuildings = 99, kMaxUnits = 99, kMaxFloors = 9, kMaxHouseholds = 9;

    int buildings = 5;
    int units = 2;      // per building
    int floors = 6;     // per unit
    int households = 2; // per floor
    bool carryArea = true;
    bool carryEmployer = false;
    bool carryCommunity = true;
};

struct Address {
    QString building, unit, room;
    bool operator==(const Address&) const = default;
};

// The address after `saved` in the block, counting households fastest, then floors, units and
// buildings; the last address of the block is proposed again.
Address nextAddress(const SmartFillSettings& s, const Address& saved);

// The boxes for the next resident after `saved` was stored: with smart fill (`s` given) the next
// address and the carried-over fields, without it everything but the community emptied.
ResidentEntryForm nextEntry(const ResidentEntryForm& saved, const SmartFillSettings* s);

} // namespace tv
