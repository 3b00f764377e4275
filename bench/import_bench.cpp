// The two imports from a spreadsheet on generated data: the preview of a sheet of 10,000 new
// residents (the file read and every row checked), and the import of 10,000 meter readings
// with their bills, checked and written in one unit of work.
#include "benchdata.h"
#include "samples.h"

#include "masterdata/residentimport.h"
#include "metered/readingimport.h"
#include "sheetfile/sheetreader.h"
#include "store/database.h"

#include <QDate>
#include <benchmark/benchmark.h>
#include <memory>
#include <xlsxwriter.h>

namespace {

using namespace tv;
using tv::bench::benchData;

constexpr int kRows = 10000;

// One copy of the data for both: the preview writes nothing, and each reading import takes
// meters no earlier run has read.
Database& copied()
{
    static const std::unique_ptr<Database> db = [] {
        const QString program = benchData().scratch(QStringLiteral("import"));
        bench::copySynced(benchData().programDir, program);
        auto d = std::make_unique<Database>(program);
        d->setSearchPath(benchData().searchPath());
        return d;
    }();
    return *db;
}

// 10,000 residents of the first community in buildings 90-99, numbers no resident has, as a
// workbook in the library's constant-memory mode.
const QString& residentSheet()
{
    static const QString path = [] {
        Database& db = copied();
        const Table& xq = db.table(QStringLiteral("xq"));
        const QString community = xq.at(0).text(xq.field(u"小区号"));
        const QString file = benchData().scratch(QStringLiteral("residents.xlsx"));
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        lxw_workbook* book = workbook_new_opt(file.toUtf8().constData(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        int col = 0;
        for (const QString& caption : residentImportCaptions())
            worksheet_write_string(sheet, 0, lxw_col_t(col++), caption.toUtf8().constData(), nullptr);
        for (int i = 0; i < kRows; ++i) {
            const QString building = QString::number(90 + i / 1000), unit = QStringLiteral("0%1").arg(i / 100 % 10),
                          room = QString::number(101 + i % 100);
            const QStringList cells{community + building + unit + room,
                                    QStringLiteral("住户%1").arg(i),
                                    QStringLiteral("88.50"),
                                    QString(),
                                    QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')),
                                    community,
                                    building,
                                    unit,
                                    room,
                                    QStringLiteral("某公司")};
            for (int c = 0; c < cells.size(); ++c)
                worksheet_write_string(sheet, lxw_row_t(i + 1), lxw_col_t(c), cells[c].toUtf8().constData(), nullptr);
        }
        workbook_close(book);
        return file;
    }();
    return path;
}

void PreviewResidentImport(benchmark::State& state)
{
    const QString& file = residentSheet();
    std::size_t good = 0;
    for (auto _ : state) {
        const ReadSheet sheet = readSheetFile(file, kMaxImportRows + kRowsAboveHeader + 1);
        const ImportPreview p = checkResidents(copied(), sheet);
        good = 0;
        for (std::size_t i = 0; i < p.lines.size(); ++i)
            good += p.importable(i, {});
    }
    if (good != std::size_t(kRows))
        state.SkipWithError("not every generated resident passed the checks");
}
BENCHMARK(PreviewResidentImport)->Unit(benchmark::kMillisecond)->UseRealTime();

// The base readings of run `run`: the next 10,000 of the data (on small data a third of them),
// each 15 above its base.
ReadSheet readingSheet(Database& db, int run)
{
    ReadSheet s;
    const auto text = [](const QString& v) { return SheetValue{SheetValue::Kind::Text, v, {}}; };
    s.rows.push_back(
        {text(QStringLiteral("住户编号")), text(QStringLiteral("仪表名称")), text(QStringLiteral("本次表数"))});
    const Table& t = db.table(QStringLiteral("new"));
    const int base = t.field(u"底数"), resident = t.field(u"住户编号"), meter = t.field(u"项目"),
              value = t.field(u"抄表数据");
    static const int perRun = [&] {
        int bases = 0;
        t.scan([&](const RecordView& r) { bases += r.logical(base); });
        return std::min(kRows, bases / 3);
    }();
    int seen = 0;
    t.scan([&](const RecordView& r) {
        if (int(s.rows.size()) > perRun || !r.logical(base) || seen++ < run * perRun)
            return;
        const Decimal next(r.number(value).unitsAt(2) + 1500, 2);
        s.rows.push_back({text(r.text(resident)), text(r.text(meter)), text(next.toString())});
    });
    return s;
}

void ImportReadings(benchmark::State& state)
{
    Database& db = copied();
    const QDate today = QDate::fromString(bench::samples().nextDay, QStringLiteral("yyyyMMdd"));
    int run = 0;
    bool whole = true;
    for (auto _ : state) {
        state.PauseTiming();
        const ReadSheet sheet = readingSheet(db, run++);
        state.ResumeTiming();
        whole = whole && sheet.rows.size() > 1 && importReadings(db, sheet, today, {}) == sheet.rows.size() - 1;
    }
    if (!whole)
        state.SkipWithError("the import did not write every reading");
}
BENCHMARK(ImportReadings)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
