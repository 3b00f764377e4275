/*
 * Writes a list of rows to a CSV file or an Excel workbook. writeSheet picks the writer; both pull
 * rows one at a time through the sheet's `fill`, ask the step callback now and then whether to go
 * on, and write into a temporary file held by Beside. Only commit() gives that file the target's
 * name, so an early return or an exception leaves the target alone. textSheet builds a sheet from
 * screen texts, turning them into numbers and dates where they parse.
 */
#include "sheet.h"

#include "store/errnotext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>

namespace tv {

namespace {

constexpr int kProgressEvery = 256;
constexpr std::size_t kMaxSheetRows = 1048576; // the rows of one worksheet
// Also the highest index into the table of number formats in writeXlsx.
constexpr int kMaxDecimals = 6;
constexpr double kMaxWidth = 60;

QString failure(const QString& path, const QString& reason)
{
    return QStringLiteral("导出失败:无法写入文件“%1”:%2。").arg(QDir::toNativeSeparators(path), reason);
}

// Zero means the system gave no reason, so callers clear errno before the operation; otherwise an
// older error could be reported.
QString reasonOf(int err) { return err ? QString::fromUtf8(errnoReason(err)) : QStringLiteral("写入出错"); }

// Columns on screen: a Chinese character takes two, anything narrower one.
int displayWidth(const QString& text)
{
    int width = 0;
    // "金额AB" gives 2 + 2 + 1 + 1 = 6.
    for (const QChar c : text)
        width += c.unicode() >= 0x2E80 && !c.isLowSurrogate() ? 2 : 1;
    return width;
}

// 1230 units at scale 2 become 1230 / 100 = 12.3. The clamp keeps the power of ten between 1 and
// 10^18, which still fits 64 bits.
double toDouble(const Decimal& d) { return double(d.units()) / double(pow10i(std::clamp(d.scale(), 0, 18))); }

// A file beside the target, taken over by the target's name only when it is whole; removed
// when the write does not get that far.
class Beside {
public:
    explicit Beside(const QString& target) : target_(target)
    {
        const QFileInfo info(target);
        // The directory is the target's own, so the later rename stays within one file system. For
        // "list.csv" the template is ".list.csv.XXXXXX", whose X's QTemporaryFile replaces to get
        // an unused name.
        file_.setFileTemplate(info.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(info.fileName())));
        errno = 0;
        if (!file_.open())
            throw SheetError{failure(target, reasonOf(errno))};
    }
    // Covers both a cancelled write and a SheetError passing through the writer.
    ~Beside()
    {
        if (!done_)
            QFile::remove(file_.fileName());
    }
    QFile& file() { return file_; }
    QByteArray path() const { return QFile::encodeName(file_.fileName()); }
    void commit()
    {
        // Closed before the rename, so that nothing is left in Qt's buffer when the file takes the
        // target's name.
        file_.close();
        if (std::rename(path().constData(), QFile::encodeName(target_).constData()) != 0)
            throw SheetError{failure(target_, reasonOf(errno))};
        // Reached only after a successful rename; when it fails, done_ stays false and the
        // destructor removes the temporary file.
        done_ = true;
        file_.setAutoRemove(false);
    }

private:
    QString target_;
    QTemporaryFile file_;
    bool done_ = false;
};

// The order of the tests matters: an empty step is not called, and a set one is asked only at rows
// 0, 256, 512 and so on. A cancellation therefore takes effect at the next multiple of 256.
bool stopped(const SheetStep& step, std::size_t row) { return step && row % kProgressEvery == 0 && !step(row); }

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a"b is written as "a""b".
void appendCsvField(QString& line, const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r'))) {
        line += text;
        return;
    }
    line += QLatin1Char('"');
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            line += QLatin1Char('"');
        line += c;
    }
    line += QLatin1Char('"');
}

bool writeCsv(const Sheet& sheet, const QString& path, const SheetStep& step)
{
    Beside out(path);
    QByteArray buffer("\xEF\xBB\xBF");
    const auto flush = [&] {
        errno = 0;
        // A short write counts as a failure too, not only an error return.
        if (out.file().write(buffer) != buffer.size())
            throw SheetError{failure(path, reasonOf(errno))};
        buffer.clear();
    };
    QString line;
    const auto endLine = [&] {
        line += QLatin1String("\r\n");
        buffer += line.toUtf8();
        line.clear();
        // Rows are collected up to about 1 MiB before each write, which keeps memory bounded
        // however long the list is.
        if (buffer.size() > (1 << 20))
            flush();
    };
    for (std::size_t c = 0; c < sheet.columns.size(); ++c) {
        if (c)
            line += QLatin1Char(',');
        appendCsvField(line, sheet.columns[c].caption);
    }
    endLine();
    std::vector<SheetCell> cells(sheet.columns.size());
    for (std::size_t r = 0; r < sheet.rows; ++r) {
        // Leaving here destroys `out`, which removes the partial file.
        if (stopped(step, r))
            return false;
        // Blanked for each row, so a cell that `fill` leaves out does not repeat the value of the
        // row above.
        std::fill(cells.begin(), cells.end(), SheetCell{});
        sheet.fill(r, cells);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (c)
                line += QLatin1Char(',');
            appendCsvField(line, cellText(cells[c]));
        }
        endLine();
    }
    flush();
    errno = 0;
    // Pushes Qt's own buffer out, so that a late write error shows up before the file replaces the
    // target.
    if (!out.file().flush())
        throw SheetError{failure(path, reasonOf(errno))};
    out.commit();
    return true;
}

// Frees a workbook that is abandoned by a cancellation or an exception, without writing it.
struct WorkbookFree {
    void operator()(lxw_workbook* w) const { lxw_workbook_free(w); }
};

bool writeXlsx(const Sheet& sheet, const QString& path, const SheetStep& step, std::size_t constantMemoryFrom)
{
    // The title and the captions take two rows, so at most 1048574 list rows fit.
    if (sheet.rows + 2 > kMaxSheetRows)
        throw SheetError{QStringLiteral("导出失败:共 %1 行,超出一张工作表最多 %2 行的限度,请缩小范围后再导出。")
                             .arg(sheet.rows)
                             .arg(kMaxSheetRows - 2)};
    Beside out(path);
    // The library opens the file itself by its path; ours stays behind as an empty file that holds
    // the name.
    out.file().close();
    lxw_workbook_options options{};
    // In constant-memory mode the library needs rows in ascending order, so the writing below must
    // keep going from top to bottom.
    options.constant_memory = sheet.rows >= constantMemoryFrom ? LXW_TRUE : LXW_FALSE;
    const QByteArray file = out.path();
    std::unique_ptr<lxw_workbook, WorkbookFree> book(workbook_new_opt(file.constData(), &options));
    if (!book)
        throw SheetError{failure(path, QStringLiteral("内存不足"))};
    lxw_worksheet* ws = workbook_add_worksheet(book.get(), nullptr);
    lxw_format* bold = workbook_add_format(book.get());
    format_set_bold(bold);
    lxw_format* date = workbook_add_format(book.get());
    format_set_num_format(date, "yyyy-mm-dd");
    std::array<lxw_format*, kMaxDecimals + 1> decimals{};
    // Index d is the format with d decimals: 0 gives "0", 2 gives "0.00". Money uses index 2.
    for (int d = 0; d <= kMaxDecimals; ++d) {
        decimals[std::size_t(d)] = workbook_add_format(book.get());
        const QByteArray pattern = d ? "0." + QByteArray(d, '0') : QByteArray("0");
        format_set_num_format(decimals[std::size_t(d)], pattern.constData());
    }
    const auto check = [&](lxw_error e) {
        if (e != LXW_NO_ERROR)
            throw SheetError{failure(path, QString::fromUtf8(lxw_strerror(e)))};
    };

    const std::size_t n = sheet.columns.size();
    std::vector<int> widths(n, 0);
    check(worksheet_write_string(ws, 0, 0, sheet.title.toUtf8().constData(), nullptr));
    for (std::size_t c = 0; c < n; ++c) {
        check(worksheet_write_string(ws, 1, lxw_col_t(c), sheet.columns[c].caption.toUtf8().constData(), bold));
        widths[c] = displayWidth(sheet.columns[c].caption) + 1; // bold is a little wider
    }
    worksheet_freeze_panes(ws, 2, 0);

    std::vector<SheetCell> cells(n);
    for (std::size_t r = 0; r < sheet.rows; ++r) {
        if (stopped(step, r))
            return false;
        std::fill(cells.begin(), cells.end(), SheetCell{});
        sheet.fill(r, cells);
        // Library rows count from 0 and the first two are taken, so list row 0 goes to index 2,
        // the third row of the sheet.
        const auto row = lxw_row_t(r + 2);
        for (std::size_t c = 0; c < n; ++c) {
            const auto col = lxw_col_t(c);
            const SheetCell& cell = cells[c];
            // Stays 0 for a blank cell, which then does not widen its column.
            int width = 0;
            if (const auto* text = std::get_if<QString>(&cell)) {
                if (!text->isEmpty())
                    check(worksheet_write_string(ws, row, col, text->toUtf8().constData(), nullptr));
                width = displayWidth(*text);
            } else if (const auto* money = std::get_if<Money>(&cell)) {
                // 1230 fen are written as 12.3 and shown as 12.30.
                check(worksheet_write_number(ws, row, col, double(money->fen()) / 100.0, decimals[2]));
                width = int(money->toString().size());
            } else if (const auto* day = std::get_if<QDate>(&cell)) {
                if (day->isValid()) {
                    lxw_datetime dt{day->year(), day->month(), day->day(), 0, 0, 0};
                    check(worksheet_write_datetime(ws, row, col, &dt, date));
                    width = 10;
                }
            } else if (const auto* number = std::get_if<Decimal>(&cell)) {
                const int scale = std::clamp(number->scale(), 0, kMaxDecimals);
                check(worksheet_write_number(ws, row, col, toDouble(*number), decimals[std::size_t(scale)]));
                width = int(number->format(scale).size());
            }
            widths[c] = std::max(widths[c], width);
        }
    }
    // Two characters of padding, then the cap: a widest value of 12 gives 14, one of 70 gives 60.
    for (std::size_t c = 0; c < n; ++c)
        check(worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::min(kMaxWidth, widths[c] + 2.0), nullptr));
    errno = 0;
    // workbook_close frees the workbook whether or not it succeeds, so ownership is given up
    // first; otherwise it would be freed twice.
    const lxw_error closed = workbook_close(book.release());
    // The system's reason is preferred when errno was set, with the library's text as the
    // fallback.
    if (closed != LXW_NO_ERROR)
        throw SheetError{failure(path, errno ? reasonOf(errno) : QString::fromUtf8(lxw_strerror(closed)))};
    out.commit();
    return true;
}

} // namespace

// A blank cell and an invalid date both give an empty text.
QString cellText(const SheetCell& cell)
{
    if (const auto* text = std::get_if<QString>(&cell))
        return *text;
    if (const auto* money = std::get_if<Money>(&cell))
        return money->toString();
    if (const auto* day = std::get_if<QDate>(&cell))
        return day->isValid() ? day->toString(QStringLiteral("yyyy-MM-dd")) : QString();
    if (const auto* number = std::get_if<Decimal>(&cell))
        return number->toString();
    return {};
}

Sheet textSheet(const QString& title, std::vector<SheetColumn> columns, std::vector<QStringList> rows)
{
    // Copies of the sheet and its `fill` share this one set of rows, which is const and lives as
    // long as the last of them.
    const auto shared = std::make_shared<const std::vector<QStringList>>(std::move(rows));
    std::vector<SheetColumn::Kind> kinds;
    // Copied out now, because `columns` is moved into the sheet below.
    for (const SheetColumn& c : columns)
        kinds.push_back(c.kind);
    Sheet s{title, std::move(columns), shared->size(), {}};
    s.fill = [shared, kinds](std::size_t row, std::vector<SheetCell>& cells) {
        const QStringList& texts = (*shared)[row];
        // Stops at the shorter of the two: missing texts leave blank cells, and surplus texts are
        // ignored.
        for (std::size_t c = 0; c < kinds.size() && qsizetype(c) < texts.size(); ++c) {
            const QString text = texts[qsizetype(c)].trimmed();
            if (text.isEmpty())
                continue;
            // The text goes in first and is replaced only if it parses, so an unreadable amount
            // such as "abc" is kept as text.
            cells[c] = text;
            if (kinds[c] == SheetColumn::Kind::Amount) {
                if (const auto m = Money::parse(text))
                    cells[c] = *m;
            } else if (kinds[c] == SheetColumn::Kind::Number) {
                if (const auto d = Decimal::parseText(text))
                    cells[c] = *d;
            } else if (kinds[c] == SheetColumn::Kind::Date) {
                for (const QString& format : {QStringLiteral("yyyy.MM.dd"), QStringLiteral("yyyy-MM-dd")})
                    if (const QDate d = QDate::fromString(text, format); d.isValid())
                        cells[c] = d;
            }
        }
    };
    return s;
}

bool writeSheet(const Sheet& sheet, SheetFormat format, const QString& path, const SheetStep& step,
                std::size_t constantMemoryFrom)
{
    const bool whole =
        format == SheetFormat::Csv ? writeCsv(sheet, path, step) : writeXlsx(sheet, path, step, constantMemoryFrom);
    // A last report with the full count, once the file is in place; its answer no longer matters.
    // For 300 rows the calls are 0, 256 and 300.
    if (whole && step)
        step(sheet.rows);
    return whole;
}

} // namespace tv
