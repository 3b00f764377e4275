#pragma once
#include "journal.h"
#include "table.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace tv {

// The tables of one office. The office directory holds data/, the journal and .staging; the
// program directory (the executable's) holds img/, form/ and sysfile/. A program directory
// copied as a whole is both. Tables are found by bare name along the search path (the office
// directory first), opened once and kept open with their indexes for the run. All writes go
// through UnitOfWork.
class Database {
public:
    // An empty `programDir` is the office directory itself.
    explicit Database(const QString& officeDir, const QString& programDir = {});
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& officeDir() const { return officeDir_; }
    const QString& programDir() const { return programDir_; }
    QString dataDir() const;
    QString stagingDir() const;
    QString journalPath() const;
    // officeDir + "/" + rel
    QString path(const QString& rel) const;
    // programDir + "/" + rel
    QString programPath(const QString& rel) const;

    // Replays a journal left by a run that ended without a checkpoint, clears leftovers of
    // interrupted table replacements and makes a damaged work table of data/ again, empty.
    // Call before the first table is opened.
    int recover();

    // Directories searched in order after the office directory: data and the directories under
    // it are the office's, the others the program directory's.
    void setSearchPath(const QStringList& dirs);
    const QStringList& searchPath() const { return searchPath_; }
    // Full path of the first file named `fileName` along the search path, or empty.
    QString locate(const QString& fileName) const;

    bool has(const QString& bareName) const { return !locate(bareName + QStringLiteral(".dbf")).isEmpty(); }
    Table& table(const QString& bareName);
    Table& tableAt(const QString& absPath);
    void close(const QString& bareName);
    // Checkpoints and closes every table (before a file is handled outside the store); what is
    // still being built ahead for them is stopped.
    void closeAll();
    // Waits for the indexes and kept views that the open tables are building ahead and puts
    // them in place (Table::settle).
    void settle();
    // A wait for those builds, callable on any thread: it only waits.
    std::function<void()> aheadWait() const;
    // Syncs every table written since the last checkpoint and empties the journal.
    void checkpoint();
    bool broken() const { return broken_; }

    // Writes a new table file (and its memo file when it has memo fields) holding `rows`:
    // written beside `absPath`, synced and renamed into place.
    static void createTableFile(const QString& absPath, FieldList fields, const std::vector<Row>& rows);
    static QByteArray tableFileBytes(FieldList& fields, const std::vector<Row>& rows, const QString& tableName,
                                     QByteArray* memoOut);

private:
    friend class UnitOfWork;
    Journal& journal() { return journal_; }
    void markDirty(const QString& path) { dirty_.insert(path); }
    void markBroken() { broken_ = true; }
    Table& openAt(const QString& absPath, const QString& name);
    void stopBuildsAhead();

    QString searchDir(const QString& entry) const;

    QString officeDir_;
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
