#pragma once
#include "field.h"
#include "io.h"
#include "table.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace tv {

// Writes a new table file row by row without holding it in memory: the header first, the
// records as they come (in chunks), then the end mark. finish() fixes the row count in the
// header, syncs the file and renames it over `absPath`; a writer dropped before finish()
// removes its half-written file and leaves `absPath` as it was.
// For tables without memo fields: memo values belong to UnitOfWork or
// Database::createTableFile.
class TableWriter {
public:
    TableWriter(const QString& absPath, FieldList fields);
    ~TableWriter();
    TableWriter(const TableWriter&) = delete;
    TableWriter& operator=(const TableWriter&) = delete;

    // Checks and encodes the row at once; throws StoreError when a value does not fit.
    // Missing trailing values are written blank.
    void append(const Row& row);
    std::uint32_t count() const { return count_; }
    void finish();

private:
    void flush();

    QString path_;
    QString tmpPath_;
    QString tableName_;
    FieldList fields_;
    io::File file_;
    QByteArray buffer_;
    std::int64_t written_ = 0;
    std::uint32_t count_ = 0;
    bool finished_ = false;
};

} // namespace tv
