#pragma once
#include "database.h"

#include <QString>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace tv {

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
    // A work table (schema::isWorkTable) is rewritten after the rest of the unit, outside the
    // journal and without a forced sync: nothing reads one to decide a write.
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
        std::vector<QByteArray> records; // the replacement's records
    };
    TableOps& ops(Table& t);
    void addPatch(TableOps& o, std::uint32_t recno, std::int64_t offset, const QByteArray& bytes);
    QByteArray encodeRecord(TableOps& o, const Row& row);
    QByteArray encodeValue(TableOps& o, int field, const Value& v);
    QByteArray stageReplacement(TableOps& o, int n);
    // The phases of commit(): the replacement files staged, the unit's patches gathered, the
    // journal written (the commit point), then the files changed and the tables brought up to date.
    std::vector<FileRename> stageReplacements();
    std::vector<FilePatch> gatherPatches();
    void writeJournal(const std::vector<FilePatch>& patches, const std::vector<FileRename>& renames);
    void applyToFiles(const std::vector<FileRename>& renames, bool replacing);
    // The replacements of work tables, taken out of the unit: they bypass the journal.
    std::vector<std::unique_ptr<TableOps>> takeWorkTables();
    void rewriteWorkTables(const std::vector<std::unique_ptr<TableOps>>& work);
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
