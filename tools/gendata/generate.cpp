/*
 * Builds an invented property office in memory and writes it out as a full set of .dbf tables.
 * generate() refuses bad options first, then has the write functions fill a temporary directory
 * beside the target, and renames that directory into place near the end, so a failure on the way
 * leaves the target alone. One Office made from the seed feeds the master tables and writeYear,
 * which keeps community and resident data consistent between them. The administrators must be
 * written before the yearly tables, because writeYear receives the cashiers taken from them.
 */
#include "generate.h"

#include "fields.h"
#include "names.h"
#include "office.h"
#include "session/password.h"
#include "store/database.h"
#include "store/io.h"
#include "store/schema.h"
#include "store/storeerror.h"
#include "store/tablewriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <set>

namespace tv::gendata {

namespace {

QString dbf(const QString& dir, const QString& table)
{
    return dir + QLatin1Char('/') + table + QStringLiteral(".dbf");
}

// Cells are found by field name, so the order of the pairs does not matter, and a field not named
// keeps what a fresh Row holds. A misspelt name makes fieldOf throw std::logic_error instead of
// shifting values into the wrong column.
Row rowOf(const FieldList& fields, std::initializer_list<std::pair<const char16_t*, Value>> values)
{
    Row row(fields.size());
    for (const auto& [name, value] : values)
        row[fieldOf(fields, name)] = value;
    return row;
}

Decimal count(std::int64_t n) { return Decimal::integer(n); }

void writeCommunities(const Office& office, const QString& dir)
{
    std::vector<Row> rows;
    // The vacancy column is derived, not stored: 120 dwellings with 100 residents give 20. It
    // stays at zero or above only while a community has no more residents than dwellings.
    for (const Community& c : office.communities)
        rows.push_back(rowOf(schema::xq(), {{u"小区号", c.number},
                                            {u"小区名", c.name},
                                            {u"小区地址", c.address},
                                            {u"楼宇数量", count(c.buildings)},
                                            {u"房屋数量", count(c.dwellings)},
                                            {u"住户数量", count(c.residents)},
                                            {u"房屋空置数", count(c.dwellings - c.residents)},
                                            {u"备注", c.remark}}));
    Database::createTableFile(dbf(dir, QStringLiteral("xq")), schema::xq(), rows);
}

// Writes one row per pairing of a community with an item it charges, so an item listed by two
// communities appears twice with the same item number and different community numbers.
void writeItems(const Office& office, const QString& dir)
{
    std::vector<Row> rows;
    for (const Community& c : office.communities)
        for (int i : c.items) {
            // c.items holds positions in office.items, not item numbers.
            const ChargeItem& it = office.items[i];
            rows.push_back(rowOf(schema::sfxm(), {{u"项目编号", it.number},
                                                  {u"小区号", c.number},
                                                  {u"收费类别", it.kind},
                                                  {u"仪表名称", it.meter},
                                                  {u"收费名称", it.name},
                                                  {u"收费周期", it.cycle},
                                                  {u"金额单价", it.price.toDecimal()},
                                                  {u"收费范围", it.scope},
                                                  {u"分摊系数", it.share.toDecimal()},
                                                  {u"使用公式", formulaText(it.formula)},
                                                  {u"其它说明", it.notes},
                                                  {u"容量", count(it.capacity)}}));
        }
    Database::createTableFile(dbf(dir, QStringLiteral("sfxm")), schema::sfxm(), rows);
}

// Streams the rows through a TableWriter instead of collecting them in a vector as the smaller
// tables do, so only one Row is built at a time.
void writeResidents(const Office& office, const QString& dir, const Progress& progress)
{
    const FieldList& f = schema::zhzl();
    TableWriter w(dbf(dir, QStringLiteral("zhzl")), f);
    for (const Resident& r : office.residents) {
        w.append(rowOf(f, {{u"住户编号", r.number},
                           {u"姓名", r.name},
                           {u"建筑面积", Decimal(r.areaHundredths, 2)},
                           {u"联系电话", r.phone},
                           {u"手机", r.mobile},
                           {u"小区号", office.communities[r.community].number},
                           {u"栋号", r.building},
                           {u"单元", r.unit},
                           {u"房号", r.room},
                           {u"工作单位", r.employer}}));
        // Reports every 65536 rows and once more at the last one: 100000 residents give two
        // reports, 2000 give one. An empty Progress must be tested for, since calling it would
        // throw.
        if (progress && (w.count() % 65536 == 0 || w.count() == office.residents.size()))
            progress(QStringLiteral("zhzl"), w.count(), office.residents.size());
    }
    w.finish();
}

// The super user, a cashier, a clerk for the master data and a trainee who may only look; the
// first two take the payments.
std::vector<Cashier> writeAdministrators(const QString& dir, std::uint64_t seed)
{
    struct Admin {
        const char16_t* type;
        std::set<QString> rights; // empty: every right
    };
    const std::set<QString> cashier{QStringLiteral("抄表单据"), QStringLiteral("固定单据"), QStringLiteral("物业缴费"),
                                    QStringLiteral("单据打印"), QStringLiteral("统计汇总")};
    const std::set<QString> clerk{QStringLiteral("住户增"),  QStringLiteral("住户改"),     QStringLiteral("小区增"),
                                  QStringLiteral("小区改"),  QStringLiteral("收费项目增"), QStringLiteral("收费项目改"),
                                  QStringLiteral("统计汇总")};
    const Admin admins[] = {
        {u"超级用户", {}}, {u"普通用户", cashier}, {u"普通用户", clerk}, {u"普通用户", {QStringLiteral("统计汇总")}}};
    const FieldList& f = schema::gly();
    std::vector<Row> rows;
    std::set<QString> names;
    Rng rng(seed, {200});
    for (const Admin& a : admins) {
        // rows grows only at the end of each pass, so the numbers run 001, 002, 003, 004 in the
        // order of admins[]. The same number is also the password, stored through
        // password::protect.
        const QString number = QString::number(rows.size() + 1).rightJustified(3, QLatin1Char('0'));
        QString name = personName(rng);
        while (!names.insert(name).second) // the login name must tell them apart
            name = personName(rng);
        Row row = rowOf(f, {{u"管理员编号", number},
                            {u"管理员", name},
                            {u"密码", password::protect(number)},
                            {u"用户类型", QString::fromUtf16(a.type)}});
        // Each permission column is set explicitly: true for the super user, whose set is empty,
        // and otherwise true only for the rights listed. The clerk gets true for 住户增 and false for
        // 抄表单据. A right that is not among permissionFields() has no effect here.
        for (const QString& right : schema::permissionFields())
            for (int i = 0; i < int(f.size()); ++i)
                if (f[i].name == right)
                    row[i] = a.rights.empty() || a.rights.count(right) > 0;
        rows.push_back(row);
    }
    Database::createTableFile(dbf(dir, QStringLiteral("gly")), f, rows);
    // Keeps the order of admins[], which generate() relies on when it cuts the list down to those
    // who take payments.
    std::vector<Cashier> out;
    for (const Row& r : rows)
        out.push_back({std::get<QString>(r[fieldOf(f, u"管理员编号")]), std::get<QString>(r[fieldOf(f, u"管理员")])});
    return out;
}

// The settings row as the data reset leaves it.
void writeSettings(const QString& dir)
{
    const QString blank = QStringLiteral(" ");
    Database::createTableFile(dbf(dir, QStringLiteral("config")), schema::config(),
                              {rowOf(schema::config(), {{u"自动登陆", false},
                                                        {u"检测分辩率", true},
                                                        {u"用户名", blank},
                                                        {u"密码", blank},
                                                        {u"小区名", blank},
                                                        {u"背景", QStringLiteral("01")},
                                                        {u"自动背景", false},
                                                        {u"打印条数", count(7)},
                                                        {u"收费单标题", QStringLiteral(".")},
                                                        {u"收费单纸型", QStringLiteral("B5")}})});
}

// An absent target or an empty directory passes. A plain file is refused, and so is a directory
// holding nothing but a hidden entry.
void checkTarget(const QString& target)
{
    const QFileInfo info(target);
    if (!info.exists())
        return;
    if (!info.isDir() || !QDir(target).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        throw Refused(
            QStringLiteral(
                "目标目录 %1 已存在且不是空目录:为免覆盖已有数据,没有写入任何内容。请指定一个新的或空的目录。")
                .arg(QDir::toNativeSeparators(target)));
}

} // namespace

Summary generate(const Options& options)
{
    const std::optional<Scale> scale = scaleNamed(options.scale);
    if (!scale)
        throw Refused(QStringLiteral("未知的数据规模“%1”,可选:%2。没有写入任何内容。")
                          .arg(options.scale, scaleNames().join(QStringLiteral("、"))));
    if (!options.today.isValid())
        throw Refused(QStringLiteral("日期无效,没有写入任何内容。"));
    // Made absolute first, so that a bare name such as "demo" still yields a parent directory to
    // work in.
    const QString target = QFileInfo(options.target).absoluteFilePath();
    checkTarget(target);

    const QString parent = QFileInfo(target).absolutePath();
    QDir().mkpath(parent);
    // Lies in the target's own parent so that the final step can be a rename within one file
    // system. Until auto-removal is switched off, its destructor deletes the half-made tables
    // whenever something below throws.
    QTemporaryDir made(parent + QStringLiteral("/.gendata-XXXXXX"));
    if (!made.isValid())
        throw StoreError(QStringLiteral("无法在 %1 中建立临时目录。").arg(QDir::toNativeSeparators(parent)));
    const QString data = made.path() + QStringLiteral("/data");
    const QString year = QString::number(options.today.year());
    io::makeDir(data);
    io::makeDir(data + QLatin1Char('/') + year);

    const Office office = makeOffice(*scale, options.seed);
    Summary s;
    s.scale = *scale;
    s.year = year;
    s.communities = office.communities.size();
    s.items = office.items.size();
    s.residents = office.residents.size();
    writeCommunities(office, data);
    writeItems(office, data);
    writeResidents(office, data, options.progress);
    std::vector<Cashier> admins = writeAdministrators(data, options.seed);
    s.administrators = admins.size();
    // Keeps the super user and the cashier, the first two of admins[]; reordering that array would
    // change who takes the payments. The summary's count is taken before the cut and so covers all
    // four.
    admins.resize(2);
    writeSettings(data);
    Database::createTableFile(dbf(data, QStringLiteral("dw")), schema::dw(),
                              {rowOf(schema::dw(), {{u"单位名称", office.organization}})});
    // Must run after the writers above: the existence test is what keeps their filled tables from
    // being made again without rows. A table added to the schema gets an empty file here with no
    // further change.
    for (const schema::TableDef& t : schema::dataTables())
        if (!io::exists(dbf(data, t.name))) // the templates and the work tables, empty
            Database::createTableFile(dbf(data, t.name), t.fields, {});
    s.yearly = writeYear(office, options.seed, options.today, data + QLatin1Char('/') + year, admins, options.progress);

    // QTemporaryDir creates its directory for the owner alone. As it becomes the target itself,
    // group and others are given read and enter rights, while writing stays with the owner.
    QFile::setPermissions(made.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                           QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    checkTarget(target); // made meanwhile by someone else: leave theirs alone
    io::renameOver(made.path(), target);
    // Comes after the rename so that, if renameOver throws, the destructor still clears the
    // temporary tables away.
    made.setAutoRemove(false);
    return s;
}

} // namespace tv::gendata
