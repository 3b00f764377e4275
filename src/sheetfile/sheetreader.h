#pragma once
#include <QDate>
#include <QString>
#include <cstddef>
#include <vector>

namespace tv {

// One cell of a sheet as read. A number keeps the exact digits the file holds ("85.5",
// "13800138000"; an exponent is written out), never passing through a binary float.
struct SheetValue {
    enum class Kind { Blank, Text, Number, Boolean, Date };
    Kind kind = Kind::Blank;
    QString text; // Text: as stored; Number: the digits; Boolean: "TRUE"/"FALSE"; Date: yyyy-MM-dd
    QDate date;   // Date only
    bool operator==(const SheetValue&) const = default;
};

struct ReadSheet {
    std::vector<std::vector<SheetValue>> rows; // from the sheet's first row; blank rows kept
    QString encoding;                          // a CSV file: "UTF-8" or "GB18030"; a workbook: empty
};

// Why a file could not be read, in words for the operator.
struct SheetReadError {
    QString message;
};

// Reads the first sheet (the first tab) of an .xlsx workbook, or a .csv file (UTF-8 with or without a byte-order
// mark, else GB18030), by its content. What a workbook yields, and no more: the cell values of
// its first sheet (shared strings, inline strings, numbers, booleans, errors as text); a number
// whose format is a date becomes a date (the workbook's 1904 flag honoured); a formula is not
// evaluated, its cached value is read. Styles other than date formats, merged cells, further
// sheets and everything else are ignored. Limits: a sheet with more than `maxRows` rows is
// refused without being read further, a file over 2 GiB and a part of a workbook that unpacks
// to more than 512 MiB are refused too. Throws SheetReadError.
ReadSheet readSheetFile(const QString& path, std::size_t maxRows);

// The same for a workbook or CSV held in memory.
ReadSheet readSheetBytes(const QByteArray& bytes, std::size_t maxRows);

} // namespace tv
