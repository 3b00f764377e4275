#pragma once
#include "field.h"
#include "value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <cstdint>

namespace tv::dbf {

// The on-disk layout of a Visual-FoxPro-style free table:
//   32-byte header, 32 bytes per field, 0x0D, 263-byte backlink (VFP only), records, 0x1A.
// Each record starts with a blank (live) or '*' (deleted).

constexpr unsigned char kVersionVfp = 0x30;
constexpr unsigned char kCodePageGbk = 0x7A;
constexpr unsigned char kFlagHasMemo = 0x02;
constexpr int kBacklinkSize = 263;
constexpr char kEof = 0x1A;

struct Header {
    unsigned char version = kVersionVfp;
    QDate lastUpdate;
    std::uint32_t recordCount = 0;
    std::uint16_t headerLength = 0;
    std::uint16_t recordLength = 0;
    unsigned char tableFlags = 0;
    unsigned char codePage = kCodePageGbk;
    FieldList fields;

    bool hasMemoFields() const;
};

// Reads the header of a table file whose first bytes are `bytes` and whose size is `fileSize`.
// Throws StoreError naming `fileName` when the header is damaged or the file is cut short.
Header parseHeader(QByteArrayView bytes, std::int64_t fileSize, const QString& fileName);
// Bytes needed to read the whole header, from its first 32 bytes.
int headerLengthOf(QByteArrayView first32);

// Lays out `fields` (offsets, record length) and returns the header bytes of a new VFP table.
QByteArray buildHeader(FieldList& fields, std::uint32_t recordCount, const QDate& date);
// The 8 bytes at offset 1..7 that change when rows are added: date and record count.
QByteArray countPatch(std::uint32_t recordCount, const QDate& date);

bool isCodePage936(unsigned char mark);

// Field values. decode never fails on odd bytes: it yields the best reading of them.
Value decodeField(const FieldDef& f, QByteArrayView raw);
// Encodes a value for a non-memo field; throws StoreError (naming table and field) when it
// does not fit or cannot be stored.
QByteArray encodeField(const FieldDef& f, const Value& v, const QString& tableName);
// A blank value of the field's kind, as a new row holds it.
QByteArray blankField(const FieldDef& f);

QByteArrayView trimmed(QByteArrayView raw);
bool logicalValue(char c);
// Numeric field text → units at `scale`, rounded half away; blank → 0.
std::int64_t numericUnits(QByteArrayView raw, int scale);

} // namespace tv::dbf
