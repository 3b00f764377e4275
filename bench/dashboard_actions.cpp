// The dashboard's actions, through the logic the screen calls and the same sums in SQL: opening
// (the bills and the payment records read, the figures of every community), and a change of
// community while it is open.
#include "action.h"
#include "benchdata.h"

#include "query/dashboard.h"

#include <QDate>
#include <memory>

namespace tv::bench {

namespace {

int workingYear() { return benchData().year.toInt(); }
// The day comes from the samples and not from the clock, so both stores age the bills against the
// same date.
QDate today() { return QDate::fromString(samples().nextDay, QStringLiteral("yyyyMMdd")); }

// Every figure of the dashboard in one digest: the amounts weighted by what they are, so that
// two of them swapped do not agree.
Digest digestOf(const dashboard::Figures& f)
{
    Digest d;
    // With 500 billed and 300 collected this gives 500 + 3 x 300 = 1,400; swapped, it would give
    // 300 + 3 x 500 = 1,800.
    d.fen = f.collectionTotal.billed.fen() + 3 * f.collectionTotal.collected.fen() + 11 * f.takingsTotal.paid.fen();
    // A plain sum, so the order of the items does not matter.
    for (const dashboard::Arrears& a : f.items)
        d.fen += 5 * a.owed.fen() + a.bills;
    // The weight grows with the age group, from 7 for the first: 100 fen counted one group too
    // late raises the sum by 100.
    for (std::size_t b = 0; b < f.ages.size(); ++b)
        d.fen += std::int64_t(7 + b) * f.ages[b].owed.fen() + f.ages[b].bills;
    // Only the resident and the amount owed enter the digest; the SQL side therefore leaves a
    // debtor's other fields blank.
    for (const dashboard::Debtor& debtor : f.debtors) {
        d.fen += 13 * debtor.owed.fen();
        d.ids += idOf(QStringView(debtor.resident));
    }
    // Weighted by the day's place in the year, so the same takings on another day do not agree. A
    // day with more voided than paid is negative and wraps in the unsigned arithmetic, in the same
    // way on both sides.
    for (std::size_t i = 0; i < f.days.size(); ++i)
        d.ids +=
            std::uint64_t(i + 1) * std::uint64_t(f.days[i].paid.fen() + 1000 * f.days[i].receipts + f.days[i].voids);
    // compare() needs a count above zero from at least one check input, or it reports that nothing
    // was found.
    d.count = f.collectionTotal.bills + f.collectionTotal.paid + f.takingsTotal.receipts + f.takingsTotal.voids;
    return d;
}

// The same figures in SQL, of one community ('' for all).
Digest figuresInSql(SqliteBaseline& sql, const QString& community)
{
    // Fills just those fields of Figures that digestOf reads, with one query per group of figures,
    // so both stores go through the same digest.
    const QString year = QString::number(workingYear());
    const QDate t = today();
    dashboard::Figures f;
    // One entry for each day, 365 or 366, because the payment queries below index into it
    // directly.
    f.days.resize(std::size_t(QDate(workingYear(), 1, 1).daysInYear()));
    {
        // sum() over no rows is NULL, which coalesce turns into 0. 处理情况 is 0 for an open bill, and
        // its sum serves as the number of paid ones.
        Query q(sql, "SELECT coalesce(sum(应交金额), 0), coalesce(sum(CASE WHEN 处理情况 THEN 应交金额 ELSE 0 END), "
                     "0), count(*), "
                     "coalesce(sum(处理情况), 0) FROM sfd WHERE substr(交费日期, 1, 4) = ?1 AND (?2 = '' OR "
                     "substr(住户编号, 1, 2) = ?2)");
        q.bind(1, year).bind(2, community);
        if (q.step()) {
            f.collectionTotal.billed = Money::fromFen(q.integer(0));
            f.collectionTotal.collected = Money::fromFen(q.integer(1));
            f.collectionTotal.bills = int(q.integer(2));
            f.collectionTotal.paid = int(q.integer(3));
        }
        q.run();
    }
    {
        // The four characters from position 18 of the bill number are what the open bills are
        // grouped by; the label fields stay empty.
        Query q(
            sql,
            "SELECT sum(应交金额), count(*) FROM sfd WHERE 处理情况 = 0 AND (?1 = '' OR substr(住户编号, 1, 2) = ?1) "
            "GROUP BY substr(单据号, 18, 4) ORDER BY substr(单据号, 18, 4)");
        q.bind(1, community);
        while (q.step())
            f.items.push_back({{}, {}, Money::fromFen(q.integer(0)), int(q.integer(1))});
    }
    {
        // Whole months: the same day of the month (or today's month's last day) closes one.
        Query q(
            sql,
            "SELECT CASE WHEN m <= 0 THEN 0 WHEN m <= 2 THEN 1 WHEN m <= 5 THEN 2 WHEN m <= 11 THEN 3 ELSE 4 END AS b, "
            "sum(due), count(*) FROM (SELECT 应交金额 AS due, "
            "(?2 - CAST(substr(交费日期, 1, 4) AS INTEGER)) * 12 + (?3 - CAST(substr(交费日期, 5, 2) AS INTEGER)) "
            "- (?4 < min(CAST(substr(交费日期, 7, 2) AS INTEGER), ?5)) AS m "
            "FROM sfd WHERE 处理情况 = 0 AND (?1 = '' OR substr(住户编号, 1, 2) = ?1)) GROUP BY b");
        q.bind(1, community)
            .bind(2, std::int64_t(t.year()))
            .bind(3, std::int64_t(t.month()))
            .bind(4, std::int64_t(t.day()));
        // Caps the bill's day at the length of the current month. For a bill of 20260131 seen on
        // 28 February, 1 - (28 < min(31, 28)) = 1 whole month, so group 1; without the cap it
        // would be 0 months and group 0.
        q.bind(5, std::int64_t(t.daysInMonth()));
        // A group without bills returns no row and keeps its zeros.
        while (q.step())
            f.ages[std::size_t(q.integer(0))] = {{}, {}, Money::fromFen(q.integer(1)), int(q.integer(2))};
    }
    {
        // Equal amounts are ordered by resident number, so that the cut at 20 always falls on the
        // same residents.
        Query q(sql, "SELECT 住户编号, sum(应交金额) AS owed FROM sfd WHERE 处理情况 = 0 AND (?1 = '' OR "
                     "substr(住户编号, 1, 2) = ?1) "
                     "GROUP BY 住户编号 ORDER BY owed DESC, 住户编号 LIMIT 20");
        q.bind(1, community);
        while (q.step())
            f.debtors.push_back({QString::fromUtf8(q.text(0)), {}, Money::fromFen(q.integer(1)), 0});
    }
    const QDate first(workingYear(), 1, 1);
    // Days since 1 January: "20260101" gives 0 and "20260301" gives 59. The index stays within
    // f.days because both queries using it select dates of the working year.
    const auto dayOf = [&](QByteArrayView stamp) {
        return std::size_t(first.daysTo(QDate::fromString(QString::fromLatin1(stamp), QStringLiteral("yyyyMMdd"))));
    };
    {
        // Every payment counts on the day it was made, including one voided later; the next query
        // takes that one off again.
        Query q(sql, "SELECT 交费日期, sum(实收金额), count(*) FROM jfjl WHERE substr(交费日期, 1, 4) = ?1 "
                     "AND (?2 = '' OR 小区号 = ?2) GROUP BY 交费日期");
        q.bind(1, year).bind(2, community);
        while (q.step()) {
            dashboard::Takings& d = f.days[dayOf(q.text(0))];
            d.paid += Money::fromFen(q.integer(1));
            d.receipts += int(q.integer(2));
            f.takingsTotal.paid += Money::fromFen(q.integer(1));
            f.takingsTotal.receipts += int(q.integer(2));
        }
    }
    {
        // A void is booked on its own day. 100 paid on 3 January and voided on the 5th gives +100
        // on the 3rd, -100 on the 5th, a total of 0, one receipt and one void. A payment of an
        // earlier year voided in this one only subtracts.
        Query q(
            sql,
            "SELECT 作废日期, sum(实收金额), count(*) FROM jfjl WHERE 状态 = '作废' AND substr(作废日期, 1, 4) = ?1 "
            "AND (?2 = '' OR 小区号 = ?2) GROUP BY 作废日期");
        q.bind(1, year).bind(2, community);
        while (q.step()) {
            dashboard::Takings& d = f.days[dayOf(q.text(0))];
            d.paid -= Money::fromFen(q.integer(1));
            d.voids += int(q.integer(2));
            f.takingsTotal.paid -= Money::fromFen(q.integer(1));
            f.takingsTotal.voids += int(q.integer(2));
        }
    }
    return digestOf(f);
}

std::optional<QString> chosen(const QString& community)
{
    // The SQL side takes an empty text for all communities, the dashboard an empty optional.
    return community.isEmpty() ? std::nullopt : std::optional<QString>(community);
}

std::vector<QString> communityChecks(const Samples& s)
{
    // All communities, the first and the last; front() and back() need at least one community in
    // the samples.
    return {QString(), s.communities.front(), s.communities.back()};
}

// Opening: one pass over the bills and one over the records, then every community's figures.
struct DashboardOpen {
    static constexpr bool kWrites = false;
    using Input = QString; // '': all communities
    // Each timed run opens the dashboard for all communities, whatever k is.
    static Input input(const Samples&, std::size_t) { return {}; }
    static std::vector<Input> checks(const Samples& s) { return communityChecks(s); }

    static Digest run(Database& db, const Input& community)
    {
        // Constructed anew in each run, so reading the bills and records is part of the time
        // measured.
        const dashboard::Dashboard board(db, workingYear(), today());
        return digestOf(board.figures(chosen(community)));
    }
    static Digest run(SqliteBaseline& sql, const Input& community) { return figuresInSql(sql, community); }
};
TV_BENCH_ACTION(DashboardOpen);

// Another community chosen while the dashboard is open.
struct DashboardCommunity {
    static constexpr bool kWrites = false;
    using Input = QString;
    // Goes round the communities, starting again after the last.
    static Input input(const Samples& s, std::size_t k) { return s.communities[k % s.communities.size()]; }
    static std::vector<Input> checks(const Samples& s) { return communityChecks(s); }

    static Digest run(Database& db, const Input& community)
    {
        // Kept between runs as an open screen would keep it. The checks run first on the same
        // database and build it, so the timed runs measure only the figures.
        static std::unique_ptr<dashboard::Dashboard> board;
        static Database* of = nullptr;
        // A board made from another database would answer with that one's figures, so it is made
        // again.
        if (!board || of != &db) {
            board = std::make_unique<dashboard::Dashboard>(db, workingYear(), today());
            of = &db;
        }
        return digestOf(board->figures(chosen(community)));
    }
    // SQL keeps nothing from one choice to the next: each run makes all six queries.
    static Digest run(SqliteBaseline& sql, const Input& community) { return figuresInSql(sql, community); }
};
TV_BENCH_ACTION(DashboardCommunity);

} // namespace

} // namespace tv::bench
