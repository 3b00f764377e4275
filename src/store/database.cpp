/*
 * Finds, opens and keeps the tables of an office, and builds new table files. table() resolves a
 * bare name through the search path, tableAt() takes a path, and both share one Table per absolute
 * path in open_. checkpoint() syncs the files listed in dirty_ and then empties the journal;
 * close() and closeAll() run it before they drop a table, which ends the references handed out for
 * it. Startup calls recover() before it opens a table, since a replay writes to the files.
 */
#include "database.h"
#include "storeerror.h"
#include "textcodec.h"
#include "worktables.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace tv {

namespace {
QString tableNameOf(const QString& path) { return QFileInfo(path).completeBaseName(); }
} // namespace

Database::Database(const QString& officeDir, const QString& programDir)
    : officeDir_(QDir(officeDir).absolutePath()),
      programDir_(programDir.isEmpty() ? officeDir_ : QDir(programDir).absolutePath()),
      searchPath_{QStringLiteral("data"), QStringLiteral("form"), QStringLiteral("img"), QStringLiteral("sysfile")},
      journal_(officeDir_ + QStringLiteral("/tarvelo.journal"), officeDir_)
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
    stopBuildsAhead();
}

QString Database::dataDir() const { return officeDir_ + QStringLiteral("/data"); }
QString Database::stagingDir() const { return officeDir_ + QStringLiteral("/.staging"); }
QString Database::journalPath() const { return journal_.path(); }
QString Database::path(const QString& rel) const { return officeDir_ + QLatin1Char('/') + rel; }
QString Database::programPath(const QString& rel) const { return programDir_ + QLatin1Char('/') + rel; }

QString Database::searchDir(const QString& entry) const
{
    if (entry.isEmpty())
        return officeDir_;
    // The slash keeps the match to whole directory names: "data/2024" lies in the office
    // directory, "database" in the program directory.
    const bool office = entry == QLatin1String("data") || entry.startsWith(QLatin1String("data/"));
    return office ? path(entry) : programPath(entry);
}

int Database::recover()
{
    // Runs before the clean-up, because what is still in staging after the replay is taken for
    // leftovers and deleted.
    const int units = Journal::replay(journal_.path(), officeDir_);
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
    remakeDamagedWorkTables(dataDir());
    return units;
}

void Database::setSearchPath(const QStringList& dirs)
{
    searchPath_ = dirs;
    // A bare name may now mean another file; tables already open stay open, since open_ is keyed
    // by path.
    openedAs_.clear();
}

QString Database::locate(const QString& fileName) const
{
    // The empty entry puts the office directory itself ahead of the search path, and the first
    // match wins: <office>/gly.dbf comes before <office>/data/gly.dbf.
    QStringList dirs{QString()};
    dirs += searchPath_;
    for (const QString& d : dirs) {
        const QString dir = searchDir(d);
        const QString exact = dir + QLatin1Char('/') + fileName;
        if (io::exists(exact))
            return exact;
        // Tables copied from other systems may carry upper-case names.
        const QStringList hits = QDir(dir).entryList({fileName}, QDir::Files);
        // entryList() matches names without regard to case, so GLY.DBF answers to gly.dbf here.
        if (!hits.isEmpty())
            return dir + QLatin1Char('/') + hits.front();
    }
    return {};
}

Table& Database::table(const QString& bareName)
{
    // The name can outlive its table, because close() and closeAll() clear open_ but leave
    // openedAs_; a stale entry falls through to a fresh search.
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
    // Replacing a table renames a file into its directory, so a writable file in a read-only
    // directory still counts as read-only.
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
    stopBuildsAhead();
    open_.clear();
}

void Database::stopBuildsAhead()
{
    // All before any table waits for its own: a build not yet started waits for a free worker.
    for (const auto& [path, t] : open_)
        t->stopAhead_ = true;
}

void Database::settle()
{
    for (const auto& [path, t] : open_)
        t->settle();
}

std::function<void()> Database::aheadWait() const
{
    std::vector<std::function<void()>> waits;
    for (const auto& [path, t] : open_)
        waits.push_back(t->aheadWait());
    // Holds its own copies of the waits, so running it does not read open_; Startup runs it behind
    // a busy dialog and calls settle() afterwards.
    return [waits] {
        for (const auto& w : waits)
            w();
    };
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
    // Reached once the listed files are synced. A sync that throws leaves dirty_ and the journal
    // as they were, so the next start can still replay the units.
    dirty_.clear();
    journal_.clear();
}

// Builds the table and its memo file in memory, so a character that GBK cannot hold throws before
// anything is written to disk.
QByteArray Database::tableFileBytes(FieldList& fields, const std::vector<Row>& rows, const QString& tableName,
                                    QByteArray* memoOut)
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
                        throw StoreError(QStringLiteral("%1 表的字段 %2 中有无法保存的字符“%3”。")
                                             .arg(tableName, fields[i].name, gbk::firstUnstorable(*s)));
                    // The text starts at the present end of the memo file, which the padding below
                    // keeps on a block boundary.
                    block = std::uint32_t(memo.size() / blockSize);
                    // Eight bytes lead the text: type 1 and the length, both big-endian; 300 bytes
                    // give 0, 0, 1, 44 in b[4] to b[7].
                    QByteArray b(8, '\0');
                    b[3] = 1;
                    const std::uint32_t n = std::uint32_t(bytes->size());
                    b[4] = char(n >> 24);
                    b[5] = char(n >> 16);
                    b[6] = char(n >> 8);
                    b[7] = char(n);
                    b.append(*bytes);
                    // 100 bytes of text plus 8 make 108, 44 past a block boundary, so 20 zeros
                    // fill it up to 128; the outer % adds none when the length already fits.
                    b.append(QByteArray((blockSize - b.size() % blockSize) % blockSize, '\0'));
                    memo.append(b);
                }
                // An empty memo, or a value that is not a string, leaves block 0 here.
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
        // The memo header starts with the next free block, known only now that the texts are in.
        const std::uint32_t next = std::uint32_t(memo.size() / blockSize);
        memo[0] = char(next >> 24);
        memo[1] = char(next >> 16);
        memo[2] = char(next >> 8);
        memo[3] = char(next);
    }
    if (memoOut)
        *memoOut = memo;
    return out;
}

void Database::createTableFile(const QString& absPath, FieldList fields, const std::vector<Row>& rows)
{
    QByteArray memo;
    const QByteArray bytes = tableFileBytes(fields, rows, tableNameOf(absPath), &memo);
    // The memo file goes first, so a failure between the two writes cannot leave a new table whose
    // block numbers point to memos not yet written.
    if (!memo.isEmpty()) {
        const QFileInfo fi(absPath);
        io::replaceFile(fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".fpt"), memo);
    }
    io::replaceFile(absPath, bytes);
}

} // namespace tv
