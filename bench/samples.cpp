/*
 * Draws the inputs of the benchmark's actions from the generated tables and keeps them for the
 * whole process. The charge items are read before the residents, because the resident pass looks
 * up each community's meters and fixed items in the maps built there. The open bills come last:
 * they leave out the reserved residents, who are known only once the residents are shuffled.
 */
#include "samples.h"

#include "engines.h"
#include "store/dates.h"

#include <QDate>
#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <stdexcept>

namespace tv::bench {

namespace {

// A fixed shuffle, the same in every run.
template <class T> void shuffle(std::vector<T>& v, std::uint64_t seed)
{
    // The standard fixes this generator's sequence, and the plain modulo keeps the picks
    // independent of the library, which std::shuffle would not.
    std::mt19937_64 rng(seed);
    for (std::size_t i = v.size(); i > 1; --i)
        std::swap(v[i - 1], v[std::size_t(rng() % i)]);
}

Samples take(Database& db)
{
    Samples s;
    const Table& sfxm = db.table(QStringLiteral("sfxm"));
    const int itemNo = sfxm.field(u"项目编号"), itemCommunity = sfxm.field(u"小区号"), kind = sfxm.field(u"收费类别"),
              meterName = sfxm.field(u"仪表名称"), chargeName = sfxm.field(u"收费名称"),
              price = sfxm.field(u"金额单价");
    std::map<QString, std::vector<QString>> metersOf, fixedOf;
    std::map<QString, Samples::Charge> chargeOf;
    sfxm.scan([&](const RecordView& r) {
        const QString community = r.text(itemCommunity);
        if (r.text(kind) == u"非固定类")
            metersOf[community].push_back(r.text(meterName));
        if (r.text(kind) == u"固定类") {
            fixedOf[community].push_back(r.text(itemNo));
            // try_emplace keeps the first fixed item of a community; later ones go only to
            // fixedOf.
            chargeOf.try_emplace(community, Samples::Charge{r.text(itemNo), r.text(chargeName), r.money(price)});
        }
    });

    const Table& xq = db.table(QStringLiteral("xq"));
    xq.scan([&](const RecordView& r) { s.communities.push_back(r.text(xq.field(u"小区号"))); });

    const Table& zhzl = db.table(QStringLiteral("zhzl"));
    const int number = zhzl.field(u"住户编号"), name = zhzl.field(u"姓名"), community = zhzl.field(u"小区号");
    zhzl.scan([&](const RecordView& r) {
        const QString c = r.text(community);
        // A community without a fixed item gets an empty Charge here, as operator[] inserts one.
        s.residents.push_back({r.text(number), r.text(name), chargeOf[c]});
        for (const QString& m : metersOf[c])
            s.meters.push_back({r.text(number), m});
        for (const QString& i : fixedOf[c])
            s.monthRows.push_back({r.text(number), i});
    });
    // With kReserved at 16 at least 33 residents are needed, so unreserved() is 17 or more and
    // cannot wrap below zero.
    if (s.residents.size() <= 2 * Samples::kReserved)
        throw std::runtime_error("too few residents in the benchmark data");
    shuffle(s.residents, 1);
    shuffle(s.meters, 2);
    shuffle(s.monthRows, 3);

    const Table& sfd = db.table(QStringLiteral("sfd"));
    const int billNo = sfd.field(u"单据号"), date = sfd.field(u"交费日期");
    QDate last;
    sfd.scan([&](const RecordView& r) { last = std::max(last, r.date(date)); });
    s.nextDay = dateStamp(last.addDays(1));
    // Numbers of bills made: every 97th bill's day and item (counters in use to step past),
    // and as many of today's, when no bill of the resident and item exists yet.
    std::vector<std::uint32_t> all(sfd.rowCount());
    for (std::uint32_t i = 0; i < all.size(); ++i)
        all[i] = i;
    shuffle(all, 4);
    // Two entries are added per step, so the cap of 20000 is reached after 10000 bills; a smaller
    // table ends the loop first.
    for (std::size_t i = 0; i < all.size() && s.prefixes.size() < 20000; i += 97) {
        const QString n = sfd.at(all[i]).text(billNo);
        // A bill number is cut as 9 characters of resident, 8 of day and 4 of item; anything after
        // the 21st is dropped.
        s.prefixes.push_back({n.left(9), n.mid(9, 8), n.mid(17, 4)});
        s.prefixes.push_back({n.left(9), s.nextDay, n.mid(17, 4)});
    }

    // Held as bytes to compare with the raw key of a bill, without decoding text on every row.
    std::set<QByteArray> kept;
    for (std::size_t i = 0; i < Samples::kReserved; ++i)
        kept.insert(s.reserved(i).number.toLatin1());
    const int settled = sfd.field(u"处理情况"), resident = sfd.field(u"住户编号");
    sfd.scan([&](const RecordView& r) {
        if (!r.logical(settled) && !kept.count(r.key(resident).toByteArray()))
            s.openBills.push_back(r.recno());
    });
    shuffle(s.openBills, 5);
    return s;
}

} // namespace

const Samples& samples()
{
    static const Samples s = take(readingEngines().db);
    return s;
}

} // namespace tv::bench
