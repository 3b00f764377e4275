#pragma once
#include <cstdint>

namespace tv::bench {

// Makes SQLite's default file system one that counts the forced syncs (xSync) of every file it
// opens, and otherwise hands every call to the system's own. Call before the first connection.
void installCountingVfs();
std::uint64_t sqliteSyncs();

} // namespace tv::bench
