/*
 * Builds the same data for a given size on each call, since the rows come from constants and loop
 * indexes and not from the clock or chance. makeProgramDir collects the rows of the main tables by
 * table name, writes one file per table, then hands the same resident list to makeYear for the
 * yearly directory. Both turn field names into positions through rowOf, so they follow the order
 * of the schema's fields except where they address fields by index. copyTree then multiplies a
 * finished directory so that runs can start from equal copies.
 */
#include "fixture.h"

#include "store/database.h"
#include "store/keys.h"
#include "store/schema.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <stdexcept>

namespace tv::crash {

namespace {

struct Meter {
    const char* item;
    const char* name;
    const char* charge;
    // In hundredths, so 250 is 2.50; makeYear multiplies it as a whole number and rounds once.
    qint64 priceFen;
};
// The charge items and the bill numbers both take their item number from here, so the two stay in
// step.
const Meter kMeters[] = {{"0001", "水表", "水费", 250}, {"0002", "电表", "电费", 56}};
const char* const kFixedItems[] = {"0003", "0004"};

// Reads a whole number as hundredths: fen(250) is 2.50. It serves for meter readings, quantities
// and floor areas as well as for money.
Decimal fen(qint64 v) { return Decimal(v, 2); }

// Gives the row one slot per field, in the order of `fields`. Fields that are not named keep a
// default Value, and of two values for one name the later stands.
Row rowOf(const FieldList& fields, std::initializer_list<std::pair<const char16_t*, Value>> values)
{
    Row r(fields.size());
    for (const auto& [name, v] : values) {
        const QString n = QString::fromUtf16(name);
        const auto it = std::find_if(fields.begin(), fields.end(), [&](const FieldDef& f) { return f.name == n; });
        // A misspelt or renamed field stops the run here instead of leaving a blank column that no
        // test would notice.
        if (it == fields.end())
            throw std::logic_error("fixture: no field " + n.toStdString());
        r[std::size_t(it - fields.begin())] = v;
    }
    return r;
}

// Gives 12 numbers for each step of perUnit, so 48 for 4, ordered by community, building, unit and
// room. Rooms go two to a floor: i = 0, 1, 2, 3 become 101, 102, 201, 202. Up to 18 per unit the
// room has three digits, which is what makeProgramDir cuts out again.
QStringList residentNumbers(int perUnit)
{
    QStringList out;
    for (const char* c : {"01", "02"})
        for (int b = 1; b <= 3; ++b)
            for (int u = 1; u <= 2; ++u)
                for (int i = 0; i < perUnit; ++i)
                    out << keys::residentNumber(QString::fromLatin1(c), keys::padded(QString::number(b), 2),
                                                keys::padded(QString::number(u), 2),
                                                QString::number((i / 2 + 1) * 100 + i % 2 + 1));
    return out;
}

// Counts from one. The resident table and the bills both call it with the index into the same
// list, so a resident has one name in both.
QString nameOf(int i) { return QStringLiteral("住户%1号").arg(i + 1); }

// One year of readings (six months, the last one the base reading) and the bills they raised,
// plus two fixed-charge bills and a month row per resident and fixed item. Bills of the first
// `paidMonths` months are paid.
void makeYear(const QString& dir, int year, const QStringList& residents, int paidMonths)
{
    std::vector<Row> readings, bills, months;
    const FieldList& nf = schema::newReadings();
    const FieldList& sf = schema::sfd();
    const FieldList& gf = schema::gdl();
    for (int r = 0; r < residents.size(); ++r) {
        const QString& z = residents[r];
        for (const Meter& m : kMeters) {
            // In hundredths: the first resident's meters start at 10.00, the second's at 20.00.
            qint64 value = 1000 * (r + 1);
            for (int month = 1; month <= 6; ++month) {
                // The day runs from 10 to 24, which exists in each month.
                const QDate day(year, month, 10 + r % 15);
                // Made before the first month is skipped below, because a reading and its bill
                // share this number, and the first reading has one too although no bill follows.
                const QString number =
                    keys::billNumber(z, day.toString("yyyyMMdd"), QString::fromLatin1(m.item), 99 + month);
                // The first resident's meter goes from 10.00 to 23.34 in January and to 37.68 in
                // February.
                value += 1234 + 17 * r + 100 * month;
                readings.push_back(rowOf(nf, {{u"住户编号", z},
                                              {u"项目", QString::fromUtf8(m.name)},
                                              {u"抄表日期", day},
                                              {u"抄表数据", fen(value)},
                                              {u"底数", month == 6},
                                              {u"抄表编号", number},
                                              {u"处理情况", QStringLiteral("未处理")}}));
                // January gets a reading but no bill, so each meter has six readings and five
                // bills. With paidMonths 3 the bills marked as settled are those of February and
                // March.
                if (month == 1)
                    continue;
                // Must stay the same expression as the step added to `value`, or the billed
                // quantity no longer equals the difference between two readings.
                const qint64 usage = 1234 + 17 * r + 100 * month;
                // Hundredths times hundredths gives ten-thousandths; adding 50 before dividing by
                // 100 rounds half up. The first resident's February electricity is 1434 * 56 =
                // 80304, which becomes 803, or 8.03.
                bills.push_back(
                    rowOf(sf, {{u"单据号", number},
                               {u"住户编号", z},
                               {u"姓名", nameOf(r)},
                               {u"交费名称", QString::fromUtf8(m.charge)},
                               {u"交费日期", day},
                               {u"单价", fen(m.priceFen)},
                               {u"数量", fen(usage)},
                               {u"分摊系数", fen(0)},
                               {u"应交金额", fen((usage * m.priceFen + 50) / 100)},
                               {u"处理情况", month <= paidMonths},
                               {u"摘要", QStringLiteral("%1月%2读数").arg(month).arg(QString::fromUtf8(m.name))},
                               {u"是否交费", true}}));
            }
        }
        for (const char* item : kFixedItems) {
            const QString it = QString::fromLatin1(item);
            Row g = rowOf(gf, {{u"编号", keys::monthRowKey(z, QString::number(year), it)},
                               {u"住户编号", z},
                               {u"项目编号", it},
                               {u"情况", QStringLiteral("部分")},
                               {u"状态", QStringLiteral("正常")}});
            // The months are set by position, indexes 3 to 14, so a field added before them in the
            // schema would shift them without an error. The first three are settled, which agrees
            // with the partial state above and the January to March bill below.
            for (int m = 0; m < 12; ++m)
                g[std::size_t(3 + m)] = m < 3 ? QStringLiteral("已交") : QStringLiteral("未交");
            months.push_back(g);
            const QDate day(year, 3, 1);
            // The amount is written out: three months at 30.00 make 90.00, so a new price must be
            // changed here and in the charge items. Both fixed items share name and day, and only
            // the item passed to billNumber differs.
            bills.push_back(rowOf(sf, {{u"单据号", keys::billNumber(z, day.toString("yyyyMMdd"), it, 100)},
                                       {u"住户编号", z},
                                       {u"姓名", nameOf(r)},
                                       {u"交费名称", QStringLiteral("物业管理费")},
                                       {u"交费日期", day},
                                       {u"单价", fen(3000)},
                                       {u"数量", fen(0)},
                                       {u"分摊系数", fen(0)},
                                       {u"应交金额", fen(9000)},
                                       {u"处理情况", r % 3 == 0},
                                       {u"摘要", QStringLiteral("%1年1月至3月物业管理费").arg(year)},
                                       {u"是否交费", true}}));
        }
    }
    const QString y = dir + QStringLiteral("/data/") + QString::number(year) + QLatin1Char('/');
    QDir().mkpath(y);
    Database::createTableFile(y + "new.dbf", nf, readings);
    Database::createTableFile(y + "old.dbf", nf, {});
    Database::createTableFile(y + "gdl.dbf", gf, months);
    Database::createTableFile(y + "sfd.dbf", sf, bills);
    // Has to follow the four tables above: it recognizes them by their files and adds the
    // remaining yearly tables empty.
    for (const auto& t : schema::yearlyTables())
        if (!QFileInfo::exists(y + t.name + ".dbf"))
            Database::createTableFile(y + t.name + ".dbf", t.fields, {});
}

} // namespace

void makeProgramDir(const QString& dir, int residentsPerUnit)
{
    QDir root(dir);
    for (const char* d : {"data", "img/bg", "form", "sysfile"})
        root.mkpath(QString::fromLatin1(d));
    const QStringList residents = residentNumbers(residentsPerUnit);
    // Keyed by table name without the extension. A key that matches no table in the schema is
    // ignored without an error.
    std::map<QString, std::vector<Row>> rows;

    // The two rows differ in kind: the first has a remark with a line break, the second a remark
    // of one space and no building count.
    rows["xq"] = {rowOf(schema::xq(), {{u"小区号", QStringLiteral("01")},
                                       {u"小区名", QStringLiteral("东湖花园")},
                                       {u"小区地址", QStringLiteral("东湖路1号")},
                                       {u"楼宇数量", Decimal::integer(3)},
                                       {u"备注", QStringLiteral("一期\n二期在建")}}),
                  rowOf(schema::xq(), {{u"小区号", QStringLiteral("02")},
                                       {u"小区名", QStringLiteral("西山苑")},
                                       {u"小区地址", QStringLiteral("西山大道88号")},
                                       {u"备注", QStringLiteral(" ")}})};
    // Cuts the number back into its parts: 010101101 is community 01, building 01, unit 01, room
    // 101. The index padded to eight digits gives each resident a different phone number of eleven
    // digits.
    for (int i = 0; i < residents.size(); ++i) {
        const QString& z = residents[i];
        rows["zhzl"].push_back(
            rowOf(schema::zhzl(), {{u"住户编号", z},
                                   {u"姓名", nameOf(i)},
                                   {u"建筑面积", fen(8000 + 37 * i)},
                                   {u"手机", QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0'))},
                                   {u"小区号", z.left(2)},
                                   {u"栋号", z.mid(2, 2)},
                                   {u"单元", z.mid(4, 2)},
                                   {u"房号", z.mid(6, 3)},
                                   {u"工作单位", QStringLiteral("市第%1中学").arg(i % 7 + 1)}}));
    }
    // The formula comes down to price times quantity for the bills of makeYear, whose share is
    // zero.
    for (const Meter& m : kMeters)
        rows["sfxm"].push_back(rowOf(schema::sfxm(), {{u"项目编号", QString::fromLatin1(m.item)},
                                                      {u"小区号", QStringLiteral("01")},
                                                      {u"收费类别", QStringLiteral("非固定类")},
                                                      {u"仪表名称", QString::fromUtf8(m.name)},
                                                      {u"收费名称", QString::fromUtf8(m.charge)},
                                                      {u"收费周期", QStringLiteral("按月收取")},
                                                      {u"金额单价", fen(m.priceFen)},
                                                      {u"收费范围", QStringLiteral("全部住户")},
                                                      {u"使用公式", QStringLiteral("E.单价*(数量+分摊系数)")},
                                                      {u"其它说明", QStringLiteral("按月抄表")},
                                                      {u"容量", fen(1000000)}}));
    for (const char* item : kFixedItems)
        rows["sfxm"].push_back(rowOf(schema::sfxm(), {{u"项目编号", QString::fromLatin1(item)},
                                                      {u"小区号", QStringLiteral("01")},
                                                      {u"收费类别", QStringLiteral("固定类")},
                                                      {u"收费名称", QStringLiteral("物业管理费")},
                                                      {u"金额单价", fen(3000)},
                                                      {u"使用公式", QStringLiteral("B.单价*月数")}}));
    Row admin = rowOf(schema::gly(), {{u"管理员编号", QStringLiteral("001")},
                                      {u"管理员", QStringLiteral("王主任")},
                                      {u"密码", QStringLiteral("(fixture: no password)")},
                                      {u"用户类型", QStringLiteral("超级用户")}});
    // Sets the fields after the first four by position, so the four named above must stay in front
    // and those that follow must take a logical value.
    for (std::size_t i = 4; i < admin.size(); ++i)
        admin[i] = true;
    rows["gly"] = {admin};
    rows["config"] = {rowOf(schema::config(), {{u"自动登陆", false},
                                               {u"检测分辩率", true},
                                               {u"背景", QStringLiteral("01")},
                                               {u"自动背景", false},
                                               {u"打印条数", Decimal::integer(7)},
                                               {u"收费单标题", QStringLiteral("东湖物业收费单")},
                                               {u"收费单纸型", QStringLiteral("B5")}})};
    rows["dw"] = {rowOf(schema::dw(), {{u"单位名称", QStringLiteral("东湖物业管理有限公司")}})};

    // Indexing the map yields an empty list for a table without rows, so its file is still made.
    for (const auto& t : schema::dataTables())
        Database::createTableFile(dir + QStringLiteral("/data/") + t.name + QStringLiteral(".dbf"), t.fields,
                                  rows[t.name]);
    makeYear(dir, kWorkDay.year(), residents, 3);
}

// Throws at the first file that cannot be copied and leaves what was copied so far. QFile::copy
// does not overwrite, so a file already at the target counts as a failure.
void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    const QDir src(from);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        const QString dest = to + QLatin1Char('/') + src.relativeFilePath(p);
        // Directories are entries of their own, so empty ones are copied too.
        if (it.fileInfo().isDir())
            QDir().mkpath(dest);
        else if (!QFile::copy(p, dest))
            throw std::runtime_error("copy failed: " + dest.toStdString());
    }
}

} // namespace tv::crash
