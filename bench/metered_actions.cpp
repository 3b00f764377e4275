// The meter-reading screen's actions, through the metered logic the screen calls and the same
// in SQL: the lookups of every keystroke, the opening with the smart-fill order, the save.
#include "action.h"

#include "metered/meteritems.h"
#include "metered/meterreading.h"
#include "metered/residentorder.h"
#include "store/keys.h"

#include <QDate>

namespace tv::bench {

namespace {

// Caps how many meters ReadingLookup compares between the two stores; data with fewer meters
// contributes all of them.
constexpr std::size_t kReadChecks = 500;

// The resident and the base reading of one meter, looked up on every keystroke.
struct ReadingLookup {
    static constexpr bool kWrites = false;
    using Input = Samples::Meter;
    // The modulo lets k run past the number of meters: with 300 meters, k = 301 looks up meter 1
    // again.
    static Input input(const Samples& s, std::size_t k) { return s.meters[k % s.meters.size()]; }
    static std::vector<Input> checks(const Samples& s)
    {
        return std::vector<Input>(s.meters.begin(),
                                  s.meters.begin() + std::ptrdiff_t(std::min(kReadChecks, s.meters.size())));
    }

    static Digest run(Database& db, const Input& in)
    {
        const Table& zhzl = db.table(QStringLiteral("zhzl"));
        Digest d;
        // The resident's identity goes into ids first, so a resident without a base reading for
        // the meter still leaves a trace: count and fen stay 0 and ids holds the resident alone.
        if (const auto recno = zhzl.index({u"住户编号"}).first({in.resident}))
            d.ids += idOf(zhzl.at(*recno).key(zhzl.field(u"住户编号")));
        // The braces read the old d.ids before the assignment replaces the whole digest, so the
        // resident's identity is carried over and the reading number's is added to it. The reading
        // goes in as hundredths, the unit in which the SQL side stores it.
        if (const auto base = baseReadingOf(db, in.resident, in.meter))
            d = {1, base->value.unitsAt(2), d.ids + idOf(base->number)};
        return d;
    }
    static Digest run(SqliteBaseline& sql, const Input& in)
    {
        Digest d;
        Query who(sql, "SELECT 住户编号 FROM zhzl WHERE 住户编号 = ?1");
        who.bind(1, in.resident);
        if (who.step())
            d.ids += idOf(who.text(0));
        // Should a meter have several rows flagged as base, the lowest rowid decides, so the
        // answer does not depend on the query plan.
        Query q(sql, "SELECT 抄表数据, 抄表编号 FROM \"new\" WHERE 住户编号 = ?1 AND 项目 = ?2 AND 底数 = 1 "
                     "ORDER BY rowid LIMIT 1");
        q.bind(1, in.resident).bind(2, in.meter);
        if (q.step())
            d = {1, q.integer(0), d.ids + idOf(q.text(1))};
        return d;
    }
};
TV_BENCH_ACTION(ReadingLookup);

// Opening the screen: the community's meters and the smart-fill order of every resident; the
// digest names the resident that follows one of them.
struct OpenMeterReading {
    static constexpr bool kWrites = false;
    using Input = QString; // a resident number
    static Input input(const Samples& s, std::size_t k) { return s.residents[k % s.residents.size()].number; }
    static std::vector<Input> checks(const Samples& s) { return {s.residents[0].number, s.residents[1].number}; }

    static Digest run(Database& db, const Input& resident)
    {
        const std::vector<MeterItem> items = meteredItems(db, resident.left(2));
        const ResidentOrder order(db);
        // Without a following resident the identity stays 0, which is also what the SQL loop
        // leaves when the wanted resident comes last or is not found.
        const std::optional<QString> next = order.after(resident, false);
        return {std::int64_t(items.size()), 0, next ? idOf(*next) : 0};
    }
    static Digest run(SqliteBaseline& sql, const Input& resident)
    {
        // The pattern is a prefix match: every category that begins with 非固定类 counts as metered,
        // whatever follows it.
        Query items(sql, "SELECT count(*) FROM sfxm WHERE 小区号 = ?1 AND 收费类别 LIKE '非固定类%'");
        items.bind(1, resident.left(2));
        Digest d{items.step() ? items.integer(0) : 0, 0, 0};
        items.run();
        const QByteArray wanted = resident.toUtf8();
        bool found = false;
        // Unit sorts before building here, and the resident number comes last to settle ties. The
        // digest depends on this exact order, since it names the neighbour of one resident.
        Query order(sql, "SELECT 住户编号 FROM zhzl ORDER BY 单元, 栋号, 房号, 住户编号");
        // The flag is tested before it is set, so the row after the match is the one taken. With
        // rows A, B, C and B wanted, A leaves it false, B sets it, and C is hashed and ends the
        // loop.
        while (order.step()) {
            if (found) {
                d.ids = idOf(order.text(0));
                break;
            }
            found = order.text(0) == QByteArrayView(wanted);
        }
        order.run();
        return d;
    }
};
TV_BENCH_ACTION(OpenMeterReading);

// A reading of one meter, 15 above its base (15 at a first reading), on the day after the data's
// last bill: base flag moved, reading appended, bill appended, all on disk.
struct SaveReading {
    static constexpr bool kWrites = true;
    struct Input {
        Samples::Meter meter;
        QDate day;
    };
    static QDate dayOf(const Samples& s) { return QDate::fromString(s.nextDay, QStringLiteral("yyyyMMdd")); }
    // Once k passes the number of meters a meter is read again; each run looks up the base anew,
    // so the second reading lies 15 above the first one saved.
    static Input input(const Samples& s, std::size_t k) { return {s.meters[k % s.meters.size()], dayOf(s)}; }
    // The meters of the residents kept for the checks.
    static std::vector<Input> checks(const Samples& s)
    {
        std::vector<Input> out;
        // Walks the reserved residents in order and takes their meters as they come. The limit of
        // twice kReserved holds for the whole list, not for each resident, so one with many meters
        // uses up places of those after them.
        for (std::size_t i = 0; i < Samples::kReserved; ++i)
            for (const Samples::Meter& m : s.meters)
                if (m.resident == s.reserved(i).number && out.size() < 2 * Samples::kReserved)
                    out.push_back({m, dayOf(s)});
        return out;
    }
    // Works in hundredths: a base of 123.45 is 12345 units, plus 1500 gives 13845, or 138.45. No
    // base counts as 0 and gives 15.00. Both stores take their new value from here, so their
    // results can be compared.
    static Decimal readingAfter(std::optional<std::int64_t> baseUnits)
    {
        return Decimal(baseUnits.value_or(0) + 1500, 2);
    }

    static Digest run(Database& db, const Input& in)
    {
        const QString& resident = in.meter.resident;
        const Table& zhzl = db.table(QStringLiteral("zhzl"));
        // The input must name a resident present in zhzl and a meter with an item in that
        // resident's community, as both results are used directly below.
        const RecordView who = zhzl.at(*zhzl.index({u"住户编号"}).first({resident}));
        const std::optional<MeterItem> item = meterItem(db, resident.left(2), in.meter.meter);
        const std::optional<BaseReading> base = baseReadingOf(db, resident, in.meter.meter);
        // The entry is filled with text, as a form holds it. The resident number is cut by
        // position: 010302101 gives community 01, code 0302101, building 03, unit 02 and room 101.
        const ReadingEntry entry{resident.left(2),
                                 resident.mid(2),
                                 who.text(zhzl.field(u"姓名")),
                                 resident.mid(2, 2),
                                 resident.mid(4, 2),
                                 resident.mid(6),
                                 in.meter.meter,
                                 false,
                                 item->share.toString(),
                                 item->price.toString(),
                                 readingAfter(base ? std::optional(base->value.unitsAt(2)) : std::nullopt).toString(),
                                 QStringLiteral("本月读数"),
                                 readingNumber(db, resident, in.day, item->item, base)};
        const auto prepared = prepareReading(db, entry, in.day, item->capacity);
        // A refusal throws instead of returning a digest, so a run that saved nothing cannot count
        // as a timed save.
        if (const auto* refusal = std::get_if<ReadingRefusal>(&prepared))
            throw std::runtime_error("the reading was refused: " + refusal->message.toStdString());
        saveReading(db, std::get<PreparedReading>(prepared));
        return {1, 0, 0};
    }
    static Digest run(SqliteBaseline& sql, const Input& in)
    {
        const QString& resident = in.meter.resident;
        // The flag change, the reading and the bill share one transaction, so they reach the disk
        // together or not at all, with one commit to pay for.
        Query(sql, "BEGIN").run();
        Query who(sql, "SELECT 姓名 FROM zhzl WHERE 住户编号 = ?1");
        who.bind(1, resident);
        who.step();
        // Copied because text() gives a view into the statement's row, and the name is needed for
        // the bill long after this statement has moved on.
        const QByteArray name = who.text(0).toByteArray();
        who.run();
        Query item(sql,
                   "SELECT 项目编号, 收费名称, 金额单价, 分摊系数, 容量 FROM sfxm WHERE 小区号 = ?1 AND 仪表名称 = ?2 "
                   "AND 收费类别 LIKE '非固定类%' ORDER BY rowid LIMIT 1");
        item.bind(1, resident.left(2)).bind(2, in.meter.meter);
        item.step();
        const QString itemNo = QString::fromUtf8(item.text(0));
        const QByteArray charge = item.text(1).toByteArray();
        const Money price = Money::fromFen(item.integer(2));
        const Decimal share(item.integer(3), 2), capacity(item.integer(4), 2);
        item.run();
        Query base(sql, "SELECT rowid, 抄表数据, 抄表编号 FROM \"new\" WHERE 住户编号 = ?1 AND 项目 = ?2 AND 底数 = 1 "
                        "ORDER BY rowid LIMIT 1");
        base.bind(1, resident).bind(2, in.meter.meter);
        std::optional<std::int64_t> baseRow, baseUnits;
        // A first reading starts at 100. Otherwise the counter continues from the base's number: 9
        // characters of resident, 8 of date and 4 of item put its three digits at offset 21.
        int counter = 100;
        if (base.step()) {
            baseRow = base.integer(0);
            baseUnits = base.integer(1);
            counter = QString::fromUtf8(base.text(2)).mid(21, 3).toInt() + 1;
        }
        base.run();
        const QString stamp = in.day.toString(QStringLiteral("yyyyMMdd"));
        QString number;
        // Tries each counter from 100 to 999 at most once, starting at the wanted one and wrapping
        // round: after 999 the counter is 1000, and 100 + 900 % 900 is 100 again. A number must be
        // free among both the bills and the resident's readings, because the two rows below share
        // it.
        for (int step = 0; step < 900 && number.isEmpty(); ++step) {
            const QString candidate = keys::billNumber(resident, stamp, itemNo, 100 + (counter - 100 + step) % 900);
            Query bill(sql, "SELECT 1 FROM sfd WHERE 单据号 = ?1");
            bill.bind(1, candidate);
            Query reading(sql, "SELECT 1 FROM \"new\" WHERE 住户编号 = ?1 AND 抄表编号 = ?2");
            reading.bind(1, resident).bind(2, candidate);
            const bool taken = bill.step() || reading.step();
            bill.run();
            reading.run();
            if (!taken)
                number = candidate;
        }
        const Decimal value = readingAfter(baseUnits);
        // The old base must lose its flag: lookups take the lowest flagged rowid, so they would go
        // on finding the old reading instead of the one appended next.
        if (baseRow)
            Query(sql, "UPDATE \"new\" SET 底数 = 0 WHERE rowid = ?1").bind(1, *baseRow).run();
        Query(sql, "INSERT INTO \"new\"(住户编号, 项目, 抄表日期, 抄表数据, 底数, 抄表编号, 处理情况) "
                   "VALUES(?1, ?2, ?3, ?4, 1, ?5, '未处理')")
            .bind(1, resident)
            .bind(2, in.meter.meter)
            .bind(3, stamp)
            .bind(4, value.unitsAt(2))
            .bind(5, number)
            .run();
        // A first reading has nothing to subtract from, so it sets the base and produces no bill.
        if (baseRow) {
            const Decimal usage = usageOf(value, Decimal(*baseUnits, 2), capacity);
            Query(sql, "INSERT INTO sfd(单据号, 住户编号, 姓名, 交费名称, 交费日期, 单价, 数量, 分摊系数, 应交金额, "
                       "处理情况, 摘要, 是否交费) "
                       "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 0, '本月读数', 1)")
                .bind(1, number)
                .bind(2, resident)
                .bind(3, QByteArrayView(name))
                .bind(4, QByteArrayView(charge))
                .bind(5, stamp)
                .bind(6, price.fen())
                .bind(7, usage.unitsAt(2))
                .bind(8, share.unitsAt(2))
                .bind(9, amountOf(usage, share, price).fen())
                .run();
        }
        Query(sql, "COMMIT").run();
        return {1, 0, 0};
    }

    // The meter's base reading afterwards and the bill bearing its number.
    static Digest observe(Database& db, const Input& in)
    {
        const std::optional<BaseReading> base = baseReadingOf(db, in.meter.resident, in.meter.meter);
        if (!base)
            return {};
        Digest d{1, base->value.unitsAt(2), idOf(base->number)};
        const Table& sfd = db.table(QStringLiteral("sfd"));
        // The bill is found by the reading's own number, and its amount in fen is added to the
        // reading in hundredths: 138.45 with a bill of 30.00 gives 13845 + 3000 = 16845. Without a
        // bill the reading stands alone.
        if (const auto bill = sfd.index({u"单据号"}).first({base->number}))
            d.fen += sfd.at(*bill).money(sfd.field(u"应交金额")).fen();
        return d;
    }
    static Digest observe(SqliteBaseline& sql, const Input& in)
    {
        // The subquery yields NULL when no bill bears the number; SQLite converts that to integer
        // 0, so the sum equals the reading alone, as on the other side.
        Query q(sql, "SELECT 抄表数据, 抄表编号, (SELECT 应交金额 FROM sfd WHERE 单据号 = n.抄表编号) FROM \"new\" n "
                     "WHERE 住户编号 = ?1 AND 项目 = ?2 AND 底数 = 1 ORDER BY rowid LIMIT 1");
        q.bind(1, in.meter.resident).bind(2, in.meter.meter);
        if (!q.step())
            return {};
        Digest d{1, q.integer(0) + q.integer(2), idOf(q.text(1))};
        q.run();
        return d;
    }
};
TV_BENCH_ACTION(SaveReading);

} // namespace

} // namespace tv::bench
