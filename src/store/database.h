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

} // namespace tv
