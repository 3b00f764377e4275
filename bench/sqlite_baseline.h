#pragma once
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <map>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace tv::bench {

// The same data in SQLite, indexed as a careful engineer would index it for the program's
// lookups: the yardstick of the store. Text is UTF-8, numbers are whole hundredths (amounts in
// fen), logicals 0 and 1, dates their yyyymmdd text, and every row's rowid is its record
// number in the table file + 1. The journal is a write-ahead log with synchronous=FULL, so a
// committed write is on disk, like a committed unit of work.
class SqliteBaseline {
public:
    // Loads the file at `path` from the program directory's tables (xq, zhzl, sfxm and the
    // yearly sfd, new, gdl, jfjl, jfmx) unless it is there and newer than they are.
    static void ensure(const QString& programDir, const QStringList& searchPath, const QString& path);

    explicit SqliteBaseline(const QString& path);
    ~SqliteBaseline();
    SqliteBaseline(const SqliteBaseline&) = delete;
    SqliteBaseline& operator=(const SqliteBaseline&) = delete;

    void exec(const char* sql);
    sqlite3_stmt* prepared(const char* sql); // compiled once, kept for the connection
    std::uint64_t syncs() const;             // forced syncs of every SQLite file so far
    std::int64_t memoryBytes() const;        // SQLite's heap: page cache, statements

private:
    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> statements_;
};

// One run of a prepared statement: bind, step through the rows, reset when done.
class Query {
public:
    Query(SqliteBaseline& db, const char* sql);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& bind(int at, QStringView text);
    Query& bind(int at, QByteArrayView utf8);
    Query& bind(int at, std::int64_t value);
    // The next row; false when there is none. Throws when SQLite reports an error.
    bool step();
    void run()
    {
        while (step()) {}
    }
    std::int64_t integer(int column) const;
    QByteArrayView text(int column) const;

private:
    sqlite3_stmt* s_;
};

} // namespace tv::bench
