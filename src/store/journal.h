#pragma once
#include "io.h"
#include "memofile.h"
#include "storeerror.h"

#include <QString>
#include <utility>
#include <vector>

namespace tv {

// A redo journal beside the data directory. A unit of work is written here and synced before
// any table file changes; the tables are then patched without waiting for the disk, and are
// synced only at a checkpoint, after which the journal is emptied. Start-up replays every whole
// unit it finds (patches are byte ranges, so replaying twice is harmless) and ignores a torn
// last unit, which never reached its commit point.
struct FileRename {
    QString from;
    QString to;
};

class Journal {
public:
    Journal(const QString& path, const QString& baseDir);

    const QString& path() const { return path_; }
    // The unit of a failed commit may still lie whole in the journal, so that the next start
    // could replay it: the outcome of that unit of work is not known until then.
    class Uncertain : public StoreError {
        using StoreError::StoreError;
    };

    // Writes one unit and syncs it: the commit point. On failure the unit is revoked (the
    // journal cut back to what it held before, or the unit's header blanked) and StoreError is
    // thrown; Uncertain when neither could be done.
    void commit(const std::vector<FilePatch>& patches, const std::vector<FileRename>& renames);
    void clear();
    std::int64_t size() const { return size_; }

    // Applies every whole unit of the journal at `path` and empties it; files are synced.
    // Returns the number of units replayed.
    static int replay(const QString& path, const QString& baseDir);

private:
    QString relative(const QString& abs) const;
    bool revoke(std::int64_t at);
    void open();

    QString path_;
    QString baseDir_;
    io::File file_;
    std::int64_t size_ = 0;
};

std::uint32_t crc32(QByteArrayView data);

} // namespace tv
