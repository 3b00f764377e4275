#pragma once
class QString;

namespace tv::restoreswap {

// A restore unpacks the archive beside data/ and swaps the directories by rename, so data/ is
// always either the old tree or the new one. The steps, each a rename:
//   unpack into kUnpacking → rename it to kReady (unpacked whole) →
//   rename data to kOld → rename kReady to data → remove kOld.
// The archiver bfhf takes these steps; the start-up completes them after a crash.
inline constexpr const char* kUnpacking = ".restore-unpacking";
inline constexpr const char* kReady = ".restore-ready";
inline constexpr const char* kOld = ".restore-old";

// bfhf's exit code when it refused a backup whose tables the program could not start on;
// data/ is untouched and its one line on stderr says what is wrong.
inline constexpr int kDamagedExit = 3;

// Completes or discards a swap that was interrupted in the office directory: a half unpacked
// tree is removed (data/ stays as it was), a whole one is put in place of data/, and the old
// tree is removed. Throws StoreError when a rename fails.
void finish(const QString& officeDir);

} // namespace tv::restoreswap
