/*
 * Writes a made-up year of bills and meter readings to dbf tables and keeps it on disk for later
 * runs. syntheticYear() is the way in: it picks a scale, returns the cached directory if load()
 * accepts its manifest, and otherwise calls generate(). That builds the year in a temporary
 * directory, where a Generator derives each row from its index through mix(), so equal scales give
 * equal data without a random seed. While writing, the Generator also tallies open bills and base
 * readings, and the manifest carries these to later runs. A change to the generated values needs a
 * new kGeneratorVersion, or old directories stay in use.
 */
#include "synthetic_year.h"

#include "store/database.h"
#include "store/dates.h"
#include "store/dbfformat.h"
#include "store/keys.h"
#include "store/money.h"
#include "store/schema.h"
#include "store/tablewriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tv::bench {

namespace {

// Bump when the generated data changes, so cached years are made anew.
constexpr int kGeneratorVersion = 2;
// Three meters read monthly.
constexpr std::uint32_t kReadingsPerResidentYear = 36;
// Sizes the usage tables and the running counters; the metered entries of kItems and the names in
// meterNames() must match it in number.
constexpr int kMeters = 3;
constexpr std::uint32_t kRoomsPerUnit = 36;   // floors 1–9, doors 01–04
constexpr std::uint32_t kUnitsPerBuilding = 6;
// A community thus holds 36 * 6 * 99 = 21384 residents before residentNumber() moves on to the
// next one.
constexpr std::uint32_t kBuildingsPerCommunity = 99;
// searchPath2025() spells this year out by itself, so both must change together.
constexpr int kYear = 2025;

// Prices are fen per whole unit, while quantities are kept in hundredths: 12.50 units at 350 fen
// come to 4375 fen.
struct ChargeItem {
    const char* number;      // 项目编号
    const char16_t* name;    // 交费名称
    int meter;               // index into meterNames(), -1 for a fixed charge
    bool byArea;             // a fixed charge per square metre of the home
    std::int64_t priceFen;   // 单价
};

// The five charges of every resident each month: three metered, two fixed.
constexpr std::array<ChargeItem, 5> kItems{{
    {"0001", u"水费", 0, false, 350},
    {"0002", u"电费", 1, false, 56},
    {"0003", u"燃气费", 2, false, 280},
    {"0004", u"物业管理费", -1, true, 120},
    {"0005", u"卫生费", -1, false, 1500},
}};
// writeReadings() uses its meter index directly as an index into kItems to get the item number, so
// a reordering would put wrong items into the reading numbers.
static_assert(kItems[0].meter == 0 && kItems[1].meter == 1 && kItems[2].meter == 2,
              "the metered items come first, in the order of meterNames()");

const char16_t* const kSurnames[] = {
    u"王", u"李", u"张", u"刘", u"陈", u"杨", u"黄", u"赵", u"吴", u"周", u"徐", u"孙", u"马", u"朱",
    u"胡", u"郭", u"何", u"高", u"林", u"罗", u"郑", u"梁", u"谢", u"宋", u"唐", u"许", u"韩", u"冯",
    u"邓", u"曹", u"彭", u"曾", u"肖", u"田", u"董", u"袁", u"潘", u"于", u"蒋", u"蔡", u"余", u"杜",
    u"叶", u"程", u"苏", u"魏", u"吕", u"丁", u"任", u"沈", u"姚", u"卢", u"姜", u"崔", u"钟", u"谭",
    u"陆", u"汪", u"范", u"金", u"石", u"廖", u"贾", u"夏", u"欧阳", u"司马", u"诸葛", u"上官",
};
const char16_t* const kGivenNames[] = {
    u"伟", u"芳", u"娜", u"秀英", u"敏", u"静", u"丽", u"强", u"磊", u"军", u"洋", u"勇", u"艳",
    u"杰", u"娟", u"涛", u"明", u"超", u"秀兰", u"霞", u"平", u"刚", u"桂英", u"建华", u"志强",
    u"海燕", u"玉兰", u"国庆", u"春梅", u"文", u"华", u"建国", u"红", u"婷", u"宇", u"浩", u"欣怡",
    u"子轩", u"梓涵", u"雨桐", u"思远", u"晓东", u"丽娟", u"德胜", u"淑珍", u"宏伟", u"佳琪", u"俊杰",
};

// The SplitMix64 step: a fixed 64-bit hash, so a row's values depend on its index alone and not on
// the order of generation. Callers XOR different constants into the input to get unrelated values
// for the same index.
std::uint64_t mix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// The pool size is the modulus, so adding one name changes the names of most residents.
template <class T, std::size_t N> const T& pick(const T (&pool)[N], std::uint64_t h) { return pool[h % N]; }

// Monthly usage of a resident's meter in hundredths: water 8–20 t, electricity 80–300 kWh,
// gas 10–40 m³.
std::int64_t usage(std::uint32_t resident, int meter, std::uint32_t month)
{
    static constexpr std::int64_t low[kMeters] = {800, 8000, 1000};
    static constexpr std::int64_t span[kMeters] = {1200, 22000, 3000};
    // Resident, month and meter occupy separate bits of the hash input (meter below bit 4, month
    // below bit 20), so no two combinations share an input. The upper end is exclusive: water runs
    // from 800 to 1999 hundredths. Both writers pass the unclamped round, so a bill's quantity
    // equals the rise of the matching reading.
    return low[meter] + std::int64_t(mix((std::uint64_t(resident) << 20) ^ (month << 4) ^ meter) % span[meter]);
}

// The month (0–11) of a resident's round-th bill or reading of one item; rows beyond a year's
// worth fall in December.
std::uint32_t monthOf(std::uint32_t round)
{
    return std::min<std::uint32_t>(round, 11);
}

// Gives the position that also indexes a Row. The writers look their fields up once before the row
// loop, so a renamed schema field throws before any row is written.
int fieldAt(const FieldList& fields, const char16_t* name)
{
    for (int i = 0; i < int(fields.size()); ++i)
        if (fields[i].name == QStringView(name))
            return i;
    throw std::logic_error("generated table lacks a field");
}

// A value that repeats across rows, encoded once by the store and handed over as stored bytes.
Value stored(const FieldList& fields, int field, const Value& v)
{
    return dbf::encodeField(fields[field], v, QString());
}

struct Resident {
    QString number;
    Value storedNumber;
    Value storedName;
    // Between 55.00 and 145.99 square metres, kept in hundredths.
    std::int64_t areaHundredths;   // 建筑面积, the base of the property fee
};

struct Day {
    QString stamp;   // yyyymmdd, inside bill numbers
    Value stored;
};

// The constructor prepares residents and days; writeBills() and writeReadings() then add to the
// tallies in the caller's SyntheticYear. Call each once per object, since a second call would
// count its rows again.
class Generator {
public:
    Generator(YearScale scale, SyntheticYear& out) : scale_(scale), out_(out)
    {
        out_.bills = scale.bills;
        out_.readings = scale.readings;
        // At least one resident, because both writers divide by this number.
        out_.residents = std::max<std::uint32_t>(1, scale.readings / kReadingsPerResidentYear);
        // writeReadings() reuses the bytes encoded here for its own 住户编号 and 抄表日期, so those fields
        // must be defined alike in both tables.
        const FieldList& f = schema::sfd();
        residents_.reserve(out_.residents);
        for (std::uint32_t r = 0; r < out_.residents; ++r) {
            // Surname, given name and area each start from a different part of one hash, so they
            // vary independently.
            const std::uint64_t h = mix(r);
            const QString number = residentNumber(r);
            const QString name = QString::fromUtf16(pick(kSurnames, h)) + QString::fromUtf16(pick(kGivenNames, h >> 16));
            residents_.push_back({number, stored(f, fieldAt(f, u"住户编号"), number), stored(f, fieldAt(f, u"姓名"), name),
                                  5500 + std::int64_t((h >> 32) % 9100)});
        }
        // One entry per day in calendar order, so dayOfYear() - 1 is the index.
        for (QDate d(kYear, 1, 1); d.year() == kYear; d = d.addDays(1))
            days_.push_back({dateStamp(d), stored(f, fieldAt(f, u"交费日期"), d)});
    }

    // Whether a bill is open is drawn against its month: about 1 in 13 stay open in January and 12
    // in 13 in December.
    void writeBills(const QString& path)
    {
        const FieldList& f = schema::sfd();
        const int number = fieldAt(f, u"单据号"), resident = fieldAt(f, u"住户编号"), name = fieldAt(f, u"姓名"),
                  charge = fieldAt(f, u"交费名称"), date = fieldAt(f, u"交费日期"), price = fieldAt(f, u"单价"),
                  quantity = fieldAt(f, u"数量"), share = fieldAt(f, u"分摊系数"), due = fieldAt(f, u"应交金额"),
                  settled = fieldAt(f, u"处理情况"), remark = fieldAt(f, u"摘要"), ticked = fieldAt(f, u"是否交费");
        std::vector<Value> charges, remarks;   // remarks[month * items + item]: "2025年三月份水费"
        for (const ChargeItem& item : kItems)
            charges.push_back(stored(f, charge, QString::fromUtf16(item.name)));
        for (int m = 0; m < 12; ++m)
            for (const ChargeItem& item : kItems)
                remarks.push_back(stored(f, remark, QStringLiteral("%1年%2份%3").arg(kYear).arg(QString::fromUtf16(schema::kMonthFields[m]), QString::fromUtf16(item.name))));
        // Lets a resident with several open bills count once in residentsWithOpenBills.
        std::vector<bool> owes(out_.residents, false);

        TableWriter w(path, f);
        Row row(f.size());
        for (std::uint32_t i = 0; i < scale_.bills; ++i) {
            // Month after month, every resident gets each charge in turn.
            const std::uint32_t r = i % out_.residents, seq = i / out_.residents;
            // With 16666 residents, row 100000 is resident 4, seq 6, hence round 1 and item 1: the
            // electricity bill of February.
            const std::uint32_t round = seq / kItems.size(), month = monthOf(round);
            const int k = int(seq % kItems.size());
            const ChargeItem& item = kItems[k];
            const Resident& who = residents_[r];
            // In hundredths: metered usage, the home's area, or 1.00 for a flat charge.
            const std::int64_t qty = item.meter >= 0 ? usage(r, item.meter, round) : item.byArea ? who.areaHundredths : 100;
            // About a quarter of the residents carry a share of 0.50 on metered items. The hash
            // takes only the resident, so the same ones carry it all year.
            const std::int64_t shareHundredths = item.meter >= 0 && mix(r ^ 0x5EED) % 4 == 0 ? 50 : 0;
            // The share is added to the quantity before pricing: water of 12.00 plus 0.50 at 3.50
            // comes to 43.75.
            const Money amount = Money::times(Money::fromFen(item.priceFen), Decimal(qty + shareHundredths, 2));
            // Older months are mostly paid, the last ones mostly open: about half overall.
            const bool open = mix(i ^ (0xB111ULL << 40)) % 13 <= month;
            // Metered bills are spread over days 1 to 28, which exist in February too; fixed ones
            // fall on the 1st. Resident 30's water bill of March is dated the 3rd, day 62 of the
            // year and so index 61.
            const Day& day = days_[QDate(kYear, int(month) + 1, item.meter >= 0 ? 1 + int(r % 28) : 1).dayOfYear() - 1];

            // The counter follows the round, not the month, so several rounds falling in December
            // still get different numbers. It keeps three digits up to round 899.
            row[number] = keys::billNumber(who.number, day.stamp, QString::fromLatin1(item.number), int(100 + round));
            row[resident] = who.storedNumber;
            row[name] = who.storedName;
            row[charge] = charges[k];
            row[date] = day.stored;
            row[price] = Decimal(item.priceFen, 2);
            row[quantity] = Decimal(qty, 2);
            row[share] = Decimal(shareHundredths, 2);
            row[due] = amount.toDecimal();
            row[settled] = !open;
            row[remark] = remarks[month * kItems.size() + k];
            row[ticked] = true;
            w.append(row);
            if (open) {
                ++out_.openBills;
                out_.openFen += amount.fen();
                if (!owes[r])
                    owes[r] = true, ++out_.residentsWithOpenBills;
            }
        }
        w.finish();
    }

    // Rows go resident by resident, then meter by meter, then round by round, so each meter's
    // readings appear in rising order.
    void writeReadings(const QString& path)
    {
        const FieldList& f = schema::newReadings();
        const int resident = fieldAt(f, u"住户编号"), meter = fieldAt(f, u"项目"), date = fieldAt(f, u"抄表日期"),
                  value = fieldAt(f, u"抄表数据"), base = fieldAt(f, u"底数"), number = fieldAt(f, u"抄表编号"),
                  state = fieldAt(f, u"处理情况");
        std::vector<Value> meters;
        for (const QString& m : meterNames())
            meters.push_back(stored(f, meter, m));
        const Value unprocessed = stored(f, state, QStringLiteral("未处理"));
        const std::uint32_t n = out_.residents;
        std::vector<std::int64_t> counter(std::size_t(n) * kMeters);   // the meters' readings, hundredths
        // Each meter starts somewhere from 0.00 to 4999.99.
        for (std::size_t c = 0; c < counter.size(); ++c)
            counter[c] = std::int64_t(mix(c ^ 0xC0FFEEULL) % 500000);

        TableWriter w(path, f);
        Row row(f.size());
        for (std::uint32_t j = 0; j < scale_.readings; ++j) {
            // With 16666 residents, row 100000 is resident 4, seq 6, hence round 2 and meter 0:
            // the water reading of March.
            const std::uint32_t r = j % n, seq = j / n, round = seq / kMeters, month = monthOf(round);
            const int m = int(seq % kMeters);
            const Resident& who = residents_[r];
            const Day& day = days_[QDate(kYear, int(month) + 1, 1 + int(r % 28)).dayOfYear() - 1];
            std::int64_t& reading = counter[std::size_t(r) * kMeters + m];
            // A reference into counter, so the total carries over to this meter's next round.
            reading += usage(r, m, round);
            // The last reading of each resident's meter is its base reading.
            const bool isBase = std::uint64_t(j) + std::uint64_t(n) * kMeters >= scale_.readings;

            row[resident] = who.storedNumber;
            row[meter] = meters[m];
            row[date] = day.stored;
            row[value] = Decimal(reading, 2);
            row[base] = isBase;
            // Same day, item and counter as the metered bill of this resident and round, so the
            // two rows share one number.
            row[number] = keys::billNumber(who.number, day.stamp, QString::fromLatin1(kItems[m].number), int(100 + round));
            row[state] = unprocessed;
            w.append(row);
            // The last n * kMeters rows cover each resident and meter pair once, which gives three
            // base readings per resident.
            out_.baseReadings += isBase;
        }
        w.finish();
    }

private:
    YearScale scale_;
    SyntheticYear& out_;
    std::vector<Resident> residents_;
    std::vector<Day> days_;
};

QString manifestPath(const QString& dir)
{
    return dir + QStringLiteral("/synthetic-year.ini");
}

// generate() calls this after both tables are finished, so a manifest is present only beside
// complete tables.
void writeManifest(const SyntheticYear& y)
{
    QSettings s(manifestPath(y.programDir), QSettings::IniFormat);
    s.setValue("generator", kGeneratorVersion);
    s.setValue("bills", y.bills);
    s.setValue("readings", y.readings);
    s.setValue("residents", y.residents);
    s.setValue("openBills", y.openBills);
    // std::int64_t is long on 64-bit Linux, for which QVariant has no constructor of its own.
    s.setValue("openFen", qlonglong(y.openFen));
    s.setValue("residentsWithOpenBills", y.residentsWithOpenBills);
    s.setValue("baseReadings", y.baseReadings);
    // setValue() only changes memory; the write happens here, and only then can status() report
    // its failure.
    s.sync();
    if (s.status() != QSettings::NoError)
        throw std::runtime_error("cannot write the synthetic year's manifest");
}

// Returns nothing when the directory is absent, was made by another generator version or for
// another scale, or lacks a big table; the caller then generates.
std::optional<SyntheticYear> load(const QString& dir, YearScale scale)
{
    // QSettings would open a missing file as an empty one without complaint.
    if (!QFileInfo::exists(manifestPath(dir)))
        return std::nullopt;
    QSettings s(manifestPath(dir), QSettings::IniFormat);
    SyntheticYear y;
    // Taken from the argument, as the manifest was written while the year still lay in its
    // temporary directory.
    y.programDir = dir;
    y.bills = s.value("bills").toUInt();
    y.readings = s.value("readings").toUInt();
    y.residents = s.value("residents").toUInt();
    y.openBills = s.value("openBills").toUInt();
    y.openFen = s.value("openFen").toLongLong();
    y.residentsWithOpenBills = s.value("residentsWithOpenBills").toUInt();
    y.baseReadings = s.value("baseReadings").toUInt();
    if (s.value("generator").toInt() != kGeneratorVersion || y.bills != scale.bills || y.readings != scale.readings
        || !QFileInfo::exists(y.sfdPath()) || !QFileInfo::exists(y.newPath()))
        return std::nullopt;
    return y;
}

SyntheticYear generate(const QString& root, const QString& dir, YearScale scale)
{
    std::fprintf(stderr, "generating %u bills and %u readings into %s\n", scale.bills, scale.readings, qPrintable(dir));
    QElapsedTimer clock;
    clock.start();
    QDir().mkpath(root);
    // Placed under root so that the later rename stays within one directory tree and puts the
    // finished year in place in one step.
    QTemporaryDir made(root + QStringLiteral("/.making-XXXXXX"));
    if (!made.isValid())
        throw std::runtime_error("cannot make a directory under " + root.toStdString());
    SyntheticYear y;
    y.programDir = made.path();
    QDir().mkpath(y.yearDir());
    // The tables other than sfd and new get no generated rows, but their files must exist for a
    // complete program directory.
    for (const auto& t : schema::dataTables())
        Database::createTableFile(y.programDir + QStringLiteral("/data/") + t.name + QStringLiteral(".dbf"), t.fields, {});
    Database::createTableFile(y.yearDir() + QStringLiteral("/old.dbf"), schema::newReadings(), {});
    Database::createTableFile(y.yearDir() + QStringLiteral("/gdl.dbf"), schema::gdl(), {});
    Generator g(scale, y);
    g.writeBills(y.sfdPath());
    g.writeReadings(y.newPath());
    writeManifest(y);

    QDir(dir).removeRecursively();   // a year made by an older generator
    // Fails if another run has put a filled directory there since the removal. Its result is used
    // if load() accepts it, and our own copy is deleted along with made.
    if (!QDir().rename(made.path(), dir)) {
        if (auto other = load(dir, scale))   // made meanwhile by another run
            return *other;
        throw std::runtime_error("cannot move the synthetic year to " + dir.toStdString());
    }
    // The directory has moved, so made no longer owns anything to delete at its old path.
    made.setAutoRemove(false);
    y.programDir = dir;
    std::fprintf(stderr, "generated in %.1f s\n", clock.elapsed() / 1000.0);
    return y;
}

} // namespace

YearScale scaleFromEnvironment()
{
    // The default applies only when the variable is unset; set but empty, it ends in the exception
    // below.
    const QString name = qEnvironmentVariable("TARVELO_BENCH_SCALE", QStringLiteral("stress"));
    if (name == u"small")
        return {20000, 12000};
    if (name == u"stress")
        return {1000000, 600000};
    throw std::invalid_argument("TARVELO_BENCH_SCALE must be small or stress, not " + name.toStdString());
}

QStringList searchPath2025()
{
    return {QStringLiteral("data"), QStringLiteral("form"), QStringLiteral("img"), QStringLiteral("data/2025")};
}

QString residentNumber(std::uint32_t i)
{
    // Splits i into mixed-radix digits: i = 1000 gives room index 28, unit 3, building 4,
    // community 0, hence the parts 01, 05, 04 and room 801. The community stays at two digits
    // while i is below 2117016.
    const std::uint32_t room = i % kRoomsPerUnit, unit = i / kRoomsPerUnit % kUnitsPerBuilding;
    const std::uint32_t building = i / (kRoomsPerUnit * kUnitsPerBuilding) % kBuildingsPerCommunity;
    const std::uint32_t community = i / (kRoomsPerUnit * kUnitsPerBuilding * kBuildingsPerCommunity);
    const auto two = [](std::uint32_t v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    return keys::residentNumber(two(community + 1), two(building + 1), two(unit + 1),
                                QString::number((room / 4 + 1) * 100 + room % 4 + 1));
}

const QStringList& meterNames()
{
    // The order is the meter index used by ChargeItem::meter, usage() and the counters.
    static const QStringList names{QStringLiteral("水表"), QStringLiteral("电表"), QStringLiteral("燃气表")};
    return names;
}

const SyntheticYear& syntheticYear()
{
    // Runs once per process, at the first call; if it throws, the next call tries again.
    static const SyntheticYear year = [] {
        const YearScale scale = scaleFromEnvironment();
        const QString root = QStringLiteral(TARVELO_BENCH_DATA_DIR);
        // The scale is part of the name, so years of different scales stay cached side by side.
        const QString dir = root + QStringLiteral("/year-%1-%2").arg(scale.bills).arg(scale.readings);
        if (auto cached = load(dir, scale))
            return *cached;
        return generate(root, dir, scale);
    }();
    return year;
}

} // namespace tv::bench
