#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace tv::io {

// Thin, checked wrappers over the POSIX calls the store makes. Every call that changes a file
// or the directory tree counts as one write; a test can make the k-th of them fail
// (failAfter), which is how the tests prove that nothing half-done is ever left behind.

class File {
public:
    enum class Mode { ReadOnly, ReadWrite, Create };
    File() = default;
    File(const QString& path, Mode mode);
    ~File();
    File(File&& o) noexcept;
    File& operator=(File&& o) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    bool writable() const { return writable_; }
    int fd() const { return fd_; }
    const QString& path() const { return path_; }

    std::int64_t size() const;
    // Reads exactly `len` bytes at `offset`, fewer only at the end of the file.
    QByteArray readAt(std::int64_t offset, std::int64_t len) const;
    void writeAt(std::int64_t offset, QByteArrayView bytes);
    void append(QByteArrayView bytes) { writeAt(size(), bytes); }
    void truncate(std::int64_t len);
    // Reserves disk space up to `end` without changing the file's size, so a later write
    // there cannot fail for want of space.
    void reserve(std::int64_t end);
    void sync();
    void close();

private:
    int fd_ = -1;
    bool writable_ = false;
    QString path_;
};

void renameOver(const QString& from, const QString& to); // rename + sync of the directory
// rename alone: whole against a kill, not against a power cut (work tables only)
void moveOver(const QString& from, const QString& to);
void syncDir(const QString& dir);
void removeFile(const QString& path);
void makeDir(const QString& path); // one level, synced into its parent
void removeTree(const QString& path);
// Writes `bytes` into a new file beside `path`, syncs it and renames it over `path`.
void replaceFile(const QString& path, QByteArrayView bytes);
bool exists(const QString& path);
bool isDir(const QString& path);
// Whether two existing paths lie on one filesystem (a rename between them can work).
bool sameFilesystem(const QString& a, const QString& b);

// Turns errno into the operator's words, naming the file.
[[noreturn]] void fail(const QString& what, const QString& path, int err);

// Test hooks.
// The write after this many succeeds fails, and so do the `failures` after it (-1: every one);
// writes: -1, none fails.
void failAfter(int writes, int failures = -1);
int writesDone();
void countWrite(const QString& path); // raises the injected failure when due
// Called before every write (null: nothing): a test that kills the process at a random instant
// slows the writes down with it and learns when the first one begins.
using WriteHook = void (*)();
void setWriteHook(WriteHook hook);
// Forced syncs (fsync of a file or a directory) made by this process so far.
std::uint64_t syncsDone();

} // namespace tv::io
