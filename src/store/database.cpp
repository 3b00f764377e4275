#include "database.h"
#include "storeerror.h"
#include "textcodec.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace tv {

namespace {
constexpr std::int64_t kCheckpointJournalSize = 8 << 20;

QString tableNameOf(const QString& path)
{
    return QFileInfo(path).completeBaseName();
}
} // namespace

// ---- Database -------------------------------------------------------------------------------

Database::Database(const QString& programDir)
    : programDir_(QDir(programDir).absolutePath()),
      searchPath_{QStringLiteral("data"), QStringLiteral("form"), QStringLiteral("img"), QStringLiteral("sysfile")},
      journal_(programDir_ + QStringLiteral("/tarvelo.journal"), programDir_)
{
}

Database::~Database()
{
    try {
        if (!broken_)
            checkpoint();
    } catch (const StoreError&) {
        // The journal still holds every committed unit; the next start replays it.
    }
}

QString Database::dataDir() const { return programDir_ + QStringLiteral("/data"); }
QString Database::stagingDir() const { return programDir_ + QStringLiteral("/.staging"); }
QString Database::journalPath() const { return journal_.path(); }
QString Database::path(const QString& rel) const { return programDir_ + QLatin1Char('/') + rel; }

int Database::recover()
{
    const int units = Journal::replay(journal_.path(), programDir_);
    if (io::isDir(stagingDir())) {
        // Leftovers of replacements that never reached their commit point.
        QDir staging(stagingDir());
        for (const QString& f : staging.entryList(QDir::Files | QDir::Hidden))
            io::removeFile(staging.filePath(f));
    }
    // Half-written files of a rename-into-place that did not happen.
    QStringList dirs{dataDir()};
    for (const QString& y : QDir(dataDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        dirs << dataDir() + QLatin1Char('/') + y;
    for (const QString& d : dirs)
        for (const QString& f : QDir(d).entryList({QStringLiteral("*.tvtmp")}, QDir::Files | QDir::Hidden))
            io::removeFile(d + QLatin1Char('/') + f);
    return units;
}

void Database::setSearchPath(const QStringList& dirs)
{
    searchPath_ = dirs;
    openedAs_.clear();
}

QString Database::locate(const QString& fileName) const
{
    QStringList dirs{QString()};
    dirs += searchPath_;
    for (const QString& d : dirs) {
        const QString dir = d.isEmpty() ? programDir_ : path(d);
        const QString exact = dir + QLatin1Char('/') + fileName;
        if (io::exists(exact))
            return exact;
        // Tables copied from other systems may carry upper-case names.
        const QStringList hits = QDir(dir).entryList({fileName}, QDir::Files);
        if (!hits.isEmpty())
            return dir + QLatin1Char('/') + hits.front();
    }
    return {};
}

Table& Database::table(const QString& bareName)
{
    if (const auto known = openedAs_.find(bareName); known != openedAs_.end())
        if (const auto it = open_.find(known->second); it != open_.end())
            return *it->second;
    const QString file = bareName + QStringLiteral(".dbf");
    const QString found = locate(file);
    if (found.isEmpty())
        throw StoreError(QStringLiteral("找不到表文件 %1,请检查 data 目录。").arg(file));
    Table& t = openAt(found, bareName);
    openedAs_[bareName] = t.path();
    return t;
}

Table& Database::tableAt(const QString& absPath)
{
    if (!io::exists(absPath))
        throw StoreError(QStringLiteral("找不到表文件 %1。").arg(QDir::toNativeSeparators(absPath)));
    return openAt(absPath, tableNameOf(absPath));
}

Table& Database::openAt(const QString& absPath, const QString& name)
{
    const QString key = QFileInfo(absPath).absoluteFilePath();
    auto it = open_.find(key);
    if (it != open_.end())
        return *it->second;
    std::unique_ptr<Table> t;
    const bool canWrite = QFileInfo(key).isWritable() && QFileInfo(QFileInfo(key).absolutePath()).isWritable();
    t = std::make_unique<Table>(key, name, canWrite);
    return *open_.emplace(key, std::move(t)).first->second;
}

void Database::close(const QString& bareName)
{
    const QString found = locate(bareName + QStringLiteral(".dbf"));
    if (found.isEmpty())
        return;
    checkpoint();
    open_.erase(QFileInfo(found).absoluteFilePath());
}

void Database::closeAll()
{
    checkpoint();
    open_.clear();
}

void Database::checkpoint()
{
    if (broken_)
        throw StoreError(QStringLiteral("数据写入曾经失败,请退出并重新启动程序,未完成的操作将在启动时恢复。"));
    for (const QString& p : dirty_) {
        if (!io::exists(p))
            continue;
        io::File f(p, io::File::Mode::ReadWrite);
        f.sync();
    }
    dirty_.clear();
    journal_.clear();
}

QByteArray Database::tableFileBytes(FieldList& fields, const std::vector<Row>& rows,
                                    const QString& tableName, QByteArray* memoOut)
{
    QByteArray out = dbf::buildHeader(fields, std::uint32_t(rows.size()), QDate::currentDate());
    bool hasMemo = false;
    for (const auto& f : fields)
        hasMemo = hasMemo || f.kind == FieldKind::Memo;
    QByteArray memo = hasMemo ? MemoFile::emptyFile() : QByteArray();
    const int blockSize = 64;
    for (const Row& row : rows) {
        out.append(' ');
        for (size_t i = 0; i < fields.size(); ++i) {
            const Value v = i < row.size() ? row[i] : Value();
            if (fields[i].kind == FieldKind::Memo) {
                const QString* s = std::get_if<QString>(&v);
                std::uint32_t block = 0;
                if (s && !s->isEmpty()) {
                    const auto bytes = gbk::encode(*s);
                    if (!bytes)
                        throw StoreError(QStringLiteral("%1 表的字段 %2 中有无法保存的字符“%3”。").arg(tableName, fields[i].name, gbk::firstUnstorable(*s)));
                    block = std::uint32_t(memo.size() / blockSize);
                    QByteArray b(8, '\0');
                    b[3] = 1;
                    const std::uint32_t n = std::uint32_t(bytes->size());
                    b[4] = char(n >> 24); b[5] = char(n >> 16); b[6] = char(n >> 8); b[7] = char(n);
                    b.append(*bytes);
                    b.append(QByteArray((blockSize - b.size() % blockSize) % blockSize, '\0'));
                    memo.append(b);
                }
                char p[4];
                std::memcpy(p, &block, 4);
                out.append(p, 4);
            } else {
                out.append(dbf::encodeField(fields[i], v, tableName));
            }
        }
    }
    out.append(dbf::kEof);
    if (hasMemo) {
        const std::uint32_t next = std::uint32_t(memo.size() / blockSize);
        memo[0] = char(next >> 24); memo[1] = char(next >> 16); memo[2] = char(next >> 8); memo[3] = char(next);
    }
    if (memoOut)
        *memoOut = memo;
    return out;
}

void Database::createTableFile(const QString& absPath, FieldList fields, const std::vector<Row>& rows)
{
    QByteArray memo;
    const QByteArray bytes = tableFileBytes(fields, rows, tableNameOf(absPath), &memo);
    if (!memo.isEmpty()) {
        const QFileInfo fi(absPath);
        io::replaceFile(fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".fpt"), memo);
    }
    io::replaceFile(absPath, bytes);
}

// ---- UnitOfWork -------------------------------------------------------------------------------

UnitOfWork::UnitOfWork(Database& db) : db_(db) {}

UnitOfWork::~UnitOfWork() = default;

template <class F> auto UnitOfWork::undoingMemosOnThrow(F&& f)
{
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
    ops_.push_back(std::make_unique<TableOps>());
    ops_.back()->table = &t;
    ops_.back()->count = t.rowCount();
    return *ops_.back();
}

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
            throw StoreError(QStringLiteral("%1 表的字段 %2 中有无法保存的字符“%3”。").arg(t.name(), f.name, gbk::firstUnstorable(*s)));
        bytes = *enc;
    } else if (!std::holds_alternative<std::monostate>(v)) {
        throw StoreError(QStringLiteral("%1 表的字段 %2 应为文字。").arg(t.name(), f.name));
    }
    std::uint32_t block = 0;
    if (!bytes.isEmpty()) {
        MemoFile* m = t.memo();
        auto it = memoNext_.find(m->path());
        if (it == memoNext_.end())
            it = memoNext_.emplace(m->path(), m->nextFree()).first;
        block = m->place(bytes, it->second, memoPatches_);
    }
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
    QByteArray rec(o.table->header().recordLength, ' ');
    for (int i = 0; i < int(fields.size()); ++i) {
        const Value v = i < int(row.size()) ? row[i] : Value();
        const QByteArray b = encodeValue(o, i, v);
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
    if (o.touched.empty() || o.touched.back() != recno)
        o.touched.push_back(recno);
}

std::uint32_t UnitOfWork::append(Table& t, const Row& row)
{
    TableOps& o = ops(t);
    if (o.purge || o.replace)
        throw std::logic_error("append after a purge of the same table in one unit");
    const QByteArray rec = undoingMemosOnThrow([&] { return encodeRecord(o, row); });
    const std::uint32_t recno = o.count++;
    addPatch(o, recno, std::int64_t(t.header().headerLength) + std::int64_t(recno) * t.header().recordLength, rec);
    return recno;
}

void UnitOfWork::set(Table& t, std::uint32_t recno, int field, const Value& v)
{
    TableOps& o = ops(t);
    if (o.purge || o.replace)
        throw std::logic_error("change after a purge of the same table in one unit");
    if (recno >= o.count)
        throw StoreError(QStringLiteral("表 %1 中没有第 %2 行。").arg(t.name()).arg(recno + 1));
    const QByteArray b = encodeValue(o, field, v);
    const FieldDef& f = t.fields()[field];
    addPatch(o, recno, std::int64_t(t.header().headerLength) + std::int64_t(recno) * t.header().recordLength + f.offset, b);
}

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
    addPatch(o, recno, std::int64_t(t.header().headerLength) + std::int64_t(recno) * t.header().recordLength, QByteArray(1, '*'));
}

void UnitOfWork::remove(Table& t, std::uint32_t recno)
{
    TableOps& o = ops(t);
    if (!o.patches.empty() || o.replace)
        throw std::logic_error("purge mixed with other changes of the same table in one unit");
    if (recno >= t.rowCount())
        throw StoreError(QStringLiteral("表 %1 中没有第 %2 行。").arg(t.name()).arg(recno + 1));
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
    o.replace = true;
    o.records = std::move(records);
}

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
            if (*rec == '*' || o.removed.count(i))
                continue;
            out.append(rec, h.recordLength);
            ++count;
        }
    }
    out.append(dbf::kEof);
    const QByteArray cp = dbf::countPatch(count, QDate::currentDate());
    std::memcpy(out.data() + 1, cp.constData(), 7);
    Q_UNUSED(n);
    return out;
}

void UnitOfWork::commit()
{
    if (committed_)
        throw std::logic_error("unit of work committed twice");
    if (db_.broken())
        throw StoreError(QStringLiteral("数据写入曾经失败,请退出并重新启动程序,未完成的操作将在启动时恢复。"));
    if (ops_.empty() && memoPatches_.empty() && filePatches_.empty()) {
        committed_ = true;
        return;
    }
    bool replacing = false;
    for (const auto& o : ops_) {
        replacing = replacing || o->purge || o->replace;
        std::sort(o->touched.begin(), o->touched.end());
        o->touched.erase(std::unique(o->touched.begin(), o->touched.end()), o->touched.end());
    }
    if (replacing)
        db_.checkpoint();   // no earlier patch of a replaced file may be replayed over it

    // Stage the replacement files: whole and synced before the commit point. When the commit
    // fails they stay: the journal may still hold the unit that names them, and recover()
    // removes those no unit names at the next start.
    std::vector<FileRename> renames;
    if (replacing) {
        if (!io::isDir(db_.stagingDir()))
            io::makeDir(db_.stagingDir());
        int n = 0;
        for (auto& o : ops_) {
            if (!o->purge && !o->replace)
                continue;
            const QString staged = db_.stagingDir() + QStringLiteral("/%1-%2.dbf").arg(++n).arg(o->table->name());
            io::File f(staged, io::File::Mode::Create);
            f.writeAt(0, stageReplacement(*o, n));
            f.sync();
            renames.push_back({staged, o->table->path()});
        }
        io::syncDir(db_.stagingDir());
    }

    // Table patches: records, then the end mark and the header's count.
    std::vector<FilePatch> patches;
    for (auto& o : ops_) {
        if (o->purge || o->replace)
            continue;
        Table& t = *o->table;
        patches.insert(patches.end(), o->patches.begin(), o->patches.end());
        if (o->count != t.rowCount()) {
            const std::int64_t end = std::int64_t(t.header().headerLength) + std::int64_t(o->count) * t.header().recordLength;
            patches.push_back({t.path(), end, QByteArray(1, dbf::kEof)});
            patches.push_back({t.path(), 1, dbf::countPatch(o->count, QDate::currentDate())});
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

    try {
        db_.journal().commit(patches, renames);   // the commit point
    } catch (const Journal::Uncertain& e) {
        db_.markBroken();
        throw StoreError(e.message() + QStringLiteral("\n无法确认这次操作是否已记入日志。请退出并重新启动程序,然后查看这次操作是否已完成。"));
    }
    committed_ = true;

    try {
        for (auto& o : ops_) {
            Table& t = *o->table;
            if (o->purge || o->replace)
                continue;
            t.beforeChange(o->touched);
            for (const auto& p : o->patches)
                t.file_.writeAt(p.offset, p.bytes);
            if (o->count != t.rowCount()) {
                const std::int64_t end = std::int64_t(t.header().headerLength) + std::int64_t(o->count) * t.header().recordLength;
                t.file_.writeAt(end, QByteArray(1, dbf::kEof));
                t.file_.writeAt(1, dbf::countPatch(o->count, QDate::currentDate()));
            }
            db_.markDirty(t.path());
        }
        for (const auto& p : memoPatches_) {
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
        for (size_t i = 0; i < renames.size(); ++i)
            io::renameOver(renames[i].from, renames[i].to);
        for (auto& o : ops_) {
            Table& t = *o->table;
            if (o->purge || o->replace)
                t.reload();
            else
                t.afterChange(o->touched, o->count);
        }
        // Still past the commit point: a failure here must not be reported as a failed unit.
        if (replacing || db_.journal().size() > kCheckpointJournalSize)
            db_.checkpoint();
    } catch (const StoreError& e) {
        db_.markBroken();
        throw StoreError(e.message() + QStringLiteral("\n操作已记入日志,请退出并重新启动程序,启动时将完成这次操作。"));
    }
}

} // namespace tv
