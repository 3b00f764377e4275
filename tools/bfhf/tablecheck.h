#pragma once
#include <filesystem>

namespace bfhf {

// Reads every table of the schema found in the unpacked data tree `tree` (its own tables, and
// the yearly ones of every year directory) with the store's engine, gly.dbf in either of its
// forms: the header, every live row's memo values, and the schema's fields by name and kind.
// A table the schema requires must be there; one the program makes when it is missing (a
// yearly table, a work table made before use) may be absent. Files the schema does not know
// are left alone: the program never opens them. A damaged work table is made again, empty,
// in the tree (it holds nothing a restore needs). Throws Damaged naming the first fault, or
// Failure when the check itself cannot be done.
void checkTables(const std::filesystem::path& tree);

} // namespace bfhf
