// Exports of the largest lists to .xlsx and .csv, on generated data: what "导出" waits for
// behind its busy dialog. The whole residents' list as the resident management screen shows
// it, and the arrears list of every community (every open bill); the lists themselves are made
// once, as the screens hold them before the export starts, and then timed apart.
#include "benchdata.h"
#include "engines.h"

#include "query/arrearslist.h"
#include "store/database.h"
#include "ui/listexport.h"
#include "ui/recordlistmodel.h"

#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace tv;
using tv::bench::benchData;

Database& db() { return tv::bench::readingEngines().db; }

// The resident management list over every resident.
const RecordListModel& residents()
{
    static const std::unique_ptr<RecordListModel> model = [] {
        const Table& zhzl = db().table(QStringLiteral("zhzl"));
        std::vector<RecordListModel::Column> columns;
        for (const char16_t* h : {u"住户编号", u"姓名", u"建筑面积", u"联系电话", u"手机", u"小区号", u"栋号", u"单元",
                                  u"房号", u"工作单位"})
            columns.push_back({QString::fromUtf16(h), zhzl.field(h)});
        auto m = std::make_unique<RecordListModel>(zhzl, columns);
        std::vector<std::uint32_t> rows;
        zhzl.scan([&](const RecordView& r) { rows.push_back(r.recno()); });
        m->setRows(std::move(rows));
        return m;
    }();
    return *model;
}

std::vector<ArrearsRow> everyOpenBill()
{
    const RangeIndex range(db());
    const OpenArrears open(db());
    return arrearsList(db(), range, open, {}, std::nullopt);
}

void write(benchmark::State& state, const Sheet& sheet, SheetFormat format, const char* name)
{
    const QString path = benchData().scratch(QString::fromLatin1(name));
    for (auto _ : state)
        writeSheet(sheet, format, path);
    state.counters["rows"] = double(sheet.rows);
    state.counters["file_mib"] = double(QFileInfo(path).size()) / (1 << 20);
}

void ExportResidentsXlsx(benchmark::State& state)
{
    write(state, recordSheet(QStringLiteral("住户资料管理"), residents()), SheetFormat::Xlsx, "zhzl.xlsx");
}
BENCHMARK(ExportResidentsXlsx)->Unit(benchmark::kMillisecond)->UseRealTime();

void ExportResidentsCsv(benchmark::State& state)
{
    write(state, recordSheet(QStringLiteral("住户资料管理"), residents()), SheetFormat::Csv, "zhzl.csv");
}
BENCHMARK(ExportResidentsCsv)->Unit(benchmark::kMillisecond)->UseRealTime();

// Making the arrears list of every community, as "导出欠费住户" does before the write.
void ArrearsListOfEveryOpenBill(benchmark::State& state)
{
    std::size_t rows = 0;
    for (auto _ : state)
        rows = everyOpenBill().size();
    state.counters["rows"] = double(rows);
}
BENCHMARK(ArrearsListOfEveryOpenBill)->Unit(benchmark::kMillisecond)->UseRealTime();

void ExportOpenBillsXlsx(benchmark::State& state)
{
    write(state, arrearsSheet(QStringLiteral("欠费住户清单"), everyOpenBill()), SheetFormat::Xlsx, "sfd.xlsx");
}
BENCHMARK(ExportOpenBillsXlsx)->Unit(benchmark::kMillisecond)->UseRealTime();

void ExportOpenBillsCsv(benchmark::State& state)
{
    write(state, arrearsSheet(QStringLiteral("欠费住户清单"), everyOpenBill()), SheetFormat::Csv, "sfd.csv");
}
BENCHMARK(ExportOpenBillsCsv)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
