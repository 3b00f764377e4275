#pragma once
#include <QStringView>

namespace tv {
class Database;
class Table;

// Rewrites `t` so that its character field `field` is at least `width` bytes wide, for a value
// that an older installation's narrower field cannot hold (a password in protected form).
// Every record keeps its bytes — deletion mark and memo pointers included, the memo file is not
// touched; the widened field is padded with blanks. Committed work is checkpointed first, so no
// journal entry can be replayed over the new layout; the new file is written beside the old
// one, synced and renamed over it, so a crash leaves one whole table or the other.
// Returns false, changing nothing, when the field is wide enough already.
bool widenField(Database& db, Table& t, QStringView field, int width);

} // namespace tv
