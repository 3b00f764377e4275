/*
 * Locates an import's columns by their captions and reads cells through the positions found.
 * findColumns must succeed first; its result then serves text and blank for the same sheet, with
 * captions indexed in the order required, then optional.
 */
#include "sheetimport.h"

namespace tv {

QString SheetColumns::text(const ReadSheet& sheet, std::size_t row, std::size_t caption) const
{
    // The caption index is not checked and must be below columns.size(). An absent optional
    // column, a row past the end and a row too short all read as empty text.
    const int c = columns[caption];
    if (c < 0 || row >= sheet.rows.size() || std::size_t(c) >= sheet.rows[row].size())
        return {};
    return sheet.rows[row][std::size_t(c)].text.trimmed();
}

bool SheetColumns::blank(const ReadSheet& sheet, std::size_t row) const
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (!text(sheet, row, i).isEmpty())
            return false;
    return true;
}

SheetColumns findColumns(const ReadSheet& sheet, const QStringList& required, const QStringList& optional)
{
    const QStringList wanted = required + optional;
    QStringList missing = required;
    for (std::size_t r = 0; r < sheet.rows.size() && r <= kRowsAboveHeader; ++r) {
        SheetColumns found{r, std::vector<int>(std::size_t(wanted.size()), -1)};
        const auto& cells = sheet.rows[r];
        for (std::size_t c = 0; c < cells.size(); ++c) {
            // When a caption occurs twice in a row, the leftmost cell keeps it.
            const qsizetype i = wanted.indexOf(cells[c].text.trimmed());
            if (i >= 0 && found.columns[std::size_t(i)] < 0)
                found.columns[std::size_t(i)] = int(c);
        }
        QStringList lacking;
        for (qsizetype i = 0; i < required.size(); ++i)
            if (found.columns[std::size_t(i)] < 0)
                lacking << required[i];
        if (lacking.isEmpty()) {
            if (sheet.rows.size() - r - 1 > kMaxImportRows)
                throw SheetReadError{QStringLiteral("文件超过 %1 行,请分成几个文件导入。").arg(kMaxImportRows)};
            return found;
        }
        // The row that comes closest to being a header supplies the error text, so a single
        // misspelt caption is named alone rather than with the whole list.
        if (lacking.size() < missing.size())
            missing = lacking;
    }
    throw SheetReadError{QStringLiteral("文件中缺少列:%1。").arg(missing.join(QStringLiteral("、")))};
}

} // namespace tv
