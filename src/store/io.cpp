/*
 * Wraps the file calls of the operating system so that a failure becomes a StoreError with a
 * readable reason. Changing operations pass through countWrite before their system call, which
 * runs the hook, may raise an injected failure and otherwise adds to the count. Larger steps are
 * built from smaller ones: replaceFile writes and syncs a temporary file, then hands it to
 * renameOver, which also syncs the directory. The counters and the hook are plain globals shared
 * by the whole process, with no locking.
 */
#include "io.h"

#include "errnotext.h"
#include "storeerror.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tv::io {

namespace {
int g_failAfter = -1;
int g_writes = 0;
int g_failures = -1;
int g_failed = 0;
WriteHook g_hook = nullptr;
std::uint64_t g_syncs = 0;

QByteArray native(const QString& path) { return QFile::encodeName(path); }
} // namespace

void failAfter(int writes, int failures)
{
    g_failAfter = writes;
    g_failures = failures;
    g_failed = 0;
    g_writes = 0;
}

int writesDone() { return g_writes; }

void setWriteHook(WriteHook hook) { g_hook = hook; }

std::uint64_t syncsDone() { return g_syncs; }

void countWrite(const QString& path)
{
    if (g_hook)
        g_hook();
    // With failAfter(2, 1) two writes pass, the third throws and the fourth passes again. A
    // refused write does not raise g_writes, so the condition stays due until the failures are
    // used up.
    if (g_failAfter >= 0 && g_writes >= g_failAfter && (g_failures < 0 || g_failed++ < g_failures))
        throw StoreError(QStringLiteral("写入文件 %1 时出错(模拟故障)。").arg(QDir::toNativeSeparators(path)));
    ++g_writes;
}

void fail(const QString& what, const QString& path, int err)
{
    const QString reason = QString::fromUtf8(errnoReason(err));
    // The three texts are filled in by one call, so a path that contains %3 is not taken for a
    // placeholder.
    throw StoreError(QStringLiteral("%1 %2 失败:%3。").arg(what, QDir::toNativeSeparators(path), reason));
}

File::File(const QString& path, Mode mode) : path_(path)
{
    int flags = O_CLOEXEC;
    switch (mode) {
    case Mode::ReadOnly:
        flags |= O_RDONLY;
        break;
    case Mode::ReadWrite:
        flags |= O_RDWR;
        break;
    case Mode::Create:
        flags |= O_RDWR | O_CREAT | O_TRUNC;
        // Counted before the open, because O_TRUNC empties an existing file at once; an injected
        // failure thus leaves it as it was.
        countWrite(path);
        break;
    }
    fd_ = ::open(native(path).constData(), flags, 0644);
    if (fd_ < 0)
        fail(mode == Mode::ReadOnly ? QStringLiteral("打开") : QStringLiteral("打开(写)"), path, errno);
    writable_ = mode != Mode::ReadOnly;
}

File::~File() { close(); }

// The source gives up its descriptor; otherwise both destructors would close the same number,
// which might by then belong to another file.
File::File(File&& o) noexcept : fd_(o.fd_), writable_(o.writable_), path_(std::move(o.path_)) { o.fd_ = -1; }

File& File::operator=(File&& o) noexcept
{
    if (this != &o) {
        close();
        fd_ = o.fd_;
        writable_ = o.writable_;
        path_ = std::move(o.path_);
        o.fd_ = -1;
    }
    return *this;
}

void File::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

std::int64_t File::size() const
{
    struct stat st;
    if (::fstat(fd_, &st) != 0)
        fail(QStringLiteral("读取"), path_, errno);
    return st.st_size;
}

QByteArray File::readAt(std::int64_t offset, std::int64_t len) const
{
    QByteArray out(static_cast<qsizetype>(len), Qt::Uninitialized);
    std::int64_t done = 0;
    // One pread may return less than was asked, so reading goes on until len bytes or the end of
    // the file. Asking for 100 bytes at 950 in a file of 1000 gives 50.
    while (done < len) {
        const ssize_t n = ::pread(fd_, out.data() + done, static_cast<size_t>(len - done), offset + done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(QStringLiteral("读取"), path_, errno);
        }
        if (n == 0)
            break;
        done += n;
    }
    out.truncate(static_cast<qsizetype>(done));
    return out;
}

void File::writeAt(std::int64_t offset, QByteArrayView bytes)
{
    countWrite(path_);
    std::int64_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd_, bytes.data() + done, static_cast<size_t>(bytes.size() - done), offset + done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(QStringLiteral("写入"), path_, errno);
        }
        done += n;
    }
}

void File::truncate(std::int64_t len)
{
    countWrite(path_);
    if (::ftruncate(fd_, len) != 0)
        fail(QStringLiteral("写入"), path_, errno);
}

void File::reserve(std::int64_t end)
{
    const std::int64_t cur = size();
    if (end <= cur)
        return;
    countWrite(path_);
    // For a size of 1000 and an end of 5000 this reserves 4000 bytes from 1000 on, while size()
    // still gives 1000 and append still writes there.
    const int r = ::fallocate(fd_, FALLOC_FL_KEEP_SIZE, cur, end - cur);
    // A filesystem without this call is accepted: nothing is reserved there, and a later write can
    // still run out of space.
    if (r != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
        fail(QStringLiteral("写入"), path_, errno);
}

void File::sync()
{
    countWrite(path_);
    ++g_syncs;
    if (::fsync(fd_) != 0)
        fail(QStringLiteral("写入"), path_, errno);
}

void syncDir(const QString& dir)
{
    const int fd = ::open(native(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        fail(QStringLiteral("打开目录"), dir, errno);
    ++g_syncs;
    const int r = ::fsync(fd);
    // Kept before close, which may overwrite errno. EINVAL is let through below, as some
    // filesystems cannot sync a directory.
    const int err = errno;
    ::close(fd);
    if (r != 0 && err != EINVAL)
        fail(QStringLiteral("写入目录"), dir, err);
}

void renameOver(const QString& from, const QString& to)
{
    countWrite(to);
    if (::rename(native(from).constData(), native(to).constData()) != 0)
        fail(QStringLiteral("替换"), to, errno);
    const QString a = QFileInfo(from).absolutePath(), b = QFileInfo(to).absolutePath();
    // The target directory goes first, so the new name is forced to disk before the loss of the
    // old one.
    syncDir(b);
    if (a != b)
        syncDir(a);
}

void moveOver(const QString& from, const QString& to)
{
    countWrite(to);
    if (::rename(native(from).constData(), native(to).constData()) != 0)
        fail(QStringLiteral("替换"), to, errno);
}

void removeFile(const QString& path)
{
    countWrite(path);
    // A file that is already gone counts as removed, so the step can be repeated.
    if (::unlink(native(path).constData()) != 0 && errno != ENOENT)
        fail(QStringLiteral("删除"), path, errno);
}

void makeDir(const QString& path)
{
    countWrite(path);
    if (::mkdir(native(path).constData(), 0755) != 0 && errno != EEXIST)
        fail(QStringLiteral("建立目录"), path, errno);
    // Synced even when the directory existed, since an earlier attempt may have stopped between
    // the two steps.
    syncDir(QFileInfo(path).absolutePath());
}

void removeTree(const QString& path)
{
    countWrite(path);
    QDir(path).removeRecursively();
}

void replaceFile(const QString& path, QByteArrayView bytes)
{
    const QString tmp = path + QStringLiteral(".tvtmp");
    {
        File f(tmp, File::Mode::Create);
        try {
            f.writeAt(0, bytes);
            f.sync();
        } catch (...) {
            // The clean-up calls unlink directly, so an injected failure cannot interrupt it and
            // the first exception reaches the caller.
            f.close();
            ::unlink(native(tmp).constData());
            throw;
        }
    }
    // If the rename worked and only the directory sync failed, path already has the new bytes
    // although an exception is thrown; the unlink then finds nothing.
    try {
        renameOver(tmp, path);
    } catch (...) {
        ::unlink(native(tmp).constData());
        throw;
    }
}

bool exists(const QString& path)
{
    // Any failure of stat gives false, as does a symbolic link whose target is absent.
    struct stat st;
    return ::stat(native(path).constData(), &st) == 0;
}

bool sameFilesystem(const QString& a, const QString& b)
{
    struct stat sa, sb;
    return ::stat(native(a).constData(), &sa) == 0 && ::stat(native(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev;
}

bool isDir(const QString& path)
{
    struct stat st;
    return ::stat(native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace tv::io
