// Writes the seed corpus of the table reader fuzzer: every table of the schema with a few rows
// (memos included), made by our own table writer, packed as the fuzzer reads its inputs.
//   fuzz_seeds <directory>
#include "readtable.h"

#include "store/database.h"
#include "store/schema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace tv;

namespace {

Value sample(const FieldDef& f, int row)
{
    switch (f.kind) {
    case FieldKind::Character: return QStringLiteral("值%1").arg(row).left(f.width / 2);
    case FieldKind::Numeric: return Decimal(7 * (row + 1), 0);
    case FieldKind::Logical: return row % 2 == 0;
    case FieldKind::Date: return QDate(2026, 1 + row, 10 + row);
    case FieldKind::Memo: return row == 1 ? QString() : QStringLiteral("备注第%1行\n第二行").arg(row);
    default: return {};
    }
}

QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <directory>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    QTemporaryDir tmp;
    std::vector<schema::TableDef> tables = schema::dataTables();
    for (const auto& t : schema::yearlyTables())
        if (t.name != u"old")
            tables.push_back(t);
    for (const auto& t : tables) {
        std::vector<Row> rows;
        for (int r = 0; r < 3; ++r) {
            Row row;
            for (const FieldDef& f : t.fields)
                row.push_back(sample(f, r));
            rows.push_back(row);
        }
        const QString dbf = tmp.filePath(t.name + QStringLiteral(".dbf"));
        Database::createTableFile(dbf, t.fields, rows);
        QFile seed(out + QLatin1Char('/') + t.name);
        if (!seed.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || seed.write(fuzz::packInput(read(dbf), read(tmp.filePath(t.name + QStringLiteral(".fpt"))))) < 0)
            return 1;
    }
    return 0;
}
