/*
 * Makes a group of file patches and renames durable as one unit. commit packs them into a payload,
 * puts a magic number, length and checksum in front, and appends and syncs the result at size_,
 * the end of the last good unit. After a failed commit size_ stays where it was, and revoke tries
 * to make the leftover bytes unreplayable. replay walks the units from the start, applies them in
 * order until one does not check out, syncs the patched files and only then empties the journal.
 */
#include "journal.h"
#include "storeerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <bit>
#include <cstring>
#include <map>
#include <set>

namespace tv {

namespace {

// Stored low byte first, so the file shows the letters in reading order. The four zero bytes that
// revoke writes cannot match it.
constexpr std::uint32_t kMagic = 0x554A5654; // "TVJU"

// The CRC-32 (IEEE) tables for eight bytes at a time: tables[0] is the classic byte table,
// tables[k][i] the CRC of byte i followed by k zero bytes.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;
CrcTables makeCrcTables()
{
    CrcTables t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    // Appending a zero byte is one table step. t[0][1] is 0x77073096, so t[1][1] is the entry for
    // its low byte 0x96, xored with 0x00770730.
    for (std::uint32_t i = 0; i < 256; ++i)
        for (std::size_t k = 1; k < 8; ++k)
            t[k][i] = t[0][t[k - 1][i] & 0xFF] ^ (t[k - 1][i] >> 8);
    return t;
}

// Numbers are written in the machine's own byte order and Reader takes them back the same way; the
// assertion in crc32 pins that order to little-endian.
void put32(QByteArray& b, std::uint32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); }
void put64(QByteArray& b, std::uint64_t v) { b.append(reinterpret_cast<const char*>(&v), 8); }
void putStr(QByteArray& b, const QString& s)
{
    const QByteArray u = s.toUtf8();
    put32(b, std::uint32_t(u.size()));
    b.append(u);
}

struct Reader {
    QByteArrayView d;
    qsizetype pos = 0;
    // Once false it stays false, so a caller may do several reads and check once. A failed read
    // returns zero or nothing and does not move pos.
    bool ok = true;
    std::uint32_t u32()
    {
        if (pos + 4 > d.size()) {
            ok = false;
            return 0;
        }
        std::uint32_t v;
        std::memcpy(&v, d.data() + pos, 4);
        pos += 4;
        return v;
    }
    std::uint64_t u64()
    {
        if (pos + 8 > d.size()) {
            ok = false;
            return 0;
        }
        std::uint64_t v;
        std::memcpy(&v, d.data() + pos, 8);
        pos += 8;
        return v;
    }
    // The result is a view into d, not a copy, so the buffer must outlive it.
    QByteArrayView bytes(std::uint32_t n)
    {
        if (pos + qsizetype(n) > d.size()) {
            ok = false;
            return {};
        }
        auto v = d.sliced(pos, n);
        pos += n;
        return v;
    }
    QString str()
    {
        const auto n = u32();
        return ok ? QString::fromUtf8(bytes(n)) : QString();
    }
};

} // namespace

std::uint32_t crc32(QByteArrayView data)
{
    static_assert(std::endian::native == std::endian::little, "the eight bytes are read as two little-endian words");
    static const CrcTables t = makeCrcTables();
    std::uint32_t c = 0xFFFFFFFFu;
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    qsizetype n = data.size();
    for (; n >= 8; n -= 8, p += 8) {
        std::uint32_t lo, hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + 4, 4);
        // The running checksum goes into the first four bytes only. The first byte has seven more
        // behind it and uses t[7], the last uses t[0].
        lo ^= c;
        c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^ t[3][hi & 0xFF] ^
            t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
    }
    // Takes the up to seven bytes left over: 20 bytes are two rounds of eight and four steps here.
    // Empty data gives 0.
    for (; n > 0; --n, ++p)
        c = t[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

Journal::Journal(const QString& path, const QString& baseDir) : path_(path), baseDir_(baseDir) {}

void Journal::open()
{
    if (file_.isOpen())
        return;
    if (!io::exists(path_)) {
        file_ = io::File(path_, io::File::Mode::Create);
        io::syncDir(QFileInfo(path_).absolutePath());
    } else {
        file_ = io::File(path_, io::File::Mode::ReadWrite);
    }
    // An existing journal is taken as good up to its end, so replay belongs before the first
    // commit: a unit appended behind a torn one would never be reached.
    size_ = file_.size();
}

// Paths are stored relative to baseDir_, so replay must be given the same directory, though it may
// have moved as a whole.
QString Journal::relative(const QString& abs) const { return QDir(baseDir_).relativeFilePath(abs); }

void Journal::commit(const std::vector<FilePatch>& patches, const std::vector<FileRename>& renames)
{
    open();
    QByteArray payload;
    put32(payload, std::uint32_t(patches.size()));
    QString lastPath, lastRelative; // patches come grouped by file
    for (const auto& p : patches) {
        // Grouping only saves work; patches in mixed order are still written correctly.
        if (p.path != lastPath) {
            lastPath = p.path;
            lastRelative = relative(p.path);
        }
        putStr(payload, lastRelative);
        put64(payload, std::uint64_t(p.offset));
        put32(payload, std::uint32_t(p.bytes.size()));
        payload.append(p.bytes);
    }
    put32(payload, std::uint32_t(renames.size()));
    for (const auto& r : renames) {
        putStr(payload, relative(r.from));
        putStr(payload, relative(r.to));
    }
    QByteArray unit;
    // The 12 bytes are the header's three numbers. One patch of 3 bytes to "a.dbf" without renames
    // has a payload of 4 + 9 + 8 + 4 + 3 + 4 = 32 bytes, so the unit takes 44.
    unit.reserve(payload.size() + 12);
    put32(unit, kMagic);
    put32(unit, std::uint32_t(payload.size()));
    put32(unit, crc32(payload));
    unit.append(payload);

    const std::int64_t before = size_;
    bool written = false;
    try {
        if (file_.size() != before)
            file_.truncate(before); // the remains of a unit that failed to be written
        file_.writeAt(before, unit);
        written = true;
        file_.sync();
    } catch (const StoreError& e) {
        // A unit not written to its end is never replayed (its length and checksum tell), so
        // only a whole one must be revoked.
        if (!revoke(before) && written)
            throw Uncertain(e.message());
        throw;
    }
    // Reached only after the sync, so a failed unit is overwritten or cut off by the next commit.
    size_ = before + unit.size();
}

// Whatever of a unit reached the journal at `at` can no longer be replayed, on disk: cut off,
// or else its header blanked (the replay stops there, and the next commit cuts it off first).
bool Journal::revoke(std::int64_t at)
{
    try {
        file_.truncate(at);
        file_.sync();
        return true;
    } catch (const StoreError&) {
    }
    try {
        // Blanks the magic number only. For a unit at 44, replay applies what lies before 44,
        // reads zero there and stops.
        file_.writeAt(at, QByteArray(4, '\0'));
        file_.sync();
        return true;
    } catch (const StoreError&) {
    }
    return false;
}

// Call this only once the patched tables are synced, because the journal is until then the only
// durable copy of those changes.
void Journal::clear()
{
    if (!file_.isOpen() && !io::exists(path_))
        return;
    open();
    // A unit whose commit failed may still lie behind size_: it must not be replayed later.
    if (file_.size() != 0) {
        file_.truncate(0);
        file_.sync();
    }
    size_ = 0;
}

int Journal::replay(const QString& path, const QString& baseDir)
{
    if (!io::exists(path))
        return 0;
    QByteArray all;
    {
        io::File f(path, io::File::Mode::ReadOnly);
        all = f.readAt(0, f.size());
    }
    if (all.isEmpty())
        return 0;

    const QDir base(baseDir);
    std::map<QString, io::File> files;
    std::set<QString> dirs;
    int units = 0;
    Reader r{all};
    while (r.pos < all.size()) {
        const std::uint32_t magic = r.u32();
        const std::uint32_t len = r.u32();
        const std::uint32_t crc = r.u32();
        if (!r.ok || magic != kMagic)
            break;
        const QByteArrayView payload = r.bytes(len);
        if (!r.ok || crc32(payload) != crc)
            break; // the torn last unit: never committed
        Reader p{payload};
        const std::uint32_t np = p.u32();
        for (std::uint32_t i = 0; i < np && p.ok; ++i) {
            const QString file = base.absoluteFilePath(p.str());
            const std::uint64_t off = p.u64();
            const std::uint32_t n = p.u32();
            const QByteArrayView bytes = p.bytes(n);
            if (!p.ok)
                break;
            auto it = files.find(file);
            // Each file is opened once and kept for the final sync. ReadWrite does not create, so
            // a missing file throws and leaves the journal in place for another try.
            if (it == files.end())
                it = files.emplace(file, io::File(file, io::File::Mode::ReadWrite)).first;
            it->second.writeAt(std::int64_t(off), bytes);
        }
        const std::uint32_t nr = p.u32();
        for (std::uint32_t i = 0; i < nr && p.ok; ++i) {
            const QString from = base.absoluteFilePath(p.str());
            const QString to = base.absoluteFilePath(p.str());
            if (!p.ok)
                break;
            // A missing source means that the rename was carried out before, so it is skipped.
            if (io::exists(from)) {
                // An open handle would still point at the file being replaced; dropping it makes
                // later patches open the new one.
                files.erase(to);
                io::renameOver(from, to);
                dirs.insert(QFileInfo(to).absolutePath());
            }
        }
        ++units;
    }
    // The files must reach the disk before the journal is cut. If the process stops earlier, the
    // next replay starts again from the first unit.
    for (auto& [name, f] : files)
        f.sync();
    files.clear();
    io::File j(path, io::File::Mode::ReadWrite);
    j.truncate(0);
    j.sync();
    return units;
}

} // namespace tv
