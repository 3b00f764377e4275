/*
 * Collects changes to tables as encoded bytes and puts them on disk in one commit. Each table
 * touched gets a TableOps holding either patches, a purge or a full replacement, and the editing
 * calls refuse to mix these for one table. Memo text becomes patches in memoPatches_, shared by
 * the whole unit, while the record stores just a block number. commit() stages rewritten tables,
 * writes the journal, and then repeats the same changes on the real files. A failure before the
 * journal is written fails the unit; a later one marks the database broken so that a restart
 * completes the work.
 */
#include "unitofwork.h"
#include "schema.h"
#include "storeerror.h"
#include "textcodec.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace tv {

namespace {
// A journal grown past this is emptied by a checkpoint at the end of the unit that grew it.
constexpr std::int64_t kCheckpointJournalSize = 8 << 20;
} // namespace

UnitOfWork::UnitOfWork(Database& db) : db_(db) {}

UnitOfWork::~UnitOfWork() = default;

template <class F> auto UnitOfWork::undoingMemosOnThrow(F&& f)
{
    // Both the patch count and a full copy of memoNext_ are needed: the failed call may have added
    // the first entry for a memo file, and that entry has to go as well.
    const std::size_t patches = memoPatches_.size();
    const auto next = memoNext_;
    try {
        return f();
    } catch (...) {
        memoPatches_.erase(memoPatches_.begin() + std::ptrdiff_t(patches), memoPatches_.end());
        memoNext_ = next;
        throw;
    }
}

UnitOfWork::TableOps& UnitOfWork::ops(Table& t)
{
    if (!t.writable())
        throw StoreError(QStringLiteral("表 %1 是只读的,不能写入(请检查 data 目录的权限)。").arg(t.name()));
    for (auto& o : ops_)
        if (o->table == &t)
            return *o;
    // Held by pointer so that a reference returned earlier stays valid when ops_ grows.
    ops_.push_back(std::make_unique<TableOps>());
    ops_.back()->table = &t;
    // Starts at the rows now in the table and rises with each append, so the difference from
    // rowCount() later tells whether the header and end mark need rewriting.
    ops_.back()->count = t.rowCount();
    return *ops_.back();
}

// Returns the bytes to store in the field. For a memo field these are a block number, and the text
// itself goes to memoPatches_ as a side effect, so a caller that encodes several values needs
// undoingMemosOnThrow().
QByteArray UnitOfWork::encodeValue(TableOps& o, int field, const Value& v)
{
    Table& t = *o.table;
    const FieldDef& f = t.fields()[field];
    if (f.kind != FieldKind::Memo)
        return dbf::encodeField(f, v, t.name());
    QByteArray bytes;
    if (const auto* s = std::get_if<QString>(&v)) {
        const auto enc = gbk::encode(*s);
        if (!enc)
            throw StoreError(QStringLiteral("%1 表的字段 %2 中有无法保存的字符“%3”。")
                                 .arg(t.name(), f.name, gbk::firstUnstorable(*s)));
        bytes = *enc;
    } else if (!std::holds_alternative<std::monostate>(v)) {
        throw StoreError(QStringLiteral("%1 表的字段 %2 应为文字。").arg(t.name(), f.name));
    }
    // Block 0 stands for no memo; empty text and a blank value both end up here without using a
    // block.
    std::uint32_t block = 0;
    if (!bytes.isEmpty()) {
        MemoFile* m = t.memo();
        auto it = memoNext_.find(m->path());
        // The memo file is asked for its free block just once per unit. Later memos continue from
        // memoNext_, because the file itself does not change before commit() and would give the
        // same block again.
        if (it == memoNext_.end())
            it = memoNext_.emplace(m->path(), m->nextFree()).first;
        block = m->place(bytes, it->second, memoPatches_);
    }
    // A four-byte field holds the number in binary. Wider ones hold it as right-aligned digits:
    // block 123 in a width of 10 is seven blanks and "123", and block 0 is all blanks.
    if (f.width == 4) {
        QByteArray p(4, '\0');
        std::memcpy(p.data(), &block, 4);
        return p;
    }
    const QByteArray text = block ? QByteArray::number(block) : QByteArray();
    return QByteArray(f.width - text.size(), ' ') + text;
}

QByteArray UnitOfWork::encodeRecord(TableOps& o, const Row& row)
{
    const FieldList& fields = o.table->fields();
    // Filled with blanks, so the first byte is already the mark of a live row. Field offsets count
    // from that byte.
    QByteArray rec(o.table->header().recordLength, ' ');
    static const Value blank;
    for (int i = 0; i < int(fields.size()); ++i) {
        // A row shorter than the field list is completed with blank values.
        const QByteArray b = encodeValue(o, i, i < int(row.size()) ? row[i] : blank);
        std::memcpy(rec.data() + fields[i].offset, b.constData(), b.size());
    }
    return rec;
}

void UnitOfWork::addPatch(TableOps& o, std::uint32_t recno, std::int64_t offset, const QByteArray& bytes)
{
    // Bytes that continue the previous patch join it: a whole row, or a run of appended rows,
    // is one write in the journal and one on the table.
    if (!o.patches.empty() && o.patches.back().offset + o.patches.back().bytes.size() == offset)
        o.patches.back().bytes.append(bytes);
    else
        o.patches.push_back({o.table->path(), offset, bytes});
    // Compares with the last entry alone, which is enough for a run of changes to one row. Rows 5,
    // 5, 3, 5 are kept as 5, 3, 5, and commit() sorts and reduces them to 3, 5.
    if (o.touched.empty() || o.touched.back() != recno)
        o.touched.push_back(recno);
}

std::uint32_t UnitOfWork::append(Table& t, const Row& row)
{
    TableOps& o = ops(t);
    if (o.purge || o.replace)
        throw std::logic_error("append after a purge of the same table in one unit");
    // Encoded before the row number is taken, so a refused row leaves no gap in the numbering.
    const QByteArray rec = undoingMemosOnThrow([&] { return encodeRecord(o, row); });
    const std::uint32_t recno = o.count++;
    // With a header of 100 bytes and records of 50, row 3 (counted from 0) starts at 100 + 3 * 50
    // = 250.
    addPatch(o, recno, std::int64_t(t.header().headerLength) + std::int64_t(recno) * t.header().recordLength, rec);
    return recno;
}

void UnitOfWork::set(Table& t, std::uint32_t recno, int field, const Value& v)
{
    TableOps& o = ops(t);
    if (o.purge || o.replace)
        throw std::logic_error("change after a purge of the same table in one unit");
    // Checked against the unit's own count, so a row appended earlier in this unit can be changed
    // too. Patches are written in the order they were made, so the later value wins.
    if (recno >= o.count)
        throw StoreError(QStringLiteral("表 %1 中没有第 %2 行。").arg(t.name()).arg(recno + 1));
    const QByteArray b = encodeValue(o, field, v);
    const FieldDef& f = t.fields()[field];
    addPatch(o, recno, std::int64_t(t.header().headerLength) + std::int64_t(recno) * t.header().recordLength + f.offset,
             b);
}

// An empty Value here means "leave the field alone", unlike in append(), where it is written
// blank. To blank a field, call set() with an empty Value.
void UnitOfWork::update(Table& t, std::uint32_t recno, const Row& row)
{
    for (int i = 0; i < int(row.size()) && i < int(t.fields().size()); ++i)
        if (!std::holds_alternative<std::monostate>(row[i]))
            set(t, recno, i, row[i]);
}

void UnitOfWork::markDeleted(Table& t, std::uint32_t recno)
{
    TableOps& o = ops(t);
    if (o.purge || o.replace)
        throw std::logic_error("change after a purge of the same table in one unit");
    if (recno >= o.count)
        throw StoreError(QStringLiteral("表 %1 中没有第 %2 行。").arg(t.name()).arg(recno + 1));
    // Overwrites just the deletion mark, the first byte of the record; the other rows keep their
    // numbers.
    addPatch(o, recno, std::int64_t(t.header().headerLength) + std::int64_t(recno) * t.header().recordLength,
             QByteArray(1, '*'));
}

void UnitOfWork::remove(Table& t, std::uint32_t recno)
{
    TableOps& o = ops(t);
    if (!o.patches.empty() || o.replace)
        throw std::logic_error("purge mixed with other changes of the same table in one unit");
    if (recno >= t.rowCount())
        throw StoreError(QStringLiteral("表 %1 中没有第 %2 行。").arg(t.name()).arg(recno + 1));
    // Only noted here; the rewrite happens in commit(). Row numbers therefore do not shift between
    // calls: removing 3 and then 4 drops the rows that had those numbers at the start, and
    // removing one twice counts once.
    o.purge = true;
    o.removed.insert(recno);
}

void UnitOfWork::writeFile(const QString& absPath, std::int64_t offset, const QByteArray& bytes)
{
    if (!io::exists(absPath))
        throw StoreError(QStringLiteral("找不到文件 %1。").arg(QDir::toNativeSeparators(absPath)));
    filePatches_.push_back({QFileInfo(absPath).absoluteFilePath(), offset, bytes});
}

void UnitOfWork::replaceRows(Table& t, const std::vector<Row>& rows)
{
    TableOps& o = ops(t);
    if (!o.patches.empty() || o.purge)
        throw std::logic_error("replacement mixed with other changes of the same table in one unit");
    // Every row is checked before the unit takes the replacement on.
    std::vector<QByteArray> records = undoingMemosOnThrow([&] {
        std::vector<QByteArray> out;
        for (const Row& r : rows)
            out.push_back(encodeRecord(o, r));
        return out;
    });
    // Set after all rows are encoded, so a refused row leaves the table without a half-made
    // replacement.
    o.replace = true;
    o.records = std::move(records);
}

// Builds the complete new table file in memory: the existing header, the records, the end mark,
// and then the new count patched into the header.
QByteArray UnitOfWork::stageReplacement(TableOps& o, int n)
{
    Table& t = *o.table;
    const auto& h = t.header();
    QByteArray out = t.file_.readAt(0, h.headerLength);
    std::uint32_t count = 0;
    if (o.replace) {
        for (const QByteArray& r : o.records)
            out.append(r);
        count = std::uint32_t(o.records.size());
    } else {
        // A purge keeps every live row byte for byte, memo pointers included: the memo file
        // is not touched, so the two files can never fall out of step.
        t.ensureMapped();
        const char* base = t.base_ + h.headerLength;
        out.reserve(h.headerLength + qsizetype(h.recordCount) * h.recordLength + 1);
        for (std::uint32_t i = 0; i < h.recordCount; ++i) {
            const char* rec = base + std::size_t(i) * h.recordLength;
            // Rows marked deleted earlier go too. Of 10 rows with 2 already marked and 1 other
            // removed, 7 remain.
            if (*rec == '*' || o.removed.count(i))
                continue;
            out.append(rec, h.recordLength);
            ++count;
        }
    }
    out.append(dbf::kEof);
    const QByteArray cp = dbf::countPatch(count, QDate::currentDate());
    // Replaces bytes 1 to 7, the date and row count; the rest of the header, field descriptions
    // included, stays as read from the file.
    std::memcpy(out.data() + 1, cp.constData(), 7);
    Q_UNUSED(n);
    return out;
}

// The order of the steps is what makes the unit whole: staged files must exist before the journal
// names them, and no table file is changed before the journal holds the unit.
void UnitOfWork::commit()
{
    if (committed_)
        throw std::logic_error("unit of work committed twice");
    if (db_.broken())
        throw StoreError(QStringLiteral("数据写入曾经失败,请退出并重新启动程序,未完成的操作将在启动时恢复。"));
    // Taken out first, so that a unit holding nothing but work tables skips the journal
    // altogether.
    std::vector<std::unique_ptr<TableOps>> work = takeWorkTables();
    if (ops_.empty() && memoPatches_.empty() && filePatches_.empty()) {
        committed_ = true;
        rewriteWorkTables(work);
        return;
    }
    bool replacing = false;
    for (const auto& o : ops_) {
        replacing = replacing || o->purge || o->replace;
        std::sort(o->touched.begin(), o->touched.end());
        o->touched.erase(std::unique(o->touched.begin(), o->touched.end()), o->touched.end());
    }
    if (replacing)
        db_.checkpoint(); // no earlier patch of a replaced file may be replayed over it

    const std::vector<FileRename> renames = replacing ? stageReplacements() : std::vector<FileRename>();
    writeJournal(gatherPatches(), renames);
    // Set as soon as the journal holds the unit: even if applying it then fails, a second commit()
    // is refused.
    committed_ = true;
    applyToFiles(renames, replacing);
    rewriteWorkTables(work);
}

std::vector<std::unique_ptr<UnitOfWork::TableOps>> UnitOfWork::takeWorkTables()
{
    std::vector<std::unique_ptr<TableOps>> work;
    for (auto it = ops_.begin(); it != ops_.end();) {
        const Table& t = *(*it)->table;
        // A table with memo fields stays in the journalled part, because its new memo blocks are
        // in memoPatches_ and are written through the tables left in ops_.
        if ((*it)->replace && !t.header().hasMemoFields() && schema::isWorkTable(t.name())) {
            work.push_back(std::move(*it));
            it = ops_.erase(it);
        } else {
            ++it;
        }
    }
    return work;
}

void UnitOfWork::rewriteWorkTables(const std::vector<std::unique_ptr<TableOps>>& work)
{
    // Written beside the table and renamed over it, unsynced: a kill leaves the old rows or the
    // new ones, a power cut at worst a torn file, which the next start makes again, empty.
    for (const auto& o : work) {
        Table& t = *o->table;
        const QString staged = t.path() + QStringLiteral(".tvtmp");
        try {
            io::File f(staged, io::File::Mode::Create);
            f.writeAt(0, stageReplacement(*o, 0));
            f.close();
            io::moveOver(staged, t.path());
        } catch (const StoreError&) {
            QFile::remove(staged);
            throw;
        }
        // The table object still describes the old file until it is reloaded.
        t.reload();
    }
}

std::vector<FileRename> UnitOfWork::stageReplacements()
{
    // Whole and synced before the commit point. When the commit fails they stay: the journal
    // may still hold the unit that names them, and recover() removes those no unit names at
    // the next start.
    std::vector<FileRename> renames;
    if (!io::isDir(db_.stagingDir()))
        io::makeDir(db_.stagingDir());
    int n = 0;
    for (auto& o : ops_) {
        if (!o->purge && !o->replace)
            continue;
        // The running number keeps staged names apart even when two tables share a name.
        const QString staged = db_.stagingDir() + QStringLiteral("/%1-%2.dbf").arg(++n).arg(o->table->name());
        io::File f(staged, io::File::Mode::Create);
        f.writeAt(0, stageReplacement(*o, n));
        f.sync();
        renames.push_back({staged, o->table->path()});
    }
    // Makes the new directory entries durable as well, before the journal refers to them.
    io::syncDir(db_.stagingDir());
    return renames;
}

std::vector<FilePatch> UnitOfWork::gatherPatches()
{
    // Table patches: records, then the end mark and the header's count.
    std::vector<FilePatch> patches;
    for (auto& o : ops_) {
        if (o->purge || o->replace)
            continue;
        Table& t = *o->table;
        patches.insert(patches.end(), o->patches.begin(), o->patches.end());
        // True only after appends; changes within existing rows leave the end mark and count
        // alone.
        if (o->count != t.rowCount()) {
            const std::int64_t end =
                std::int64_t(t.header().headerLength) + std::int64_t(o->count) * t.header().recordLength;
            // The end mark sits right behind the last record: a 100-byte header and 4 records of
            // 50 bytes put it at offset 300.
            patches.push_back({t.path(), end, QByteArray(1, dbf::kEof)});
            patches.push_back({t.path(), 1, dbf::countPatch(o->count, QDate::currentDate())});
            // Asked for here, ahead of the journal, so that an error still fails the unit while
            // the table's contents are unchanged.
            t.file_.reserve(end + 1);
        }
    }
    patches.insert(patches.end(), memoPatches_.begin(), memoPatches_.end());
    patches.insert(patches.end(), filePatches_.begin(), filePatches_.end());
    for (const auto& p : memoPatches_)
        if (p.offset > 0)
            for (auto& o : ops_)
                if (o->table->memo_ && o->table->memo_->path() == p.path)
                    o->table->memo_->file().reserve(p.offset + p.bytes.size());
    return patches;
}

void UnitOfWork::writeJournal(const std::vector<FilePatch>& patches, const std::vector<FileRename>& renames)
{
    try {
        // Errors other than Uncertain pass straight to the caller and do not mark the database
        // broken.
        db_.journal().commit(patches, renames); // the commit point
    } catch (const Journal::Uncertain& e) {
        // From here on commit() refuses further units, since nobody can tell whether this one will
        // be replayed at the next start.
        db_.markBroken();
        throw StoreError(
            e.message() +
            QStringLiteral("\n无法确认这次操作是否已记入日志。请退出并重新启动程序,然后查看这次操作是否已完成。"));
    }
}

// Writes the same bytes to the same places as gatherPatches() gave the journal. The two must be
// changed together, or a replay would produce something different from a normal run.
void UnitOfWork::applyToFiles(const std::vector<FileRename>& renames, bool replacing)
{
    // Past the commit point: a failure here must not be reported as a failed unit.
    try {
        for (auto& o : ops_) {
            Table& t = *o->table;
            if (o->purge || o->replace)
                continue;
            // Called while the file still holds the old bytes of the touched rows.
            t.beforeChange(o->touched, o->patches);
            for (const auto& p : o->patches)
                t.file_.writeAt(p.offset, p.bytes);
            if (o->count != t.rowCount()) {
                const std::int64_t end =
                    std::int64_t(t.header().headerLength) + std::int64_t(o->count) * t.header().recordLength;
                t.file_.writeAt(end, QByteArray(1, dbf::kEof));
                t.file_.writeAt(1, dbf::countPatch(o->count, QDate::currentDate()));
            }
            db_.markDirty(t.path());
        }
        for (const auto& p : memoPatches_) {
            // A memo patch carries just a path, so the open MemoFile is found through the tables
            // of this unit; the first match is enough.
            for (auto& o : ops_) {
                MemoFile* m = o->table->memo_.get();
                if (m && m->path() == p.path) {
                    m->file().writeAt(p.offset, p.bytes);
                    db_.markDirty(p.path);
                    break;
                }
            }
        }
        for (const auto& p : filePatches_) {
            io::File(p.path, io::File::Mode::ReadWrite).writeAt(p.offset, p.bytes);
            db_.markDirty(p.path);
        }
        for (const auto& r : renames)
            io::renameOver(r.from, r.to);
        // Tables are brought up to date in a second pass, once records, memos and renamed files
        // are all in place.
        for (auto& o : ops_) {
            Table& t = *o->table;
            if (o->purge || o->replace)
                t.reload();
            else
                t.afterChange(o->touched, o->count);
        }
        // After a replacement the journal still names staged files that the renames have moved
        // away, so it is emptied at once whatever its size.
        if (replacing || db_.journal().size() > kCheckpointJournalSize)
            db_.checkpoint();
    } catch (const StoreError& e) {
        db_.markBroken();
        throw StoreError(e.message() + QStringLiteral("\n操作已记入日志,请退出并重新启动程序,启动时将完成这次操作。"));
    }
}

} // namespace tv
