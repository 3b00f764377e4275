/*
 * Copies the program's tables into an SQLite file and runs prepared statements on it. ensure()
 * keeps a cached file or loads a new one beside it and renames that into place; the constructor
 * then opens the finished file. Each connection owns its compiled statements and a Query only
 * borrows one, so a Query must end before its connection does. Two live Query objects with the
 * same SQL on one connection would share one cursor and one set of bindings.
 */
#include "sqlite_baseline.h"

#include "countingvfs.h"
#include "store/database.h"
#include "store/dbfformat.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <stdexcept>

namespace tv::bench {

namespace {

const QStringList kTables{QStringLiteral("xq"),   QStringLiteral("zhzl"), QStringLiteral("sfxm"),
                          QStringLiteral("sfd"),  QStringLiteral("new"),  QStringLiteral("gdl"),
                          QStringLiteral("jfjl"), QStringLiteral("jfmx")};

// Raised whenever the tables or indexes below change, so that a cached baseline is loaded anew.
constexpr int kVersion = 3;

// The indexes the program's lookups ask for; the bills' resident index also holds the amount,
// and the residents' community index the resident, so that the totals of a community are
// answered from the indexes alone.
const char* const kIndexes = R"sql(
CREATE UNIQUE INDEX zhzl_resident ON zhzl(住户编号);
CREATE INDEX zhzl_community ON zhzl(小区号, 住户编号);
CREATE INDEX sfxm_community ON sfxm(小区号);
CREATE INDEX sfd_resident ON sfd(住户编号, 处理情况, 应交金额);
CREATE UNIQUE INDEX sfd_number ON sfd(单据号);
CREATE INDEX new_meter ON "new"(住户编号, 项目, 底数);
CREATE INDEX gdl_row ON gdl(住户编号, 项目编号);
CREATE UNIQUE INDEX jfjl_number ON jfjl(收据号);
CREATE INDEX jfjl_day ON jfjl(交费日期);
CREATE INDEX jfjl_void ON jfjl(作废日期);
CREATE INDEX jfjl_resident ON jfjl(住户编号);
CREATE INDEX jfmx_receipt ON jfmx(收据号);
ANALYZE;
)sql";

// The text is the connection's latest error, so call this before any other SQLite call on it.
[[noreturn]] void fail(sqlite3* db, const std::string& what)
{
    throw std::runtime_error("SQLite: " + what + ": " + (db ? sqlite3_errmsg(db) : "cannot open"));
}

sqlite3* openFile(const QString& path)
{
    // A connection keeps the VFS it was opened with, so the install has to come first.
    installCountingVfs();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed;
        // the text is copied before that.
        const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw std::runtime_error("SQLite: cannot open " + path.toStdString() + ": " + message);
    }
    return db;
}

void execOn(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(std::string("SQLite: ") + message + " in: " + sql);
    }
}

QString quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// Chooses the declared column type. Dates count as text here, but loadTable tests for them first
// because it binds their stored bytes undecoded.
bool isText(const FieldDef& f)
{
    return f.kind == FieldKind::Character || f.kind == FieldKind::Varchar || f.kind == FieldKind::Memo ||
           f.kind == FieldKind::Date;
}

void loadTable(sqlite3* db, const Table& t)
{
    const FieldList& fields = t.fields();
    // The marks start with one for the rowid, so a table of 5 fields gets 6.
    QStringList columns, marks{QStringLiteral("?")};
    for (const FieldDef& f : fields) {
        columns << quoted(f.name) + (isText(f) ? QStringLiteral(" TEXT") : QStringLiteral(" INTEGER"));
        marks << QStringLiteral("?");
    }
    execOn(db,
           ("CREATE TABLE " + quoted(t.name()) + "(" + columns.join(QStringLiteral(", ")) + ")").toUtf8().constData());
    // The rowid is given: the record number + 1, so that both stores name a row alike.
    QStringList names{QStringLiteral("rowid")};
    for (const FieldDef& f : fields)
        names << quoted(f.name);
    const QByteArray sql = ("INSERT INTO " + quoted(t.name()) + "(" + names.join(QStringLiteral(", ")) + ") VALUES(" +
                            marks.join(QStringLiteral(",")) + ")")
                               .toUtf8();
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) != SQLITE_OK)
        fail(db, "prepare " + sql.toStdString());
    t.scan([&](const RecordView& r) {
        // SQLite numbers parameters from 1: the rowid takes 1 and field i takes i + 2. Record 0
        // becomes rowid 1.
        sqlite3_bind_int64(s, 1, std::int64_t(r.recno()) + 1);
        for (int i = 0; i < int(fields.size()); ++i) {
            const FieldDef& f = fields[i];
            if (f.kind == FieldKind::Date) {
                const QByteArrayView raw = r.key(i);
                sqlite3_bind_text(s, i + 2, raw.data(), int(raw.size()), SQLITE_TRANSIENT);
            } else if (isText(f)) {
                const QByteArray utf8 = r.text(i).toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, as utf8 is gone before the
                // statement is stepped.
                sqlite3_bind_text(s, i + 2, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            } else if (f.kind == FieldKind::Logical) {
                sqlite3_bind_int(s, i + 2, r.logical(i) ? 1 : 0);
            } else {
                // Amounts go in as whole units, so sums in SQL are exact.
                sqlite3_bind_int64(s, i + 2, dbf::numericUnits(r.raw(i), f.decimals));
            }
        }
        if (sqlite3_step(s) != SQLITE_DONE)
            fail(db, "insert into " + t.name().toStdString());
        // Makes the statement ready for the next row; the old bindings stay but each one is bound
        // again.
        sqlite3_reset(s);
    });
    sqlite3_finalize(s);
}

// Gives -1 when the version cannot be read, which never equals kVersion, so the file is loaded
// anew. Opening creates a missing file, so the caller checks that it exists first.
int versionOf(const QString& path)
{
    sqlite3* db = openFile(path);
    sqlite3_stmt* s = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        version = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return version;
}

} // namespace

void SqliteBaseline::ensure(const QString& programDir, const QStringList& searchPath, const QString& path)
{
    Database tables(programDir);
    tables.setSearchPath(searchPath);
    QDateTime newest;
    for (const QString& t : kTables)
        newest = std::max(newest, QFileInfo(tables.table(t).path()).lastModified());
    // The file must be strictly newer than the newest table; an equal time loads again. The
    // version is read last, as that means opening the file.
    if (QFileInfo(path).exists() && QFileInfo(path).lastModified() > newest && versionOf(path) == kVersion)
        return;

    // Loading under another name means that an interrupted load never leaves a half-filled file at
    // path.
    const QString loading = path + QStringLiteral(".loading");
    // Remains of an earlier load would be opened again, and CREATE TABLE would fail on the tables
    // already in them.
    for (const char* leftover : {"", "-wal", "-shm"})
        QFile::remove(loading + QLatin1String(leftover));
    sqlite3* db = openFile(loading);
    try {
        // Without journal or syncs a failed load cannot be rolled back, which is acceptable
        // because the loading file is deleted before the next attempt. One transaction spares a
        // commit per row.
        execOn(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN");
        for (const QString& t : kTables)
            loadTable(db, tables.table(t));
        // Indexing after the rows are in avoids updating every index on each insert, and lets
        // ANALYZE see the full tables.
        execOn(db, kIndexes);
        // The journal mode cannot change to WAL inside a transaction, so COMMIT comes first. The
        // version is set only after it, so it marks a complete load.
        execOn(db, ("COMMIT; PRAGMA user_version=" + std::to_string(kVersion) + "; PRAGMA journal_mode=WAL").c_str());
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
    // Closing the last connection folds the log back into the main file, so moving that one file
    // is enough. QFile::rename does not overwrite, hence the removal.
    QFile::remove(path);
    if (!QFile::rename(loading, path))
        throw std::runtime_error("cannot move the SQLite baseline to " + path.toStdString());
}

// The file remembers WAL mode, but synchronous and mmap_size belong to the connection and must be
// set at each opening.
SqliteBaseline::SqliteBaseline(const QString& path) : db_(openFile(path))
{
    // Reads come from memory-mapped pages, as the store reads its mapped table files.
    exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA mmap_size=4294967296");
}

SqliteBaseline::~SqliteBaseline()
{
    // sqlite3_close refuses to close a connection that still has unfinalized statements.
    for (auto& [sql, s] : statements_)
        sqlite3_finalize(s);
    sqlite3_close(db_);
}

void SqliteBaseline::exec(const char* sql) { execOn(db_, sql); }

sqlite3_stmt* SqliteBaseline::prepared(const char* sql)
{
    // The key is the SQL text, not the pointer, so equal text from different places shares one
    // statement.
    auto it = statements_.find(sql);
    if (it != statements_.end())
        return it->second;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
        fail(db_, std::string("prepare ") + sql);
    statements_.emplace(sql, s);
    return s;
}

std::uint64_t SqliteBaseline::syncs() const { return sqliteSyncs(); }

// SQLite counts this for the whole process, over all connections; memory-mapped pages are not part
// of it.
std::int64_t SqliteBaseline::memoryBytes() const { return sqlite3_memory_used(); }

// ---- Query ----------------------------------------------------------------------------------

Query::Query(SqliteBaseline& db, const char* sql) : s_(db.prepared(sql)) {}

// The reset ends the read that an unfinished statement would keep open. It leaves bindings in
// place, so they are cleared separately, or the next Query with this SQL would start with old
// values.
Query::~Query()
{
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
}

Query& Query::bind(int at, QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(s_, at, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    return *this;
}

Query& Query::bind(int at, QByteArrayView utf8)
{
    // Copied too, since the view may point into a row of another statement, as when a receipt
    // number read by one Query is bound to the next.
    sqlite3_bind_text(s_, at, utf8.data(), int(utf8.size()), SQLITE_TRANSIENT);
    return *this;
}

Query& Query::bind(int at, std::int64_t value)
{
    sqlite3_bind_int64(s_, at, value);
    return *this;
}

// After false, another call would run the statement again from the start with the same bindings.
bool Query::step()
{
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(sqlite3_db_handle(s_)) +
                             " in: " + sqlite3_sql(s_));
}

std::int64_t Query::integer(int column) const { return sqlite3_column_int64(s_, column); }

// The view points into SQLite's memory and holds only until the next step() or the end of the
// Query; copy it to keep it. Text is fetched before the size, so that the size counts the UTF-8
// form. NULL gives an empty view.
QByteArrayView Query::text(int column) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, column));
    return QByteArrayView(p, sqlite3_column_bytes(s_, column));
}

} // namespace tv::bench
