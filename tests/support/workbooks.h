#pragma once
// Workbooks made at test time by the two writers our readers must understand: libxlsxwriter
// (in its normal and its constant-memory mode) and python3-openpyxl.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <stdexcept>

#include <xlsxwriter.h>

namespace tv::test {

// Each throws std::runtime_error when the file cannot be made: a test that makes one fails.

// A cell to write: text, a number (its decimal text), a date (yyyy-mm-dd) or nothing.
struct BookCell {
    enum Kind { Blank, Text, Number, Date } kind = Blank;
    QString value;
};
inline BookCell text(const QString& v) { return {BookCell::Text, v}; }
inline BookCell number(const QString& v) { return {BookCell::Number, v}; }
using BookRows = std::vector<std::vector<BookCell>>;

// Writes `rows` with libxlsxwriter; numbers as numbers, dates with a yyyy-mm-dd format.
inline void writeWithLibxlsxwriter(const QString& path, const BookRows& rows, bool constantMemory)
{
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(path.toUtf8().constData(), &options);
    if (!book)
        throw std::runtime_error("libxlsxwriter cannot make " + path.toStdString());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const BookCell& cell = rows[r][c];
            const auto row = lxw_row_t(r);
            const auto col = lxw_col_t(c);
            if (cell.kind == BookCell::Text)
                worksheet_write_string(sheet, row, col, cell.value.toUtf8().constData(), nullptr);
            else if (cell.kind == BookCell::Number)
                worksheet_write_number(sheet, row, col, cell.value.toDouble(), nullptr);
            else if (cell.kind == BookCell::Date) {
                const QStringList p = cell.value.split('-');
                lxw_datetime dt{p[0].toInt(), p[1].toInt(), p[2].toInt(), 0, 0, 0};
                worksheet_write_datetime(sheet, row, col, &dt, date);
            }
        }
    if (workbook_close(book) != LXW_NO_ERROR)
        throw std::runtime_error("libxlsxwriter cannot write " + path.toStdString());
}

// Runs `script` with /usr/bin/python3 (openpyxl imported as `openpyxl`), `path` as sys.argv[1].
inline void runOpenpyxl(const QString& path, const QString& script)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QStringLiteral("import sys, datetime, openpyxl\n") + script, path});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("openpyxl failed: " + p.readAllStandardError().toStdString());
}

// The same rows written by openpyxl (shared strings; dates as dates).
inline void writeWithOpenpyxl(const QString& path, const BookRows& rows, const QString& extra = {})
{
    QString py = QStringLiteral("wb = openpyxl.Workbook()\nws = wb.active\n") + extra + QLatin1Char('\n');
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const BookCell& cell = rows[r][c];
            QString v;
            if (cell.kind == BookCell::Text)
                v = QStringLiteral("'%1'").arg(QString(cell.value).replace('\\', "\\\\").replace('\'', "\\'"));
            else if (cell.kind == BookCell::Number)
                v = cell.value;
            else if (cell.kind == BookCell::Date)
                v = QStringLiteral("datetime.date(%1)")
                        .arg(cell.value.split('-').join(','))
                        .replace(QStringLiteral(",0"), QStringLiteral(","));
            else
                continue;
            py += QStringLiteral("ws.cell(row=%1, column=%2, value=%3)\n").arg(r + 1).arg(c + 1).arg(v);
        }
    py += QStringLiteral("wb.save(sys.argv[1])\n");
    runOpenpyxl(path, py);
}

} // namespace tv::test

#include "sheetfile/sheetreader.h"

namespace tv::test {

// A sheet as the reader would hand it over, every cell text (an empty one blank).
inline ReadSheet sheetOf(const std::vector<QStringList>& rows)
{
    ReadSheet s;
    for (const QStringList& r : rows) {
        std::vector<SheetValue> cells;
        for (const QString& c : r)
            cells.push_back(c.isEmpty() ? SheetValue{} : SheetValue{SheetValue::Kind::Text, c, {}});
        s.rows.push_back(std::move(cells));
    }
    return s;
}

} // namespace tv::test
