/*
 * Works out whether the residents of a community are charged for one item, and starts or stops
 * that charge. check answers from counts and indexes the tables keep, while survey passes over all
 * of zhzl and gdl and gives repair and stop the rows to write. Both rest on the month row key:
 * resident number, year and item joined, with the community in the first two bytes. Values are
 * compared in their stored bytes, so the texts looked for are encoded once before a pass.
 */
#include "chargestatus.h"

#include "ui/rangeindex.h"

#include "store/textcodec.h"
#include "store/unitofwork.h"

#include <string_view>
#include <unordered_set>

namespace tv {

namespace {

// Stored bytes of a value; the values compared here (digits, the two-character states) always
// have them.
QByteArray bytesOf(const QString& text) { return gbk::encode(text).value_or(QByteArray()); }

} // namespace

// ---- MonthRowCounts ------------------------------------------------------------------------

std::string MonthRowCounts::keyOf(QByteArrayView community, QByteArrayView item)
{
    // The NUL keeps pairs apart that would otherwise join to the same key, such as 1 with 23 and
    // 12 with 3.
    std::string k(community.data(), std::size_t(community.size()));
    k.push_back('\0');
    k.append(item.data(), std::size_t(item.size()));
    return k;
}

MonthRowCounts::Counts MonthRowCounts::of(QByteArrayView community, QByteArrayView item) const
{
    const auto it = counts_.find(keyOf(community, item));
    return it == counts_.end() ? Counts() : it->second;
}

void MonthRowCounts::count(const RecordView& r, int by)
{
    const auto it = counts_.try_emplace(keyOf(dbf::trimmed(r.raw(resident_).first(2)), r.key(item_))).first;
    Counts& c = it->second;
    // by is 1 or -1. As an unsigned number -1 is 4294967295, and the addition wraps: 3 rows become
    // 2.
    c.rows += std::uint32_t(by);
    c.stopped += std::uint32_t(r.is(status_, stoppedBytes_) ? by : 0);
    // Empty entries go, so that the map equals one built afresh from the same rows, which
    // operator== compares.
    if (c.rows == 0)
        counts_.erase(it);
}

void MonthRowCounts::build(const Table& t)
{
    resident_ = t.field(u"住户编号");
    item_ = t.field(u"项目编号");
    status_ = t.field(u"状态");
    stoppedBytes_ = bytesOf(MonthRows::kStopped);
    counts_.clear();
    t.scan([&](const RecordView& r) { count(r, 1); });
}

// The row must be passed as it was when counted; with another status or item the wrong count would
// go down.
void MonthRowCounts::take(const RecordView& r) { count(r, -1); }
void MonthRowCounts::put(const RecordView& r) { count(r, 1); }

// ---- ChargeStatus --------------------------------------------------------------------------

ChargeStatus::ChargeStatus(Database& db, const QString& year, const QString& community, const QString& item)
    : db_(db), rows_(db), year_(year), community_(community.trimmed()), item_(item.trimmed())
{
}

ChargeStatus::Survey ChargeStatus::survey() const
{
    Survey s;
    const Table& zhzl = db_.table(QStringLiteral("zhzl"));
    const int residentNumber = zhzl.field(u"住户编号"), residentCommunity = zhzl.field(u"小区号");
    const QByteArray community = bytesOf(community_), item = bytesOf(item_);
    // With year 2024 and item 0007, resident 030010203 must have the row key 03001020320240007;
    // yearItem is the part after the nine bytes of the resident number.
    const QByteArray yearItem = bytesOf(year_) + item;

    // The key each resident's row must have, and which of them gdl holds.
    std::vector<std::string> wanted;
    zhzl.scan([&](const RecordView& r) {
        if (r.is(residentCommunity, community)) {
            const QByteArrayView number = r.key(residentNumber);
            wanted.emplace_back(std::string(number.data(), std::size_t(number.size())) + yearItem.toStdString());
        }
    });
    // wanted must not grow from here on: the set below holds views into its strings, and a
    // reallocation would leave them dangling.
    s.residents = std::uint32_t(wanted.size());
    // Keys not yet found in gdl; what is left after the pass is missing.
    std::unordered_set<std::string_view> unseen(wanted.begin(), wanted.end());

    const Table& gdl = rows_.table();
    const int number = rows_.numberField(), resident = rows_.residentField(), itemField = rows_.itemField();
    const int status = rows_.statusField();
    const QByteArray stoppedBytes = bytesOf(MonthRows::kStopped);
    gdl.scan([&](const RecordView& r) {
        const QByteArrayView key = r.key(number);
        const std::string_view k(key.data(), std::size_t(key.size()));
        unseen.erase(k);
        const bool stopped = r.is(status, stoppedBytes);
        if (r.is(itemField, item) && dbf::trimmed(r.raw(resident).first(2)) == community) {
            ++s.rows;
            s.stopped += stopped;
        }
        // first and sliced must stay within the key, so min covers keys shorter than 2 or 9 bytes;
        // the rest of such a short key is empty and does not equal yearItem.
        if (dbf::trimmed(key.first(std::min<qsizetype>(2, key.size()))) == community &&
            dbf::trimmed(key.sliced(std::min<qsizetype>(9, key.size()))) == yearItem) {
            s.yearRows.push_back(r.recno());
            if (stopped)
                s.yearStopped.push_back(r.recno());
        }
    });
    // In table order, a resident listed twice in zhzl getting one row.
    for (const std::string& k : wanted)
        if (unseen.erase(k))
            s.missing.push_back(gbk::decode(QByteArrayView(k).first(qsizetype(k.size()) - yearItem.size())));
    return s;
}

ChargeStatus::State ChargeStatus::check() const
{
    const RangeIndex range(db_);
    const std::vector<std::uint32_t> residents = range.inRange({community_}, RangeIndex::Order::Stored);
    if (residents.empty())
        return State::NoResidents;
    const QByteArray community = bytesOf(community_), item = bytesOf(item_);
    const Table& gdl = rows_.table();
    // These counts cover rows of all years; the key lookup below is what asks for year_. With 10
    // residents, 10 rows all stopped give Stopped, 9 rows with 2 stopped Irregular, and 10 rows
    // with 3 stopped Charged if each resident's key is found.
    const MonthRowCounts::Counts counts = gdl.kept<MonthRowCounts>().of(community, item);
    if (counts.rows == 0 || counts.stopped == counts.rows)
        return State::Stopped;
    // Equal counts are not enough: one resident without a row and one row left by a resident
    // who is gone would look charged while that resident is never billed.
    if (residents.size() != counts.rows)
        return State::Irregular;
    const Table& zhzl = range.residents();
    const int number = zhzl.field(u"住户编号");
    const Index& byKey = gdl.index(std::vector<int>{rows_.numberField()});
    const QByteArray yearItem = bytesOf(year_) + item;
    QByteArray key;
    for (std::uint32_t recno : residents) {
        const QByteArrayView n = zhzl.at(recno).key(number);
        key.clear();
        key.append(n.data(), n.size()).append(yearItem);
        bool found = false;
        byKey.forEach(key, [&](std::uint32_t) { found = true; });
        if (!found)
            return State::Irregular;
    }
    return State::Charged;
}

void ChargeStatus::repair()
{
    const Survey s = survey();
    Table& gdl = rows_.table();
    UnitOfWork u(db_);
    for (std::uint32_t recno : s.yearStopped)
        u.set(gdl, recno, rows_.statusField(), MonthRows::kCharged);
    for (const QString& resident : s.missing)
        u.append(gdl, rows_.newRow(resident, year_, item_));
    u.commit();
}

void ChargeStatus::stop()
{
    const Survey s = survey();
    Table& gdl = rows_.table();
    const QByteArray stopped = bytesOf(MonthRows::kStopped);
    UnitOfWork u(db_);
    // Rows already stopped are not written again, and residents without a row get none.
    for (std::uint32_t recno : s.yearRows)
        if (!gdl.at(recno).is(rows_.statusField(), stopped))
            u.set(gdl, recno, rows_.statusField(), MonthRows::kStopped);
    u.commit();
}

QString ChargeStatus::text(State s)
{
    // Without a default a compiler can warn about a State that has no case; the return below
    // serves values outside the enum.
    switch (s) {
    case State::NoResidents:
        return QStringLiteral("该小区无住户!");
    case State::Stopped:
        return QStringLiteral("已停止收费");
    case State::Irregular:
        return QStringLiteral("收费状态异常");
    case State::Charged:
        return QStringLiteral("正常收费");
    }
    return {};
}

QColor ChargeStatus::colour(State s)
{
    switch (s) {
    case State::NoResidents:
        return {192, 192, 192};
    case State::Stopped:
        return {255, 119, 119};
    case State::Irregular:
        return {242, 231, 4};
    case State::Charged:
        return {0, 0, 255};
    }
    return {};
}

void WorkingBar::tick()
{
    // From 0 the bar takes 46 steps, about 9.2 seconds, to reach 230 exactly.
    if (width_ >= kFullWidth)
        return;
    width_ += 5;
    // Shown at 5 and 10, hidden at 15, shown at 20, hidden at 25, and so on; 230 leaves no
    // remainder, so the text ends up shown.
    textShown_ = !(width_ > 10 && width_ % 10 == 5);
}

} // namespace tv
