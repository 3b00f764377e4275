#pragma once
#include "session/refusal.h"
#include "store/table.h"

#include <QString>
#include <optional>

namespace tv {

class Database;

// The boxes of the resident entry screen as typed.
struct ResidentEntryForm {
    QString community, code, name, area, telephone, mobile, building, unit, room, employer;
    bool operator==(const ResidentEntryForm&) const = default;
};

// The box a refusal puts the focus on.
enum class EntryBox { Community, Code, Name, Area, Telephone, Building, Unit, Room };

using EntryRefusal = Refusal<EntryBox>;

// The checks of "录入", in their order; the first failure, or nothing when the form passes.
// A resident number is always nine characters: an empty community and a room of fewer than three
// characters are refused.
std::optional<EntryRefusal> checkEntry(const ResidentEntryForm& form);

// The outcome of "录入".
struct EntrySave {
    enum Outcome {
        Saved,
        Refused,  // `refusal` says why; nothing written
        Mismatch, // the code is not building + unit + room: the click ends silently
    };
    Outcome outcome = Refused;
    std::optional<EntryRefusal> refusal;
};

// The checks of "录入" that need the tables, after checkEntry: the number is nine characters,
// its community exists, no resident has it yet. Saved: `row` is the zhzl row to append.
EntrySave prepareResident(Database& db, const ResidentEntryForm& form, Row& row);

// Checks the form and appends the resident to zhzl, on disk before it returns Saved. A value
// the table cannot hold throws StoreError and writes nothing.
EntrySave saveResident(Database& db, const ResidentEntryForm& form);

} // namespace tv
