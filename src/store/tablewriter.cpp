/*
 * Streams rows into a temporary file beside the destination. append() encodes each row into
 * buffer_, which flush() moves to the file once it holds a chunk. finish() has to come last: it
 * writes the remainder, corrects the header and renames the file into place.
 */
#include "tablewriter.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>
#include <unistd.h>

namespace tv {

namespace {
constexpr qsizetype kChunk = 1 << 20;
}

TableWriter::TableWriter(const QString& absPath, FieldList fields)
    : path_(absPath), tmpPath_(absPath + QStringLiteral(".tvtmp")), tableName_(QFileInfo(absPath).completeBaseName()),
      fields_(std::move(fields))
{
    for (const FieldDef& f : fields_)
        if (f.isMemoPointer())
            throw std::logic_error("TableWriter cannot write memo fields");
    // The row count is 0 for now because the rows are still to come; finish() overwrites it.
    buffer_ = dbf::buildHeader(fields_, 0, QDate::currentDate());
    buffer_.reserve(kChunk + buffer_.size() + 4096);
    file_ = io::File(tmpPath_, io::File::Mode::Create);
}

TableWriter::~TableWriter()
{
    if (!finished_) {
        file_.close();
        ::unlink(QFile::encodeName(tmpPath_).constData());
    }
}

void TableWriter::append(const Row& row)
{
    const qsizetype start = buffer_.size();
    try {
        buffer_.append(' ');
        for (size_t i = 0; i < fields_.size(); ++i)
            buffer_.append(dbf::encodeField(fields_[i], i < row.size() ? row[i] : Value(), tableName_));
    } catch (...) {
        buffer_.truncate(start); // the refused row leaves nothing behind
        throw;
    }
    ++count_;
    if (buffer_.size() >= kChunk)
        flush();
}

void TableWriter::flush()
{
    if (buffer_.isEmpty())
        return;
    file_.writeAt(written_, buffer_);
    // Moves on after the write, so written_ is the file offset where the next chunk starts.
    written_ += buffer_.size();
    buffer_.truncate(0); // keeps the chunk's capacity
}

void TableWriter::finish()
{
    if (finished_)
        throw std::logic_error("TableWriter finished twice");
    buffer_.append(dbf::kEof);
    flush();
    // Has to follow flush(): a table smaller than one chunk has nothing in the file, not even its
    // header, until then.
    file_.writeAt(1, dbf::countPatch(count_, QDate::currentDate()));
    file_.sync();
    file_.close();
    io::renameOver(tmpPath_, path_);
    finished_ = true;
}

} // namespace tv
