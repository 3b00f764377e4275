/*
 * Translates between the bytes of a dBase-family table file and the program's own header and value
 * types. On reading, parseHeader checks the first bytes and yields the field list, whose offsets
 * and widths mark the slice of a record that decodeField expects. On writing, buildHeader sets
 * those offsets in the caller's list, and encodeField or blankField yields the bytes of each
 * field. Damaged headers and values that do not fit end in StoreError, whereas an unreadable
 * number decodes to 0 and an unreadable date to a null date. The functions share no state.
 */
#include "dbfformat.h"
#include "storeerror.h"
#include "textcodec.h"

#include <QDir>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace tv::dbf {

namespace {

std::uint16_t le16(const char* p)
{
    // The casts matter where char is signed: a byte of 0x80 or more would otherwise extend its
    // sign over the other byte. Bytes 0x68 0x01 give 0x0168, that is 360.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8));
}
std::uint32_t le32(const char* p)
{
    // Each byte is widened to 32 unsigned bits before its shift, because shifting an int by 24
    // could reach the sign bit.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(p[2])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(p[3])) << 24);
}
void putLe16(char* p, std::uint16_t v)
{
    p[0] = char(v & 0xFF);
    p[1] = char(v >> 8);
}
void putLe32(char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}

// Gate at the start of parseHeader: a first byte outside this list rejects the file before its
// lengths or fields are looked at.
bool knownVersion(unsigned char v)
{
    switch (v) {
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x30:
    case 0x31:
    case 0x32:
    case 0x43:
    case 0x63:
    case 0x83:
    case 0x8B:
    case 0x8E:
    case 0xCB:
    case 0xF5:
    case 0xFB:
        return true;
    default:
        return false;
    }
}

// strchr also finds the terminating zero of the list, so a zero byte has to be excluded
// separately.
bool knownKind(char k) { return std::strchr("CNFLDMIYTBGPVQW0", k) != nullptr && k != 0; }

[[noreturn]] void damaged(const QString& fileName, const QString& what)
{
    // Both texts go in through one arg() call, so a "%1" or "%2" inside the file name is not taken
    // for a place marker.
    throw StoreError(QStringLiteral("表文件 %1 已损坏:%2。").arg(QDir::toNativeSeparators(fileName), what));
}

// Being [[noreturn]], it lets encodeField use a pointer or optional right after the check that
// would have refused it.
[[noreturn]] void refuse(const QString& table, const FieldDef& f, const QString& what)
{
    throw StoreError(QStringLiteral("%1 表的字段 %2 %3。").arg(table, f.name, what));
}

} // namespace

bool Header::hasMemoFields() const
{
    // Judges by the field kinds alone; the memo bit in tableFlags is not consulted.
    for (const auto& f : fields)
        if (f.isMemoPointer())
            return true;
    return false;
}

bool isCodePage936(unsigned char mark) { return mark == 0x7A || mark == 0x4D; }

// Returns 0 when fewer than 12 bytes are given, so a caller can tell that there is no length to
// read by.
int headerLengthOf(QByteArrayView first32) { return first32.size() >= 12 ? le16(first32.data() + 8) : 0; }

Header parseHeader(QByteArrayView bytes, std::int64_t fileSize, const QString& fileName)
{
    // Both sizes are checked: `fileSize` is the whole file, while `bytes` may be just its
    // beginning.
    if (fileSize < 32 || bytes.size() < 32)
        damaged(fileName, QStringLiteral("文件不完整"));
    const char* p = bytes.data();
    Header h;
    h.version = static_cast<unsigned char>(p[0]);
    if (!knownVersion(h.version))
        damaged(fileName, QStringLiteral("未知的表文件版本(首字节 %1)").arg(int(h.version)));
    const int yy = static_cast<unsigned char>(p[1]);
    // Two-digit years split at 80: 79 is read as 2079 and 80 as 1980. An impossible month or day
    // leaves lastUpdate invalid but does not reject the file.
    h.lastUpdate =
        QDate(yy < 80 ? 2000 + yy : 1900 + yy, static_cast<unsigned char>(p[2]), static_cast<unsigned char>(p[3]));
    h.recordCount = le32(p + 4);
    h.headerLength = le16(p + 8);
    h.recordLength = le16(p + 10);
    h.tableFlags = static_cast<unsigned char>(p[28]);
    h.codePage = static_cast<unsigned char>(p[29]);
    // 33 is the fixed 32 bytes plus the end mark. The whole header must lie within `bytes`, since
    // the loop below reads up to headerLength without asking for more.
    if (h.headerLength < 33 || h.headerLength > fileSize || h.headerLength > bytes.size())
        damaged(fileName, QStringLiteral("文件头长度不正确"));
    if (h.recordLength < 1)
        damaged(fileName, QStringLiteral("记录长度不正确"));

    int pos = 32;
    // Offset 0 of a record is the deletion flag, so the first field starts at 1.
    int offset = 1;
    while (pos < h.headerLength && p[pos] != 0x0D) {
        // A field entry takes 32 bytes; without this check a header ending in the middle of one
        // would be read past its end.
        if (pos + 32 > h.headerLength)
            damaged(fileName, QStringLiteral("字段说明不完整"));
        const char* d = p + pos;
        FieldDef f;
        int nameLen = 0;
        // A name may fill all 11 bytes without a terminating zero, so the length is bounded here
        // and not left to a string function.
        while (nameLen < 11 && d[nameLen] != 0)
            ++nameLen;
        f.name = gbk::decode(QByteArrayView(d, nameLen)).trimmed();
        const char kind = d[11];
        if (!knownKind(kind))
            damaged(fileName, QStringLiteral("字段 %1 的类型未知").arg(f.name));
        f.kind = static_cast<FieldKind>(kind);
        f.width = static_cast<unsigned char>(d[16]);
        f.decimals = static_cast<unsigned char>(d[17]);
        f.flags = static_cast<unsigned char>(d[18]);
        // The decimals byte serves as the high byte of the width: 44 with a decimals byte of 1
        // gives 256 + 44 = 300. The three excluded versions keep the two bytes apart.
        if (kind == 'C' && h.version != 0x30 && h.version != 0x31 && h.version != 0x32)
            f.width |= f.decimals << 8, f.decimals = 0; // Clipper-style long character fields
        if (f.width <= 0)
            damaged(fileName, QStringLiteral("字段 %1 的宽度不正确").arg(f.name));
        // At most 18 decimals keeps later pow10i(f.decimals) calls inside its table.
        if ((kind == 'N' || kind == 'F') && (f.decimals > 18 || f.decimals >= f.width))
            damaged(fileName, QStringLiteral("字段 %1 的小数位数不正确").arg(f.name));
        const int stated = static_cast<int>(le32(d + 12));
        // Only versions 0x30 to 0x32 have their stored offset used, and only if positive;
        // otherwise the field follows directly on the one before it.
        f.offset = (stated > 0 && (h.version == 0x30 || h.version == 0x31 || h.version == 0x32)) ? stated : offset;
        if (std::int64_t(f.offset) + f.width > h.recordLength) // a damaged offset may be near INT_MAX
            damaged(fileName, QStringLiteral("字段 %1 超出记录长度").arg(f.name));
        offset = f.offset + f.width;
        h.fields.push_back(f);
        pos += 32;
    }
    // The loop stops either at the 0x0D mark or at the end of the header; reaching the end means
    // the mark was never found.
    if (pos >= h.headerLength)
        damaged(fileName, QStringLiteral("字段说明缺少结束标记"));
    if (h.fields.empty())
        damaged(fileName, QStringLiteral("没有字段"));
    // Computed in 64 bits, as count times length can exceed 32. A longer file passes, so the
    // end-of-file byte is neither required nor checked.
    const std::int64_t needed = std::int64_t(h.headerLength) + std::int64_t(h.recordCount) * h.recordLength;
    if (needed > fileSize)
        damaged(fileName, QStringLiteral("文件被截断(应有 %1 行)").arg(h.recordCount));
    return h;
}

// Overwrites the offsets in `fields` first, so they are changed even if a bad name or width makes
// it throw afterwards.
QByteArray buildHeader(FieldList& fields, std::uint32_t recordCount, const QDate& date)
{
    int offset = 1;
    for (auto& f : fields) {
        f.offset = offset;
        offset += f.width;
    }
    // Two fields give 32 + 64 + 1 + 263 = 360 bytes. The array starts zeroed, so whatever is not
    // set below, the backlink included, stays zero.
    const int headerLength = 32 + 32 * int(fields.size()) + 1 + kBacklinkSize;
    QByteArray h(headerLength, '\0');
    char* p = h.data();
    p[0] = char(kVersionVfp);
    const QByteArray cp = countPatch(recordCount, date);
    std::memcpy(p + 1, cp.constData(), 7);
    putLe16(p + 8, std::uint16_t(headerLength));
    // After the layout loop `offset` is one past the last field, which is the record length with
    // the deletion flag counted.
    putLe16(p + 10, std::uint16_t(offset));
    bool memo = false;
    for (const auto& f : fields)
        memo = memo || f.isMemoPointer();
    p[28] = memo ? char(kFlagHasMemo) : 0;
    p[29] = char(kCodePageGbk);
    for (size_t i = 0; i < fields.size(); ++i) {
        char* d = p + 32 + 32 * i;
        // A name or width cut to fit would make another table than the one asked for.
        const auto name = gbk::encode(fields[i].name);
        // Ten bytes at most leaves a zero in the 11-byte name slot, where parseHeader stops
        // reading the name.
        if (!name || name->isEmpty() || name->size() > 10)
            throw StoreError(QStringLiteral("字段名“%1”不能使用:字段名最多 10 个字节(5 个汉字)。").arg(fields[i].name));
        if (fields[i].width < 1 || fields[i].width > 254)
            throw StoreError(
                QStringLiteral("字段 %1 的宽度 %2 不正确(1 到 254)。").arg(fields[i].name).arg(fields[i].width));
        std::memcpy(d, name->constData(), name->size());
        d[11] = static_cast<char>(fields[i].kind);
        putLe32(d + 12, std::uint32_t(fields[i].offset));
        d[16] = char(fields[i].width & 0xFF);
        d[17] = char(fields[i].decimals);
        d[18] = char(fields[i].flags);
    }
    p[32 + 32 * fields.size()] = 0x0D;
    return h;
}

QByteArray countPatch(std::uint32_t recordCount, const QDate& date)
{
    QByteArray b(7, '\0');
    // Stores 2026 as 26 and 1999 as 99. Years from 1980 to 2079 come back unchanged through
    // parseHeader.
    b[0] = char(date.year() - 1900 >= 100 ? (date.year() - 2000) : date.year() - 1900);
    b[1] = char(date.month());
    b[2] = char(date.day());
    putLe32(b.data() + 3, recordCount);
    return b;
}

// Strips blanks and zero bytes from both ends. The result is a view into `raw`, not a copy, so the
// underlying bytes must outlive it.
QByteArrayView trimmed(QByteArrayView raw)
{
    const char* p = raw.data();
    qsizetype b = 0, e = raw.size();
    const auto pad = [](char c) { return c == ' ' || c == '\0'; };
    if (e == 0 || (!pad(p[0]) && !pad(p[e - 1]))) // a key that fills its field
        return raw;
    // Texts are mostly padded far with blanks: skip them eight at a time first.
    constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
    // memcpy reads the eight bytes without needing `p + b` to be aligned. The loop stops at the
    // first group that is not all blanks, and the next one finishes byte by byte.
    for (std::uint64_t w; b + 8 <= e && (std::memcpy(&w, p + b, 8), w == kBlanks);)
        b += 8;
    while (b < e && pad(p[b]))
        ++b;
    // Never steps below `b`. For "AB" and 18 blanks, `e` goes from 20 to 12 to 4 here, and the
    // byte loop takes it to 2.
    for (std::uint64_t w; e - 8 >= b && (std::memcpy(&w, p + e - 8, 8), w == kBlanks);)
        e -= 8;
    while (e > b && pad(p[e - 1]))
        --e;
    return raw.sliced(b, e - b);
}

bool logicalValue(char c) { return c == 'T' || c == 't' || c == 'Y' || c == 'y'; }

namespace {

// Units at `scale` of a trimmed field in the form a writer of this format stores: optional
// '-', digits, optional '.' with at most `scale` decimals, 18 digits at most after scaling
// (so nothing can overflow). Nothing for any other text.
std::optional<std::int64_t> plainUnits(QByteArrayView t, int scale)
{
    // `t` must not be empty; numericUnits returns before the call in that case. `neg` also serves
    // as the start index, skipping the sign.
    const bool neg = t[0] == '-';
    std::int64_t units = 0;
    int digits = 0, decimals = -1;
    for (qsizetype i = neg; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            if (++digits > 18)
                return std::nullopt;
            units = units * 10 + (c - '0');
            if (decimals >= 0)
                ++decimals;
        } else if (c == '.' && decimals < 0) {
            decimals = 0;
        } else {
            return std::nullopt;
        }
    }
    decimals = std::max(decimals, 0);
    // With scale 2, "12.5" has 3 digits and 1 decimal: 125 times 10 gives 1250 units. "1.255" has
    // a decimal too many and is left to the caller's slower path, which rounds it to 126.
    if (digits == 0 || decimals > scale || digits + scale - decimals > 18)
        return std::nullopt;
    units *= pow10i(scale - decimals);
    return neg ? -units : units;
}

} // namespace

std::int64_t numericUnits(QByteArrayView raw, int scale)
{
    const QByteArrayView t = trimmed(raw);
    if (t.isEmpty())
        return 0;
    if (auto units = plainUnits(t, scale)) // the common case, without a Decimal
        return *units;
    // Reached for text such as "+5" or one with more decimals than `scale`. What Decimal::parse
    // refuses as well counts as 0.
    if (auto d = Decimal::parse(t))
        return d->unitsAt(scale);
    return 0;
}

Value decodeField(const FieldDef& f, QByteArrayView raw)
{
    switch (f.kind) {
    case FieldKind::Character:
    case FieldKind::Varchar:
        return gbk::decode(trimmed(raw));
    case FieldKind::Numeric:
    case FieldKind::Float: {
        const QByteArrayView t = trimmed(raw);
        // The number keeps the scale of its text, not that of the field: "12.5" in a field with
        // two decimals becomes 125 units at scale 1.
        if (auto d = Decimal::parse(t))
            return *d;
        if (!t.isEmpty()) {
            // Some writers store floats in exponent form.
            bool ok = false;
            const double v = QByteArray(t.data(), t.size()).toDouble(&ok);
            // Adding half a unit with the sign of `v` makes the truncating cast below round half
            // away from zero. "1.5E+02" with two decimals gives 15000.5, cut to 15000 units, or
            // 150.00.
            const double units = v * double(pow10i(f.decimals)) + (v < 0 ? -0.5 : 0.5);
            if (ok && std::fabs(units) < 9.2e18) // beyond (or inf, nan): not a value of ours
                return Decimal(static_cast<std::int64_t>(units), f.decimals);
        }
        return Decimal(0, f.decimals);
    }
    case FieldKind::Logical:
        return logicalValue(raw.isEmpty() ? ' ' : raw[0]);
    case FieldKind::Date: {
        const QByteArrayView t = trimmed(raw);
        // Anything but eight digits, a blank field included, is a null date. The check also keeps
        // the index arithmetic below within `t`.
        if (t.size() != 8 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return QDate();
        const auto digits = [&](int from, int n) {
            int v = 0;
            for (int i = from; i < from + n; ++i)
                v = v * 10 + (t[i] - '0');
            return v;
        };
        return QDate(digits(0, 4), digits(4, 2), digits(6, 2)); // invalid (null) when no such day
    }
    case FieldKind::Integer:
        if (raw.size() >= 4) {
            std::int32_t v;
            // Copied out with memcpy because a field can start at any offset in the record,
            // aligned or not.
            std::memcpy(&v, raw.data(), 4);
            return Decimal(v, 0);
        }
        return Decimal();
    case FieldKind::Currency:
        if (raw.size() >= 8) {
            std::int64_t v;
            std::memcpy(&v, raw.data(), 8);
            // The stored integer counts ten-thousandths: 125000 is 12.5.
            return Decimal(v, 4);
        }
        return Decimal();
    default:
        // The remaining kinds, memo pointers among them, are copied as raw bytes, which
        // encodeField accepts back unchanged when the length equals the field width.
        return QByteArray(raw.data(), raw.size());
    }
}

QByteArray blankField(const FieldDef& f)
{
    switch (f.kind) {
    case FieldKind::Logical:
        return QByteArray(1, 'F');
    case FieldKind::Memo:
    case FieldKind::General:
    case FieldKind::Picture:
    case FieldKind::Blob:
        // Four-byte memo pointers are blanked with zero bytes, pointers of other widths with
        // spaces.
        return f.width == 4 ? QByteArray(4, '\0') : QByteArray(f.width, ' ');
    case FieldKind::Integer:
    case FieldKind::Currency:
    case FieldKind::DateTime:
    case FieldKind::Double:
    case FieldKind::NullFlags:
    case FieldKind::Varbinary:
        return QByteArray(f.width, '\0');
    case FieldKind::Numeric:
    case FieldKind::Float: {
        QByteArray b(f.width, ' ');
        b[f.width - 1] = '0';
        // "0." and the decimals need decimals + 2 characters. Width 5 with two decimals gives "
        // 0.00"; width 3 has no room and keeps "  0".
        if (f.decimals > 0 && f.width >= f.decimals + 2) {
            QByteArray z = Decimal(0, f.decimals).format(f.decimals);
            std::memcpy(b.data() + f.width - z.size(), z.constData(), z.size());
        }
        return b;
    }
    default:
        return QByteArray(f.width, ' ');
    }
}

QByteArray encodeField(const FieldDef& f, const Value& v, const QString& tableName)
{
    if (std::holds_alternative<std::monostate>(v))
        return blankField(f);
    // Raw bytes bypass the checks by kind, whatever the field is; only their length must match, or
    // the fields after this one would shift.
    if (const auto* raw = std::get_if<QByteArray>(&v)) {
        if (raw->size() != f.width)
            refuse(tableName, f, QStringLiteral("的原始值长度不符"));
        return *raw;
    }
    switch (f.kind) {
    case FieldKind::Character:
    case FieldKind::Varchar: {
        const QString* s = std::get_if<QString>(&v);
        if (!s)
            refuse(tableName, f, QStringLiteral("应为文字"));
        // Leading white space is dropped as well as trailing, so it does not survive a save.
        const QString text = s->trimmed();
        const auto bytes = gbk::encode(text);
        if (!bytes)
            refuse(tableName, f, QStringLiteral("中有无法保存的字符“%1”").arg(gbk::firstUnstorable(text)));
        // The limit counts encoded bytes, not characters: a width of 10 holds five Chinese
        // characters.
        if (bytes->size() > f.width)
            refuse(
                tableName, f,
                QStringLiteral("的内容“%1”太长(最多 %2 个字节,即 %3 个汉字)").arg(text).arg(f.width).arg(f.width / 2));
        QByteArray out(f.width, ' ');
        std::memcpy(out.data(), bytes->constData(), std::size_t(bytes->size()));
        return out;
    }
    case FieldKind::Numeric:
    case FieldKind::Float: {
        const Decimal* d = std::get_if<Decimal>(&v);
        if (!d)
            refuse(tableName, f, QStringLiteral("应为数值"));
        // A number is refused, not rounded, when digits would be lost: with two decimals 1.250 is
        // stored as 1.25, but 1.255 throws.
        const auto exact = d->exactAt(f.decimals);
        if (!exact)
            refuse(tableName, f, QStringLiteral("的数值 %1 超出小数位数(%2 位)").arg(d->toString()).arg(f.decimals));
        const QByteArray text = exact->format(f.decimals);
        if (text.size() > f.width)
            refuse(tableName, f, QStringLiteral("的数值 %1 太大(宽度 %2)").arg(d->toString()).arg(f.width));
        QByteArray out(f.width, ' ');
        // Numbers are right-aligned: 12.5 in width 8 with two decimals becomes three blanks and
        // "12.50".
        std::memcpy(out.data() + (f.width - text.size()), text.constData(), std::size_t(text.size()));
        return out;
    }
    case FieldKind::Logical: {
        const bool* b = std::get_if<bool>(&v);
        if (!b)
            refuse(tableName, f, QStringLiteral("应为逻辑值"));
        return QByteArray(1, *b ? 'T' : 'F');
    }
    case FieldKind::Date: {
        const QDate* d = std::get_if<QDate>(&v);
        if (!d)
            refuse(tableName, f, QStringLiteral("应为日期"));
        // An invalid date is stored as blanks, which decodeField reads back as a null date.
        if (!d->isValid())
            return QByteArray(8, ' ');
        if (d->year() < 1 || d->year() > 9999)
            refuse(tableName, f, QStringLiteral("的日期超出范围"));
        QByteArray out(8, '0');
        // Fills the year from its last digit to its first, so 987 becomes "0987".
        for (int v = d->year(), i = 3; i >= 0; --i, v /= 10)
            out[i] = char('0' + v % 10);
        out[4] = char('0' + d->month() / 10);
        out[5] = char('0' + d->month() % 10);
        out[6] = char('0' + d->day() / 10);
        out[7] = char('0' + d->day() % 10);
        return out;
    }
    case FieldKind::Integer: {
        const Decimal* d = std::get_if<Decimal>(&v);
        // A value that is not a Decimal leaves `exact` empty, so one check covers a wrong type, a
        // fraction and a number beyond 32 bits.
        const auto exact = d ? d->exactAt(0) : std::nullopt;
        if (!exact || exact->units() > INT32_MAX || exact->units() < INT32_MIN)
            refuse(tableName, f, QStringLiteral("的数值超出范围"));
        QByteArray out(4, '\0');
        const std::int32_t iv = static_cast<std::int32_t>(exact->units());
        std::memcpy(out.data(), &iv, 4);
        return out;
    }
    case FieldKind::Currency: {
        const Decimal* d = std::get_if<Decimal>(&v);
        const auto exact = d ? d->exactAt(4) : std::nullopt;
        if (!exact)
            refuse(tableName, f, QStringLiteral("的数值超出范围"));
        QByteArray out(8, '\0');
        const std::int64_t iv = exact->units();
        std::memcpy(out.data(), &iv, 8);
        return out;
    }
    default:
        // The kinds left over can be written only as raw bytes or as an empty value, both handled
        // before the switch.
        refuse(tableName, f, QStringLiteral("的类型不能写入"));
    }
}

} // namespace tv::dbf
