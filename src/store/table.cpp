/*
 * Gives access to one table file through a shared read-only mapping, from which RecordView decodes
 * a field only when asked. Indexes and kept views are built from the mapped rows, either on first
 * use or ahead on a worker thread, and settle() moves the finished ones into the lists the table
 * uses. A committed write is framed by beforeChange, which takes the old values out while the
 * mapping still shows them, and afterChange, which puts the new ones in. Remapping, reloading or
 * closing the table ends the validity of every RecordView handed out before.
 */
#include "table.h"
#include "storeerror.h"
#include "textcodec.h"
#include "workers.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <sys/mman.h>

namespace tv {

// ---- RecordView -------------------------------------------------------------------------

QByteArrayView RecordView::raw(int field) const
{
    const FieldDef& f = t_->header_.fields[field];
    return QByteArrayView(p_ + f.offset, f.width);
}

QString RecordView::text(int field) const
{
    const FieldDef& f = t_->header_.fields[field];
    // A memo field holds only a block number into the memo file: four raw bytes in a field of
    // width 4, otherwise decimal digits.
    if (f.kind == FieldKind::Memo) {
        const QByteArrayView r = raw(field);
        std::uint32_t block = 0;
        if (f.width == 4)
            std::memcpy(&block, r.data(), 4);
        else
            block = std::uint32_t(dbf::numericUnits(r, 0));
        return t_->memoText(block);
    }
    return gbk::decode(key(field));
}

Decimal RecordView::number(int field) const
{
    // A field that does not decode to a Decimal gives a default one, so a caller that must tell a
    // blank from a number uses value() instead.
    const Value v = dbf::decodeField(t_->header_.fields[field], raw(field));
    if (const auto* d = std::get_if<Decimal>(&v))
        return *d;
    return Decimal();
}

// Goes from the stored digits straight to hundredths, so "12.50" becomes 1250 fen without passing
// through Decimal.
Money RecordView::money(int field) const { return Money::fromFen(dbf::numericUnits(raw(field), 2)); }

QDate RecordView::date(int field) const
{
    const Value v = dbf::decodeField(t_->header_.fields[field], raw(field));
    if (const auto* d = std::get_if<QDate>(&v))
        return *d;
    return QDate();
}

Value RecordView::value(int field) const
{
    const FieldDef& f = t_->header_.fields[field];
    // decodeField sees only the bytes of the record, while a memo's text lies in another file.
    if (f.kind == FieldKind::Memo)
        return text(field);
    return dbf::decodeField(f, raw(field));
}

Row RecordView::row() const
{
    Row r;
    r.reserve(t_->header_.fields.size());
    for (int i = 0; i < int(t_->header_.fields.size()); ++i)
        r.push_back(value(i));
    return r;
}

// ---- Table ----------------------------------------------------------------------------------

namespace {
// The first number given is 1, so a cache that starts with generation 0 matches no table. The
// counter has no lock: tables must be opened and reloaded on one thread.
std::uint64_t nextGeneration()
{
    static std::uint64_t last = 0; // one thread
    return ++last;
}
} // namespace

Table::Table(const QString& path, const QString& name, bool writable)
    : path_(path), name_(name), file_(path, writable ? io::File::Mode::ReadWrite : io::File::Mode::ReadOnly),
      generation_(nextGeneration())
{
    readHeader();
}

Table::~Table()
{
    // Builds that pass over the rows with scan() look at this flag every 65536 rows and give up.
    // The table still has to wait for each worker, since they read the mapping and write into
    // objects owned by ahead_. wait() rather than get() leaves a build's exception unthrown, as a
    // destructor must.
    stopAhead_ = true;
    for (const Ahead& a : ahead_)
        a.done.wait();
    unmap();
}

void Table::reload()
{
    // Workers may still be reading the old mapping, which readHeader() removes. A failed build is
    // rethrown here, before anything of the table has changed.
    settle();
    // The file may have been replaced by a rename: open the path anew.
    file_ = io::File(path_, file_.writable() ? io::File::Mode::ReadWrite : io::File::Mode::ReadOnly);
    readHeader();
    // Tells those who cached results by generation that the rows they counted on may be gone.
    generation_ = nextGeneration();
}

void Table::readHeader()
{
    // The mapping and the memo file belong to the earlier contents and are opened again when next
    // needed.
    unmap();
    memo_.reset();
    const std::int64_t size = file_.size();
    // The first 32 bytes tell how long the whole header is; the field descriptions follow them, so
    // a second read fetches the full length.
    const QByteArray first = file_.readAt(0, 32);
    const int hl = dbf::headerLengthOf(first);
    const QByteArray head = hl > 32 ? file_.readAt(0, hl) : first;
    header_ = dbf::parseHeader(head, size, path_);
    // Indexes and views handed out earlier are still in use: make them current for the new contents.
    if (!indexes_.empty() || !kept_.empty()) {
        ensureMapped();
        // Rebuilt in place, so references returned by index() and kept() stay valid across a
        // reload. On opening, both lists are empty and nothing is built.
        for (auto& ix : indexes_)
            ix->build();
        for (auto& v : kept_)
            v->build(*this);
    }
}

// Tries the spellings of the extension in turn, because file names may be case-sensitive. When
// none exists it still returns the lower-case path, which memo() then names in its error.
QString Table::memoPath() const
{
    const QFileInfo fi(path_);
    const QString base = fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName();
    for (const char* ext : {".fpt", ".FPT", ".Fpt"}) {
        const QString p = base + QLatin1String(ext);
        if (io::exists(p))
            return p;
    }
    return base + QStringLiteral(".fpt");
}

MemoFile* Table::memo() const
{
    // Opened at the first memo read, so a table whose memo text is not asked for works without the
    // memo file.
    if (!memo_) {
        const QString p = memoPath();
        if (!io::exists(p))
            throw StoreError(QStringLiteral("找不到表 %1 的备注文件 %2。").arg(name_, QDir::toNativeSeparators(p)));
        memo_ = std::make_unique<MemoFile>(p, file_.writable());
    }
    return memo_.get();
}

QString Table::memoText(std::uint32_t block) const
{
    // Block 0 means that the row has no memo text; the memo file is not even opened.
    if (block == 0)
        return {};
    return memo()->read(block);
}

int Table::fieldOrMinus1(QStringView name) const
{
    for (int i = 0; i < int(header_.fields.size()); ++i)
        if (header_.fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int Table::field(QStringView name) const
{
    const int i = fieldOrMinus1(name);
    if (i < 0)
        throw StoreError(QStringLiteral("表 %1 中没有字段 %2。").arg(name_, name.toString()));
    return i;
}

// Passes over the whole table, as the header's count includes deleted rows.
std::uint32_t Table::liveCount() const
{
    std::uint32_t n = 0;
    scan([&](const RecordView&) { ++n; });
    return n;
}

// Takes a record number counted from 0, while the error message counts from 1. Deleted rows are
// returned too, so the caller checks deleted(). With a header of 296 bytes and records of 50,
// record 3 starts at 296 + 3 * 50 = 446. The view points into the mapping and must not be kept
// across a call that may remap it.
RecordView Table::at(std::uint32_t recno) const
{
    if (recno >= header_.recordCount)
        throw StoreError(QStringLiteral("表 %1 中没有第 %2 行。").arg(name_).arg(recno + 1));
    ensureMapped();
    return RecordView(*this, base_ + header_.headerLength + std::size_t(recno) * header_.recordLength, recno);
}

std::vector<Row> Table::rows() const
{
    std::vector<Row> out;
    scan([&](const RecordView& r) { out.push_back(r.row()); });
    return out;
}

// Maps the file again only when the header and the counted records outgrow the present mapping.
// The mapping may reach past the end of the file, where touching a page can kill the process, so
// readers must stay within recordCount.
void Table::ensureMapped() const
{
    const std::size_t need =
        std::size_t(header_.headerLength) + std::size_t(header_.recordCount) * header_.recordLength;
    if (base_ && need <= mappedLen_)
        return;
    unmap();
    // Room to grow: appends within the reserve need no new mapping.
    const std::size_t len = need + need / 4 + (1u << 20);
    // MAP_SHARED lets rows written through the file show up here without mapping again.
    void* p = ::mmap(nullptr, len, PROT_READ, MAP_SHARED, file_.fd(), 0);
    if (p == MAP_FAILED)
        io::fail(QStringLiteral("读取"), path_, errno);
    ::madvise(p, len, MADV_WILLNEED);
    base_ = static_cast<const char*>(p);
    mappedLen_ = len;
}

void Table::unmap() const
{
    if (base_)
        ::munmap(const_cast<char*>(base_), mappedLen_);
    base_ = nullptr;
    mappedLen_ = 0;
}

std::vector<int> Table::fieldsOf(std::initializer_list<QStringView> names) const
{
    std::vector<int> f;
    for (QStringView n : names)
        f.push_back(field(n));
    return f;
}

const Index& Table::index(std::initializer_list<QStringView> fieldNames) const { return index(fieldsOf(fieldNames)); }

// Matches the fields in their order, so the same two fields the other way round make a second
// index. The reference stays valid while the table is open, because the list holds pointers and
// may grow without moving the index itself.
const Index& Table::index(const std::vector<int>& fields) const
{
    // Brings in an index being built ahead, which would otherwise be missed and built twice.
    settle();
    for (auto& ix : indexes_)
        if (ix->fields_ == fields)
            return *ix;
    ensureMapped();
    indexes_.push_back(std::make_unique<Index>(*this, fields));
    indexes_.back()->build();
    return *indexes_.back();
}

// ---- built ahead ------------------------------------------------------------------------------

void Table::indexAhead(std::initializer_list<QStringView> fieldNames) const
{
    std::vector<int> fields = fieldsOf(fieldNames);
    for (const auto& ix : indexes_)
        if (ix->fields_ == fields)
            return;
    // One already underway is enough. Entries that build a view have no index, hence the null
    // test.
    for (const Ahead& a : ahead_)
        if (a.index && a.index->fields_ == fields)
            return;
    Ahead a;
    a.index = std::make_unique<Index>(*this, std::move(fields));
    // Taken before the move: ownership passes to ahead_, but the index stays at the same address
    // for the worker.
    Index* ix = a.index.get();
    startAhead(std::move(a), [ix] { ix->build(); });
}

void Table::viewAhead(std::unique_ptr<KeptView> view) const
{
    Ahead a;
    a.view = std::move(view);
    KeptView* v = a.view.get();
    startAhead(std::move(a), [v, this] { v->build(*this); });
}

void Table::startAhead(Ahead a, std::function<void()> build) const
{
    ensureMapped(); // here, so that the worker finds the records mapped and maps nothing itself
    // A promise cannot be copied; sharing it lets the closure that holds it be copied.
    auto promise = std::make_shared<std::promise<void>>();
    a.done = promise->get_future().share();
    // Listed before the worker starts, so that settle() and the destructor know of every build
    // that may be running.
    ahead_.push_back(std::move(a));
    workers::start([build = std::move(build), promise] {
        try {
            build();
            promise->set_value();
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
}

void Table::settle() const
{
    if (ahead_.empty())
        return;
    std::vector<Ahead> ahead;
    // With the list emptied first, a failure is reported once and the next call does not meet it
    // again.
    ahead.swap(ahead_);
    // Every build has ended before a failure is passed on: none may run on under a change.
    std::exception_ptr failure;
    for (Ahead& a : ahead) {
        try {
            a.done.get();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
            // The failed index or view is dropped, so the next request for it builds it anew;
            // those that succeeded are still put in place.
            continue;
        }
        if (a.index)
            indexes_.push_back(std::move(a.index));
        else
            kept_.push_back(std::move(a.view));
    }
    if (failure)
        std::rethrow_exception(failure);
}

// Copies the futures, so the returned function touches neither the table nor ahead_ and may
// outlive both. It does not pass on a build's failure; that is left to settle().
std::function<void()> Table::aheadWait() const
{
    std::vector<std::shared_future<void>> underway;
    for (const Ahead& a : ahead_)
        underway.push_back(a.done);
    return [underway] {
        for (const auto& f : underway)
            f.wait();
    };
}

std::size_t Table::indexMemoryBytes() const
{
    std::size_t n = 0;
    for (const auto& ix : indexes_)
        n += ix->memoryBytes();
    return n;
}

namespace {

// The byte ranges a unit writes into one file, for the question whether it writes into a range.
class WrittenRanges {
public:
    explicit WrittenRanges(const std::vector<FilePatch>& patches)
    {
        for (const FilePatch& p : patches)
            ranges_.emplace_back(p.offset, p.offset + p.bytes.size());
        std::sort(ranges_.begin(), ranges_.end());
        // Carrying the furthest end forward lets touch() look at one range only. Writes 0–100 and
        // 10–20 are stored with the ends 100 and 100, so a question about 50–60 finds the long
        // write although the short one begins later.
        std::int64_t furthest = 0;
        for (auto& [from, to] : ranges_)
            to = furthest = std::max(furthest, to); // from here on: the furthest end so far
    }
    // Both ends are half-open: a write that ends at `from` or begins at `to` does not count.
    bool touch(std::int64_t from, std::int64_t to) const
    {
        // Of the writes that begin before `to`, one reaches past `from`.
        const auto after = std::lower_bound(ranges_.begin(), ranges_.end(), std::pair(to, std::int64_t(0)));
        return after != ranges_.begin() && std::prev(after)->second > from;
    }

private:
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges_;
};

} // namespace

// Must run before the unit's bytes reach the file, since the shared mapping would then show the
// new values. `recnos` should name each row once, as a row listed twice would be taken from the
// views twice.
void Table::beforeChange(const std::vector<std::uint32_t>& recnos, const std::vector<FilePatch>& patches)
{
    settle();
    keysKept_.clear();
    if (recnos.empty())
        return;
    if (indexes_.empty() && kept_.empty())
        return;
    ensureMapped();
    const WrittenRanges written(patches);
    keysKept_.assign(indexes_.size(), std::vector<char>(recnos.size(), 0));
    for (std::size_t i = 0; i < indexes_.size(); ++i)
        for (std::size_t k = 0; k < recnos.size(); ++k) {
            const std::uint32_t r = recnos[k];
            // A row about to be appended is in no index yet; its flag stays 0, so afterChange
            // inserts it.
            if (r >= header_.recordCount)
                continue;
            const std::int64_t start = std::int64_t(header_.headerLength) + std::int64_t(r) * header_.recordLength;
            // The first byte of a record is its deletion flag. With the record at 446 and an
            // indexed field at offset 11, 10 wide, a write at 460 falls within 457–467 and the row
            // is taken out; a write at 470 alone leaves it in.
            bool touched = written.touch(start, start + 1);
            for (int f : indexes_[i]->fields())
                touched = touched || written.touch(start + header_.fields[f].offset,
                                                   start + header_.fields[f].offset + header_.fields[f].width);
            if (touched)
                indexes_[i]->erase(r);
            else
                keysKept_[i][k] = 1;
        }
    // Kept views have no such shortcut, since the table does not know which fields they use.
    for (std::uint32_t r : recnos) {
        if (r >= header_.recordCount)
            continue;
        const RecordView row = at(r);
        if (!row.deleted())
            for (auto& v : kept_)
                v->take(row);
    }
}

// Needs the same `recnos` in the same order as beforeChange, because keysKept_ is matched by
// position.
void Table::afterChange(const std::vector<std::uint32_t>& recnos, std::uint32_t newCount)
{
    settle();
    // Set before mapping and before at(), which would otherwise refuse the appended rows.
    header_.recordCount = newCount;
    // An open memo file may have changed with the same commit.
    if (memo_)
        memo_->reload();
    if (indexes_.empty() && kept_.empty())
        return;
    ensureMapped();
    for (std::size_t i = 0; i < indexes_.size(); ++i)
        for (std::size_t k = 0; k < recnos.size(); ++k)
            if (i >= keysKept_.size() || !keysKept_[i][k])
                indexes_[i]->insert(recnos[k]);
    keysKept_.clear();
    for (std::uint32_t r : recnos) {
        const RecordView row = at(r);
        // A row deleted by the change was taken and is not put back; one brought back from
        // deletion is put without having been taken.
        if (!row.deleted())
            for (auto& v : kept_)
                v->put(row);
    }
}

} // namespace tv
