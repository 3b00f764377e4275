/*
 * Rebuilds a table in memory with one character field wider, then swaps the file and reloads the
 * table. Records are copied field by field as raw bytes, with no decoding.
 */
#include "widen.h"

#include "database.h"
#include "dbfformat.h"
#include "io.h"

#include <stdexcept>

namespace tv {

bool widenField(Database& db, Table& t, QStringView field, int width)
{
    const int target = t.field(field);
    const FieldList& old = t.fields();
    if (old[target].width >= width)
        return false;
    if (old[target].kind != FieldKind::Character || width > 254)
        throw std::logic_error("only a character field can be widened, to at most 254 bytes");

    db.checkpoint();
    // A copy, because the old widths are still needed below to read and pad the records.
    FieldList fields = old;
    fields[target].width = width;
    const dbf::Header& h = t.header();
    QByteArray out = dbf::buildHeader(fields, h.recordCount, QDate::currentDate());
    // These header bytes are carried over from the old file instead of keeping what buildHeader()
    // chose.
    out[0] = char(h.version);
    out[28] = char(h.tableFlags);
    out[29] = char(h.codePage);
    const qsizetype recordLength = fields.back().offset + fields.back().width;
    out.reserve(out.size() + qsizetype(h.recordCount) * recordLength + 1);
    for (std::uint32_t i = 0; i < h.recordCount; ++i) {
        const RecordView r = t.at(i);
        out.append(r.data()[0]); // live or deleted, as it was
        for (int f = 0; f < int(old.size()); ++f) {
            const QByteArrayView raw = r.raw(f);
            out.append(raw.data(), raw.size());
            // Going from 10 to 32 bytes adds 22 blanks, and the fields behind move by as much.
            if (f == target)
                out.append(QByteArray(width - old[f].width, ' '));
        }
    }
    out.append(dbf::kEof);
    io::replaceFile(t.path(), out);
    t.reload();
    return true;
}

} // namespace tv
