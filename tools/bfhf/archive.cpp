/*
 * Packs a data directory into a zip archive and restores such an archive over the current data.
 * Both directions build the result under a temporary name, sync it to disk and rename it into
 * place only once it has been checked. For packing the check is a full read back; for restoring,
 * the entry paths are checked before anything is written and the tables after unpacking. Errors
 * are thrown as Failure through fail, and the cleanup in pack and unpack relies on that. Writes
 * made by writeAll and the renames first call an optional hook.
 */
#include "archive.h"
#include "tablecheck.h"

#include "store/errnotext.h"
#include "store/restoreswap.h"
#include "store/schema.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace bfhf {

namespace {

// A table of a yearly directory that came after the first installations (payment records and
// the like): its .dbf or .fpt.
bool isNewerYearlyTable(const fs::path& file)
{
    // The comparison is exact, so an extension in capitals does not count as a table here.
    const std::string ext = file.extension().string();
    if (ext != ".dbf" && ext != ".fpt")
        return false;
    const QString name = QString::fromStdString(file.stem().string());
    // A table with an empty addedWith was there from the start and gives false. Only the file name
    // is looked at; the caller has to make sure that the directory is one the archive holds.
    for (const tv::schema::TableDef& t : tv::schema::yearlyTables())
        if (!t.addedWith.isEmpty() && t.name == name)
            return true;
    return false;
}

// One MiB, used both as the copy buffer size and as the read size for archives.
constexpr std::size_t kBlock = 1 << 20;

// Shared by the whole process; null means that nothing is called before a write.
WriteHook g_hook = nullptr;

void beforeWrite()
{
    if (g_hook)
        g_hook();
}

[[noreturn]] void fail(const std::string& why) { throw Failure(why); }

std::string errnoText(int err) { return tv::errnoReason(err); }

// Closes a file descriptor when it goes out of scope.
struct Fd {
    // A negative value means that there is nothing to close, as for a failed open or a directory
    // entry in pack.
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // A copy would close the same descriptor twice, and the second close could hit a file opened
    // in between.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    // A close can report a write error that the destructor would swallow, so written files are
    // closed through this. The member is cleared first, because fail throws and the destructor
    // would otherwise close the number again.
    void closeChecked(const std::string& what)
    {
        const int f = fd;
        fd = -1;
        if (::close(f) != 0)
            fail(what + errnoText(errno));
    }
};

void writeAll(int fd, const char* p, std::size_t n, const fs::path& path)
{
    // write may take fewer bytes than asked for, so the loop moves on by what was taken until
    // nothing is left. A call interrupted by a signal is repeated with the same data.
    while (n > 0) {
        beforeWrite();
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            fail("写入文件 " + path.string() + " 失败: " + errnoText(errno));
        }
        p += w;
        n -= std::size_t(w);
    }
}

void syncPath(const fs::path& path, int flags)
{
    Fd f(::open(path.c_str(), flags | O_CLOEXEC));
    if (f.fd < 0 || ::fsync(f.fd) != 0)
        fail("无法写入磁盘 " + path.string() + ": " + errnoText(errno));
}

// Syncing a file does not by itself make its name durable; new names and renames need a sync of
// the directory that holds them.
void syncDir(const fs::path& dir) { syncPath(dir, O_RDONLY | O_DIRECTORY); }

void renameChecked(const fs::path& from, const fs::path& to)
{
    beforeWrite();
    if (::rename(from.c_str(), to.c_str()) != 0)
        fail("无法将 " + from.string() + " 改名为 " + to.string() + ": " + errnoText(errno));
}

// A path that does not exist is no error here, so callers can clear leftovers without looking for
// them first.
void removeTree(const fs::path& p)
{
    std::error_code ec;
    fs::remove_all(p, ec);
    if (ec)
        fail("无法删除 " + p.string() + ": " + ec.message());
}

using ArchivePtr = std::unique_ptr<archive, int (*)(archive*)>;

std::string archiveError(archive* a)
{
    const char* e = archive_error_string(a);
    return e ? e : "未知错误";
}

// The pointer frees the archive on every way out, including when fail throws during opening.
ArchivePtr openForReading(const fs::path& path)
{
    ArchivePtr a(archive_read_new(), archive_read_free);
    archive_read_support_format_zip(a.get());
    archive_read_set_options(a.get(), "hdrcharset=UTF-8");
    if (archive_read_open_filename(a.get(), path.c_str(), kBlock) != ARCHIVE_OK)
        fail("无法打开备份文件 " + path.string() + ": " + archiveError(a.get()));
    return a;
}

// The next entry, or null at the end; a damaged archive is a failure.
archive_entry* nextEntry(archive* a, const fs::path& path)
{
    archive_entry* e = nullptr;
    // The entry belongs to the archive and is valid until the next header is read. Warnings are
    // treated like errors: any result other than OK or the end of the archive is a failure.
    const int r = archive_read_next_header(a, &e);
    if (r == ARCHIVE_EOF)
        return nullptr;
    if (r != ARCHIVE_OK)
        fail("备份文件 " + path.string() + " 已损坏或不完整: " + archiveError(a));
    return e;
}

// Reads the entry's data and hands every block to `sink`; returns the number of bytes.
template <class Sink> std::uint64_t readData(archive* a, const fs::path& path, Sink&& sink)
{
    std::uint64_t total = 0;
    for (;;) {
        const void* buf = nullptr;
        size_t len = 0;
        la_int64_t offset = 0;
        const int r = archive_read_data_block(a, &buf, &len, &offset);
        if (r == ARCHIVE_EOF)
            return total;
        if (r != ARCHIVE_OK)
            fail("备份文件 " + path.string() + " 已损坏或不完整: " + archiveError(a));
        // Blocks must follow each other without a gap. After 1000 bytes the next block has to
        // start at offset 1000; otherwise the sink, which gets no offsets, would put the data in
        // the wrong place.
        if (std::uint64_t(offset) != total)
            fail("备份文件 " + path.string() + " 的内容不连续");
        sink(static_cast<const char*>(buf), len);
        total += len;
    }
}

std::string entryName(archive_entry* e)
{
    // The UTF-8 name is preferred, the raw one is used when no UTF-8 form is available, and an
    // entry without either gives an empty string, which checkedPath refuses.
    const char* utf8 = archive_entry_pathname_utf8(e);
    const char* name = utf8 ? utf8 : archive_entry_pathname(e);
    return name ? name : "";
}

// The entry's path inside `dir`, or a failure naming why it may not be unpacked.
fs::path checkedPath(archive_entry* e, const std::string& dir)
{
    // For the directory data, the name data/2023/a.dbf gives 2023/a.dbf, and data/ gives an empty
    // path, meaning the directory itself. The name other/a.dbf is refused.
    const std::string name = entryName(e);
    if (name.empty())
        fail("备份文件中有一个没有名字的项目");
    // A colon is refused anywhere in the name, which covers drive letters such as C: as well.
    if (name.front() == '/' || name.front() == '\\' || name.find(':') != std::string::npos)
        fail("备份文件中的 " + name + " 是绝对路径,拒绝恢复");
    const mode_t type = archive_entry_filetype(e);
    // Links are refused because later entries could be written through them to a place outside the
    // directory.
    if ((type != AE_IFREG && type != AE_IFDIR) || archive_entry_hardlink(e) || archive_entry_symlink(e))
        fail("备份文件中的 " + name + " 不是普通文件或目录,拒绝恢复");
    std::string normal = name;
    // Backslashes become separators before the path is split, so a ".." between backslashes is
    // found by the loop below too.
    std::replace(normal.begin(), normal.end(), '\\', '/');
    fs::path inside;
    bool first = true;
    for (const fs::path& part : fs::path(normal)) {
        const std::string s = part.string();
        if (s == "..")
            fail("备份文件中的 " + name + " 含有 \"..\",拒绝恢复");
        // A trailing slash gives an empty last part, and "." changes nothing, so both are skipped
        // without counting as the first part.
        if (s.empty() || s == ".")
            continue;
        if (first) {
            if (s != dir)
                fail("备份文件中的 " + name + " 不在 " + dir + " 目录下,拒绝恢复");
            first = false;
            continue;
        }
        inside /= part;
    }
    // Still true when the name has no real part at all, for example "./".
    if (first)
        fail("备份文件中的 " + name + " 不在 " + dir + " 目录下,拒绝恢复");
    return inside;
}

void copyFile(const fs::path& from, const fs::path& to)
{
    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0)
        fail("无法读取 " + from.string() + ": " + errnoText(errno));
    // An existing file is emptied first, while a symbolic link with this name makes the open fail
    // instead of being followed.
    Fd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (out.fd < 0)
        fail("无法建立 " + to.string() + ": " + errnoText(errno));
    std::vector<char> buf(kBlock);
    for (;;) {
        const ssize_t n = ::read(in.fd, buf.data(), buf.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("无法读取 " + from.string() + ": " + errnoText(errno));
        }
        if (n == 0)
            break;
        writeAll(out.fd, buf.data(), std::size_t(n), to);
    }
    // The data is synced before the close, so a full disk or write error is reported before the
    // copy counts as done.
    if (::fsync(out.fd) != 0)
        fail("无法写入磁盘 " + to.string() + ": " + errnoText(errno));
    out.closeChecked("无法写入 " + to.string() + ": ");
}

struct Counts {
    std::uint64_t entries = 0, bytes = 0;
    bool operator==(const Counts&) const = default;
};

// Reads the data of every entry although it keeps only the totals, because damage inside an entry
// shows up only when its data is unpacked.
Counts readBack(const fs::path& path)
{
    ArchivePtr a = openForReading(path);
    Counts c;
    while (nextEntry(a.get(), path)) {
        ++c.entries;
        c.bytes += readData(a.get(), path, [](const char*, std::size_t) {});
    }
    return c;
}

} // namespace

void setWriteHook(WriteHook hook) { g_hook = hook; }

void pack(const fs::path& root, const std::string& dir, const fs::path& archivePath)
{
    const fs::path source = root / dir;
    std::error_code ec;
    if (!fs::is_directory(source, ec))
        fail("找不到要备份的目录 " + source.string());

    std::vector<fs::path> items;
    for (auto it = fs::recursive_directory_iterator(source, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        items.push_back(it->path());
    if (ec)
        fail("无法读取目录 " + source.string() + ": " + ec.message());
    // Sorting makes the order of entries independent of the file system and puts a directory
    // before its contents.
    std::sort(items.begin(), items.end());

    // The archive grows under this name, so a backup already at archivePath stays untouched until
    // the new one has been verified.
    const fs::path tmp = archivePath.string() + ".part";
    Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.fd < 0)
        fail("无法建立备份文件 " + tmp.string() + ": " + errnoText(errno));
    try {
        ArchivePtr a(archive_write_new(), archive_write_free);
        archive_write_set_format_zip(a.get());
        if (archive_write_set_options(a.get(), "zip:hdrcharset=UTF-8,zip:compression-level=1") != ARCHIVE_OK ||
            archive_write_open_fd(a.get(), fd.fd) != ARCHIVE_OK)
            fail("无法建立备份文件 " + tmp.string() + ": " + archiveError(a.get()));

        Counts written;
        std::vector<char> buf(kBlock);
        for (const fs::path& p : items) {
            // The status of a link itself is taken, not that of its target, so links and special
            // files end in the failure below.
            const fs::file_status st = fs::symlink_status(p, ec);
            // The name starts with dir, as checkedPath demands on restoring: root/data/2023/a.dbf
            // is stored as data/2023/a.dbf.
            const std::string name = (fs::path(dir) / p.lexically_relative(source)).generic_string();
            const bool isDir = fs::is_directory(st);
            if (!isDir && !fs::is_regular_file(st))
                fail(p.string() + " 不是普通文件或目录,无法备份");
            std::unique_ptr<archive_entry, void (*)(archive_entry*)> e(archive_entry_new(), archive_entry_free);
            archive_entry_update_pathname_utf8(e.get(), isDir ? (name + "/").c_str() : name.c_str());
            archive_entry_set_filetype(e.get(), isDir ? AE_IFDIR : AE_IFREG);
            archive_entry_set_perm(e.get(), isDir ? 0755 : 0644);
            struct stat sb {};
            if (::stat(p.c_str(), &sb) == 0)
                archive_entry_set_mtime(e.get(), sb.st_mtime, 0);
            Fd in(isDir ? -1 : ::open(p.c_str(), O_RDONLY | O_CLOEXEC));
            if (!isDir) {
                // The size is taken from the opened file, the same one the data is read from, and
                // it has to be in the header before any data is written.
                if (in.fd < 0 || ::fstat(in.fd, &sb) != 0)
                    fail("无法读取 " + p.string() + ": " + errnoText(errno));
                archive_entry_set_size(e.get(), sb.st_size);
            }
            if (archive_write_header(a.get(), e.get()) != ARCHIVE_OK)
                fail("无法写入备份文件: " + archiveError(a.get()));
            ++written.entries;
            // Exactly the announced number of bytes is read. If a file grows meanwhile, the extra
            // bytes are left out; if it shrinks, read returns 0 too early and the backup fails.
            std::uint64_t left = isDir ? 0 : std::uint64_t(sb.st_size);
            while (left > 0) {
                const ssize_t n = ::read(in.fd, buf.data(), std::min<std::uint64_t>(buf.size(), left));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    fail("无法读取 " + p.string() + ": " +
                         (n < 0 ? errnoText(errno) : std::string("文件在备份时变短了")));
                if (archive_write_data(a.get(), buf.data(), std::size_t(n)) != n)
                    fail("无法写入备份文件: " + archiveError(a.get()));
                left -= std::uint64_t(n);
                written.bytes += std::uint64_t(n);
            }
        }
        // Closing writes the directory at the end of the zip, so it has to come before the sync
        // and the read back.
        if (archive_write_close(a.get()) != ARCHIVE_OK)
            fail("无法写入备份文件: " + archiveError(a.get()));
        if (::fsync(fd.fd) != 0)
            fail("无法写入磁盘 " + tmp.string() + ": " + errnoText(errno));
        fd.closeChecked("无法写入备份文件 " + tmp.string() + ": ");
        // Entries and bytes counted while writing must equal those read back. With 3 files of 100
        // bytes and one directory, both sides have to show 4 entries and 300 bytes.
        if (!(readBack(tmp) == written))
            fail("备份文件 " + tmp.string() + " 读回时与数据不符");
        renameChecked(tmp, archivePath);
        syncDir(archivePath.parent_path().empty() ? fs::path(".") : archivePath.parent_path());
    } catch (...) {
        ::unlink(tmp.c_str());
        // The partial file is gone by now. If only the last directory sync failed, the rename has
        // already happened and the new archive stays at its final name.
        throw;
    }
}

// Goes through the headers without unpacking data and throws at the first entry that may not be
// restored. The result counts file entries, not directories, and is never 0.
std::uint64_t checkEntries(const fs::path& archivePath, const std::string& dir)
{
    ArchivePtr a = openForReading(archivePath);
    std::set<fs::path> files, dirs;
    std::uint64_t count = 0;
    while (archive_entry* e = nextEntry(a.get(), archivePath)) {
        const fs::path inside = checkedPath(e, dir);
        const bool isDir = archive_entry_filetype(e) == AE_IFDIR;
        // An empty path is fine for the directory itself, but a file cannot take the place of dir.
        if (inside.empty() && !isDir)
            fail("备份文件中的 " + entryName(e) + " 不是 " + dir + " 目录下的文件,拒绝恢复");
        // Parent directories are recorded even if the archive has no entry for them: 2023/a.dbf
        // adds 2023. The path is relative, so the walk up ends at an empty path.
        for (fs::path p = isDir ? inside : inside.parent_path(); !p.empty(); p = p.parent_path())
            dirs.insert(p);
        if (!isDir) {
            files.insert(inside);
            ++count;
        }
    }
    // This needs the complete sets, as the clashing entries can come in either order.
    for (const fs::path& f : files)
        if (dirs.count(f))
            fail("备份文件中的 " + dir + "/" + f.generic_string() + " 既是文件又是目录,拒绝恢复");
    if (count == 0)
        fail("备份文件 " + archivePath.string() + " 中没有数据文件");
    return count;
}

// Returns the number of data bytes after reading them all, so a damaged archive throws here.
std::uint64_t readEntries(const fs::path& archivePath) { return readBack(archivePath).bytes; }

void unpack(const fs::path& archivePath, const fs::path& root, const std::string& dir)
{
    const fs::path target = root / dir;
    // All three lie beside the data directory under root, so the swap can be done with renames
    // instead of copies.
    const fs::path unpacking = root / tv::restoreswap::kUnpacking, ready = root / tv::restoreswap::kReady,
                   old = root / tv::restoreswap::kOld;
    std::error_code ec;
    if (!fs::is_directory(target, ec))
        fail("找不到数据目录 " + target.string());

    // First every entry is checked, before anything is written.
    checkEntries(archivePath, dir);

    // Leftovers of an earlier restore must go first; files in unpacking would mix with the new
    // ones, and the later renames need the names ready and old to be free.
    for (const fs::path& p : {unpacking, ready, old})
        removeTree(p);
    try {
        fs::create_directory(unpacking);
        // Collects the directories that receive something, so that each can be synced once its
        // contents are complete.
        std::set<fs::path> dirs{unpacking};
        ArchivePtr a = openForReading(archivePath);
        while (archive_entry* e = nextEntry(a.get(), archivePath)) {
            // The archive is opened a second time, so each path is checked again on the entry that
            // is really written.
            const fs::path dest = unpacking / checkedPath(e, dir);
            if (archive_entry_filetype(e) == AE_IFDIR) {
                fs::create_directories(dest);
                dirs.insert(dest);
                continue;
            }
            fs::create_directories(dest.parent_path());
            dirs.insert(dest.parent_path());
            Fd out(::open(dest.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
            if (out.fd < 0)
                fail("无法建立 " + dest.string() + ": " + errnoText(errno));
            readData(a.get(), archivePath, [&](const char* p, std::size_t n) { writeAll(out.fd, p, n, dest); });
            if (::fsync(out.fd) != 0)
                fail("无法写入磁盘 " + dest.string() + ": " + errnoText(errno));
            out.closeChecked("无法写入 " + dest.string() + ": ");
        }
        // The program must be able to start on what the archive holds, before anything of
        // the current data is mixed in.
        checkTables(unpacking);

        // Files of the data directory that the archive does not hold are kept, except the
        // newer tables of a year the archive holds: they belong with that year's current bills,
        // and the start-up makes them empty beside the restored ones.
        const std::set<fs::path> archivedDirs = dirs;
        for (auto it = fs::recursive_directory_iterator(target); it != fs::recursive_directory_iterator(); ++it) {
            // A current file keeps its relative place: target/2022/a.dbf goes to
            // unpacking/2022/a.dbf, unless the archive has already put a file there.
            const fs::path dest = unpacking / it->path().lexically_relative(target);
            if (it->is_directory()) {
                fs::create_directories(dest);
                // Added to dirs but not to archivedDirs, which was copied before the loop. A year
                // that exists only in the current data therefore keeps its newer tables.
                dirs.insert(dest);
            } else if (it->is_regular_file() && !fs::exists(fs::symlink_status(dest)) &&
                       !(archivedDirs.count(dest.parent_path()) && isNewerYearlyTable(dest))) {
                copyFile(it->path(), dest);
            }
        }
        // The directories are synced before the rename, so that the name ready stands for a
        // complete set of data on disk.
        for (const fs::path& d : dirs)
            syncDir(d);
        renameChecked(unpacking, ready);
        syncDir(root);
    } catch (const fs::filesystem_error& e) {
        // An error while clearing up is dropped so that the first failure is the one reported. The
        // current data has not been moved yet.
        std::error_code ignored;
        fs::remove_all(unpacking, ignored);
        fail(std::string("恢复时无法写入文件: ") + e.what());
    } catch (...) {
        std::error_code ignored;
        fs::remove_all(unpacking, ignored);
        throw;
    }

    // The swap: from here on the start-up completes whatever a crash interrupts.
    renameChecked(target, old);
    beforeWrite();
    // Called directly instead of through renameChecked, because a failure here has to put the old
    // directory back before it is reported.
    if (::rename(ready.c_str(), target.c_str()) != 0) {
        // Saved at once, since the calls that undo the swap can change errno.
        const int err = errno;
        renameChecked(old, target);
        removeTree(ready);
        fail("无法将恢复的数据放入 " + target.string() + ": " + errnoText(err));
    }
    // The swap must be on disk before the old data is deleted; otherwise a crash could lose the
    // old directory while the rename was not yet durable.
    syncDir(root);
    removeTree(old);
}

} // namespace bfhf
