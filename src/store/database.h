#pragma once
#include "journal.h"
#include "table.h"

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace tv {

// The tables of one program directory. Tables are found by bare name along the search path
// (the program directory first), opened once and kept open with their indexes for the run.
// All writes go through UnitOfWork.
class Database {
public:
    explicit Database(const QString& programDir);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& programDir() const { return programDir_; }
    QString dataDir() const;
    QString stagingDir() const;
    QString journalPath() const;
    // programDir + "/" + rel
    QString path(const QString& rel) const;

    // Replays a journal left by a run that ended without a checkpoint and clears leftovers of
    // interrupted table replacements. Call before the first table is opened.
    int recover();

    // Directories relative to the program directory, searched in order after it.
    void setSearchPath(const QStringList& dirs);
    const QStringList& searchPath() const { return searchPath_; }
    // Full path of the first file named `fileName` along the search path, or empty.
    QString locate(const QString& fileName) const;

    bool has(const QString& bareName) const { return !locate(bareName + QStringLiteral(".dbf")).isEmpty(); }
    Table& table(const QString& bareName);
    Table& tableAt(const QString& absPath);
    void close(const QString& bareName);
    // Checkpoints and closes every table (before a file is handled outside the store).
    void closeAll();
    // Syncs every table written since the last checkpoint and empties the journal.
    void checkpoint();
    bool broken() const { return broken_; }

    // Writes a new table file (and its memo file when it has memo fields) holding `rows`:
    // written beside `absPath`, synced and renamed into place.
    static void createTableFile(const QString& absPath, FieldList fields, const std::vector<Row>& rows);
    static QByteArray tableFileBytes(FieldList& fields, const std::vector<Row>& rows,
                                     const QString& tableName, QByteArray* memoOut);

private:
    friend class UnitOfWork;
    Journal& journal() { return journal_; }
    void markDirty(const QString& path) { dirty_.insert(path); }
    void markBroken() { broken_ = true; }
    Table& openAt(const QString& absPath, const QString& name);

    QString programDir_;
    QStringList searchPath_;
    Journal journal_;
    std::map<QString, std::unique_ptr<Table>> open_;
    // Bare name → path of a table opened by name, so that a lookup of an open table does not
    // walk the search path again (the walk lists directories). Cleared with the search path.
    std::map<QString, QString> openedAs_;
    std::set<QString> dirty_;
    bool broken_ = false;
};

// One action's writes to one or more tables, on disk all together or not at all.
// Nothing changes until commit(); a unit dropped without commit() leaves everything as it was.
class UnitOfWork {
public:
    explicit UnitOfWork(Database& db);
    ~UnitOfWork();
    UnitOfWork(const UnitOfWork&) = delete;
    UnitOfWork& operator=(const UnitOfWork&) = delete;

    // Each call checks the values at once and throws StoreError when one does not fit.
    std::uint32_t append(Table& t, const Row& row);
    void set(Table& t, std::uint32_t recno, int field, const Value& v);
    void update(Table& t, std::uint32_t recno, const Row& row);
    // Marks a row deleted and leaves it in the file (work tables only).
    void markDeleted(Table& t, std::uint32_t recno);
    // Deletes a row and purges the table: the table is rewritten without its deleted rows.
    void remove(Table& t, std::uint32_t recno);
    // Rewrites the table to hold exactly `rows` (none: emptied). Memo values go to new blocks.
    void replaceRows(Table& t, const std::vector<Row>& rows);

    // Writes `bytes` at `offset` of an existing small file beside the tables (not a table):
    // it changes with the unit's rows, through the same journal.
    void writeFile(const QString& absPath, std::int64_t offset, const QByteArray& bytes);

    bool empty() const { return ops_.empty() && filePatches_.empty(); }
    void commit();

private:
    struct TableOps {
        Table* table = nullptr;
        std::vector<FilePatch> patches;
        std::vector<std::uint32_t> touched;
        std::uint32_t count = 0;
        bool purge = false;
        std::set<std::uint32_t> removed;
        bool replace = false;
        std::vector<QByteArray> records;   // the replacement's records
    };
    TableOps& ops(Table& t);
    void addPatch(TableOps& o, std::uint32_t recno, std::int64_t offset, const QByteArray& bytes);
    QByteArray encodeRecord(TableOps& o, const Row& row);
    QByteArray encodeValue(TableOps& o, int field, const Value& v);
    QByteArray stageReplacement(TableOps& o, int n);
    // Runs f(); when it throws, the memo blocks it placed are taken back, so a value refused
    // part-way through a row or a replacement leaves the unit as it was.
    template <class F> auto undoingMemosOnThrow(F&& f);

    Database& db_;
    std::vector<std::unique_ptr<TableOps>> ops_;
    std::map<QString, std::uint32_t> memoNext_;
    std::vector<FilePatch> memoPatches_;
    std::vector<FilePatch> filePatches_;
    bool committed_ = false;
};

} // namespace tv
