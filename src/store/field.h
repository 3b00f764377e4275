#pragma once
#include <QString>
#include <vector>

namespace tv {

// Field kinds of the dBase family. The program writes C, N, L, D and M; the others are read
// tolerantly and kept byte for byte.
enum class FieldKind : char {
    Character = 'C',
    Numeric = 'N',
    Float = 'F',
    Logical = 'L',
    Date = 'D',
    Memo = 'M',
    Integer = 'I',
    Currency = 'Y',
    DateTime = 'T',
    Double = 'B',
    General = 'G',
    Picture = 'P',
    Varchar = 'V',
    Varbinary = 'Q',
    Blob = 'W',
    NullFlags = '0',
};

struct FieldDef {
    QString name;
    FieldKind kind = FieldKind::Character;
    int width = 0;
    int decimals = 0;
    int offset = 0; // position inside the record; 0 is the deletion flag
    unsigned char flags = 0;

    bool isMemoPointer() const
    {
        return kind == FieldKind::Memo || kind == FieldKind::General || kind == FieldKind::Picture ||
               kind == FieldKind::Blob;
    }
};

// Shorthands for schema definitions.
inline FieldDef charField(const char16_t* name, int width)
{
    return {QString::fromUtf16(name), FieldKind::Character, width};
}
inline FieldDef numField(const char16_t* name, int width, int decimals = 0)
{
    return {QString::fromUtf16(name), FieldKind::Numeric, width, decimals};
}
inline FieldDef logicalField(const char16_t* name) { return {QString::fromUtf16(name), FieldKind::Logical, 1}; }
inline FieldDef dateField(const char16_t* name) { return {QString::fromUtf16(name), FieldKind::Date, 8}; }
inline FieldDef memoField(const char16_t* name) { return {QString::fromUtf16(name), FieldKind::Memo, 4}; }

using FieldList = std::vector<FieldDef>;

} // namespace tv
