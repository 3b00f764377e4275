#pragma once
#include "io.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace tv {

struct FilePatch {
    QString path; // absolute path of the file
    std::int64_t offset;
    QByteArray bytes;
};

// The memo file (.fpt) beside a table: a 512-byte header holding the next free block and the
// block size (both big-endian), then blocks of [type, length, data]. New memo values always go
// into fresh blocks at the end, so a row rewritten or purged never disturbs another row's memo.
class MemoFile {
public:
    MemoFile(const QString& path, bool writable);

    static QByteArray emptyFile(int blockSize = 64);

    const QString& path() const { return path_; }
    QString read(std::uint32_t block) const;
    // Patches that store `text` in fresh blocks; `nextFree` is advanced past them.
    // Returns the block number (0 for an empty text, which needs no block).
    std::uint32_t place(const QByteArray& bytes, std::uint32_t& nextFree, std::vector<FilePatch>& out) const;
    std::uint32_t nextFree() const { return nextFree_; }
    int blockSize() const { return blockSize_; }
    void reload();
    io::File& file() { return file_; }

private:
    QString path_;
    io::File file_;
    std::uint32_t nextFree_ = 0;
    int blockSize_ = 64;
};

} // namespace tv
