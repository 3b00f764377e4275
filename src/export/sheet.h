#pragma once
#include "store/decimal.h"
#include "store/money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <variant>
#include <vector>

namespace tv {

// One column of a list as it leaves the program: the screen's caption and what its values are.
// Text and Code are both written as text (a code keeps its leading zeros in a workbook); Amount
// is money with two decimals, Number an exact decimal, Date a calendar date.
struct SheetColumn {
    enum class Kind { Text, Code, Amount, Date, Number };
    QString caption;
    Kind kind = Kind::Text;
};

// A cell: nothing (blank), text, money, a date (invalid = blank) or an exact number.
using SheetCell = std::variant<std::monostate, QString, Money, QDate, Decimal>;

// A list to write: its title line (the list's name and range), the columns and the rows. `fill`
// puts row `row`'s cells, one per column, into `cells`; it is called once per row, in order, and
// may run on a worker thread, so it reads only what nobody writes meanwhile.
struct Sheet {
    QString title;
    std::vector<SheetColumn> columns;
    std::size_t rows = 0;
    std::function<void(std::size_t row, std::vector<SheetCell>& cells)> fill;
};

enum class SheetFormat { Xlsx, Csv };

// Told every few hundred rows how many are written; answers false to stop the write.
using SheetStep = std::function<bool(std::size_t rowsDone)>;

// A write that failed; the message is for the operator.
struct SheetError {
    QString message;
};

// From this many rows on a workbook is written in the library's constant-memory mode.
inline constexpr std::size_t kConstantMemoryRows = 20000;

// Writes `sheet` to `path`: into a file beside it, renamed over `path` only when whole, so a
// failed or cancelled write leaves no file of its own and an older file at `path` as it was.
// .xlsx: row 1 the title, row 2 the bold frozen captions, then the rows, widths from the values.
// .csv: UTF-8 with a byte-order mark, the captions, then the rows as plain values.
// Returns false when cancelled; throws SheetError when the file cannot be written.
bool writeSheet(const Sheet& sheet, SheetFormat format, const QString& path, const SheetStep& step = {},
                std::size_t constantMemoryFrom = kConstantMemoryRows);

// A list whose rows are held as the texts a screen shows: a cell of an Amount, Number or Date
// column becomes a number or date when its text reads as one ("12.30", "2026.03.09"), and
// stays text otherwise; an empty text is a blank.
Sheet textSheet(const QString& title, std::vector<SheetColumn> columns, std::vector<QStringList> rows);

// The text of a cell as a CSV file and the width estimate show it.
QString cellText(const SheetCell& cell);

} // namespace tv
