#pragma once
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace bfhf {

// A failure told to the operator: one line of Chinese on stderr, exit code not 0.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A backup whose tables the program could not start on: its text begins with kDamaged and
// names the fault. The archiver ends with restoreswap::kDamagedExit for it.
struct Damaged : Failure {
    using Failure::Failure;
};
inline constexpr const char* kDamaged = "备份文件已损坏,数据没有改变。";

// Packs every file and directory under `root/dir` (paths in the archive relative to `root`,
// UTF-8 names) into a zip archive at `archive`. The archive is written to a temporary file
// beside it, read back whole, synced and only then renamed over `archive`, so an archive that
// was already there survives any failure.
void pack(const std::filesystem::path& root, const std::string& dir, const std::filesystem::path& archive);

// Checks every entry of the archive without writing anything: only plain files and
// directories under `dir/`, no absolute path, no "..", no links, and at least one file.
// Returns the number of files; a Failure names the first entry refused or the damage found.
std::uint64_t checkEntries(const std::filesystem::path& archive, const std::string& dir);

// Reads the data of every entry through to its end, writing nothing; returns the number of
// bytes. A damaged archive is a Failure.
std::uint64_t readEntries(const std::filesystem::path& archive);

// Replaces `root/dir` by the tree the archive holds under `dir/`. Every entry is checked first
// (checkEntries), before anything is written. The archive is unpacked beside `root/dir`, its
// tables are read (checkTables: a Damaged archive is refused), the files of `root/dir` it lacks
// are copied in, and the two directories are swapped by rename; on any failure `root/dir` is
// left as it was.
void unpack(const std::filesystem::path& archive, const std::filesystem::path& root, const std::string& dir);

// Called before every write and rename (null: nothing): a test that kills the process at a
// random instant learns from it when each one begins.
using WriteHook = void (*)();
void setWriteHook(WriteHook hook);

} // namespace bfhf
