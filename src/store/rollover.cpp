#include "rollover.h"
#include "database.h"
#include "io.h"
#include "schema.h"
#include "storeerror.h"

#include <QDir>
#include <algorithm>
#include <cstring>

namespace tv::yearly {

namespace {

QStringList searchPathFor(const QString& year)
{
    return {QStringLiteral("data"), QStringLiteral("form"), QStringLiteral("img"), yearDirName(year)};
}

// A table file holding the given records of `src` byte for byte, with src's own header.
void writeCopy(const Table& src, const std::vector<std::uint32_t>& recnos, const QString& dest)
{
    if (src.header().hasMemoFields()) {
        std::vector<Row> rows;
        rows.reserve(recnos.size());
        for (std::uint32_t r : recnos)
            rows.push_back(src.read(r));
        FieldList fields = src.fields();
        Database::createTableFile(dest, fields, rows);
        return;
    }
    const auto& h = src.header();
    QByteArray out = io::File(src.path(), io::File::Mode::ReadOnly).readAt(0, h.headerLength);
    out.reserve(h.headerLength + qsizetype(recnos.size()) * h.recordLength + 1);
    for (std::uint32_t r : recnos)
        out.append(src.at(r).data(), h.recordLength);
    out.append(dbf::kEof);
    const QByteArray cp = dbf::countPatch(std::uint32_t(recnos.size()), QDate::currentDate());
    std::memcpy(out.data() + 1, cp.constData(), 7);
    io::File f(dest, io::File::Mode::Create);
    f.writeAt(0, out);
    f.sync();
}

std::vector<std::uint32_t> rowsWhere(const Table& t, int logicalField, bool wanted)
{
    std::vector<std::uint32_t> out;
    t.scan([&](const RecordView& r) {
        if (r.logical(logicalField) == wanted)
            out.push_back(r.recno());
    });
    return out;
}

// Stable: bills of one day keep their table order. The dates are copied out first, so that the
// sort works on a compact array instead of reaching into the mapped records at random.
void sortByDate(const Table& t, std::vector<std::uint32_t>& recnos, int dateField)
{
    struct Dated {
        std::uint64_t date; // the stored yyyymmdd bytes, big-endian: compares as the bytes do
        std::uint32_t recno;
    };
    std::vector<Dated> dated;
    dated.reserve(recnos.size());
    for (std::uint32_t r : recnos) {
        const QByteArrayView raw = t.at(r).raw(dateField);
        std::uint64_t key = 0;
        for (qsizetype i = 0; i < 8; ++i)
            key = key << 8 | (i < raw.size() ? static_cast<unsigned char>(raw[i]) : 0);
        dated.push_back({key, r});
    }
    std::stable_sort(dated.begin(), dated.end(), [](const Dated& a, const Dated& b) { return a.date < b.date; });
    for (std::size_t i = 0; i < dated.size(); ++i)
        recnos[i] = dated[i].recno;
}

// The template of a yearly table: kongbiao for new and old, gdlkong for gdl, sfdkongbiao for sfd.
// The payment and certificate records have none: they are made from the schema.
QString templateOf(const QString& table)
{
    if (table == u"new" || table == u"old")
        return QStringLiteral("kongbiao");
    if (table == u"gdl")
        return QStringLiteral("gdlkong");
    if (table == u"sfd")
        return QStringLiteral("sfdkongbiao");
    return {};
}

void writeEmptyLike(Database& db, const QString& table, const QString& dest)
{
    const QString tmpl = db.dataDir() + QLatin1Char('/') + templateOf(table) + QStringLiteral(".dbf");
    if (!templateOf(table).isEmpty() && io::exists(tmpl)) {
        writeCopy(db.tableAt(tmpl), {}, dest);
        return;
    }
    for (const auto& def : schema::yearlyTables())
        if (def.name == table)
            Database::createTableFile(dest, def.fields, {});
}

} // namespace

QString yearDirName(const QString& year) { return QStringLiteral("data/") + year; }

RolloverResult rollover(Database& db, const QDate& today)
{
    RolloverResult result;
    result.year = QString::number(today.year()).rightJustified(4, QLatin1Char('0'));
    const QString yearDir = db.path(yearDirName(result.year));
    if (!io::isDir(db.dataDir()))
        throw StoreError(QStringLiteral("找不到数据目录 %1。").arg(QDir::toNativeSeparators(db.dataDir())));

    if (io::isDir(yearDir)) {
        db.setSearchPath(searchPathFor(result.year));
        const auto pathOf = [&](const QString& table) -> QString {
            return yearDir + QLatin1Char('/') + table + QStringLiteral(".dbf");
        };
        // Groups of tables added later of which the directory holds some: it has lost the rest.
        // A group wholly missing is one the directory predates.
        QStringList groupsPresent;
        for (const auto& def : schema::yearlyTables())
            if (!def.addedWith.isEmpty() && io::exists(pathOf(def.name)))
                groupsPresent << def.addedWith;
        for (const auto& def : schema::yearlyTables()) {
            const QString path = pathOf(def.name);
            if (io::exists(path))
                continue;
            const bool lost = def.addedWith.isEmpty() || groupsPresent.contains(def.addedWith);
            const QString tmp = path + QStringLiteral(".tvtmp");
            writeEmptyLike(db, def.name, tmp);
            io::renameOver(tmp, path);
            if (lost)
                result.remade << def.name;
        }
        return result;
    }

    const QString staging = db.stagingDir() + QLatin1Char('/') + result.year;
    if (io::isDir(staging))
        io::removeTree(staging);
    if (!io::isDir(db.stagingDir()))
        io::makeDir(db.stagingDir());
    io::makeDir(staging);

    const QString prev = db.path(yearDirName(QString::number(today.year() - 1).rightJustified(4, QLatin1Char('0'))));
    const bool carry = io::isDir(prev);
    const QString newSrc = carry ? prev + QStringLiteral("/new.dbf") : db.dataDir() + QStringLiteral("/kongbiao.dbf");
    const QString sfdSrc =
        carry ? prev + QStringLiteral("/sfd.dbf") : db.dataDir() + QStringLiteral("/sfdkongbiao.dbf");

    {
        const Table& readings = db.tableAt(newSrc);
        writeCopy(readings, rowsWhere(readings, readings.field(u"底数"), true), staging + QStringLiteral("/new.dbf"));
    }
    writeEmptyLike(db, QStringLiteral("old"), staging + QStringLiteral("/old.dbf"));
    writeEmptyLike(db, QStringLiteral("gdl"), staging + QStringLiteral("/gdl.dbf"));
    {
        const Table& bills = db.tableAt(sfdSrc);
        auto open = rowsWhere(bills, bills.field(u"处理情况"), false);
        sortByDate(bills, open, bills.field(u"交费日期"));
        writeCopy(bills, open, staging + QStringLiteral("/sfd.dbf"));
    }
    // Records of payments and certificates belong to their year: the new one starts empty.
    for (const auto& def : schema::yearlyTables())
        if (templateOf(def.name).isEmpty())
            Database::createTableFile(staging + QLatin1Char('/') + def.name + QStringLiteral(".dbf"), def.fields, {});
    // The previous year's tables are not needed again in this run.
    db.closeAll();

    io::syncDir(staging);
    io::renameOver(staging, yearDir);
    db.setSearchPath(searchPathFor(result.year));
    result.created = true;
    return result;
}

} // namespace tv::yearly
