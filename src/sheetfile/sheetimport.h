#pragma once
#include "sheetreader.h"

#include "store/money.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace tv {

// The most rows one import takes.
inline constexpr std::size_t kMaxImportRows = 100000;
// Rows above the header (a title line) that a sheet may have.
inline constexpr std::size_t kRowsAboveHeader = 5;

// Where the columns an import reads are: the header row is the first that names every
// required caption (so a sheet of our own export, with its title line, imports back).
struct SheetColumns {
    std::size_t header = 0;   // the header's row
    std::vector<int> columns; // per caption asked for, its column; -1: an optional one absent

    // The trimmed text of `caption`'s cell (by its index in the captions) in row `row`.
    QString text(const ReadSheet& sheet, std::size_t row, std::size_t caption) const;
    // Whether row `row` holds nothing in the columns read.
    bool blank(const ReadSheet& sheet, std::size_t row) const;
};

// Finds the header among the sheet's first rows. Throws SheetReadError naming the captions that
// no row holds, and when more than kMaxImportRows rows follow the header.
SheetColumns findColumns(const ReadSheet& sheet, const QStringList& required, const QStringList& optional = {});

// One row of a sheet as an import's preview shows it.
struct PreviewLine {
    std::size_t sheetRow = 0;    // 1-based, as the spreadsheet program numbers it
    QStringList cells;           // one per preview caption
    QString problem;             // why the row cannot be imported; empty: it can
    bool needsTick = false;      // imported only when ticked (the problem says why)
    std::optional<Money> amount; // what the row bills, when it bills
};

struct ImportPreview {
    QStringList captions;
    std::vector<PreviewLine> lines;
    // Whether line `i` would be written with these ticks (one per line).
    bool importable(std::size_t i, const std::vector<bool>& ticked) const
    {
        const PreviewLine& l = lines[i];
        return l.needsTick ? i < ticked.size() && ticked[i] : l.problem.isEmpty();
    }
};

} // namespace tv
