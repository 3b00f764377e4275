#include "chargestatus.h"

#include "store/unitofwork.h"
#include "store/textcodec.h"

#include <string_view>
#include <unordered_set>

namespace tv {

namespace {

// Stored bytes of a value; the values compared here (digits, the two-character states) always
// have them.
QByteArray bytesOf(const QString& text)
{
    return gbk::encode(text).value_or(QByteArray());
}

} // namespace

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
    const QByteArray yearItem = bytesOf(year_) + item;

    // The key each resident's row must have, and which of them gdl holds.
    std::vector<std::string> wanted;
    zhzl.scan([&](const RecordView& r) {
        if (r.is(residentCommunity, community)) {
            const QByteArrayView number = r.key(residentNumber);
            wanted.emplace_back(std::string(number.data(), std::size_t(number.size())) + yearItem.toStdString());
        }
    });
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
        if (dbf::trimmed(key.first(std::min<qsizetype>(2, key.size()))) == community
            && dbf::trimmed(key.sliced(std::min<qsizetype>(9, key.size()))) == yearItem) {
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
    const Survey s = survey();
    if (s.residents == 0)
        return State::NoResidents;
    if (s.rows == 0 || s.stopped == s.rows)
        return State::Stopped;
    // Equal counts are not enough: one resident without a row and one row left by a resident
    // who is gone would look charged while that resident is never billed.
    if (s.residents != s.rows || !s.missing.empty())
        return State::Irregular;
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
    for (std::uint32_t recno : s.yearRows)
        if (!gdl.at(recno).is(rows_.statusField(), stopped))
            u.set(gdl, recno, rows_.statusField(), MonthRows::kStopped);
    u.commit();
}

QString ChargeStatus::text(State s)
{
    switch (s) {
    case State::NoResidents: return QStringLiteral("该小区无住户!");
    case State::Stopped: return QStringLiteral("已停止收费");
    case State::Irregular: return QStringLiteral("收费状态异常");
    case State::Charged: return QStringLiteral("正常收费");
    }
    return {};
}

QColor ChargeStatus::colour(State s)
{
    switch (s) {
    case State::NoResidents: return {192, 192, 192};
    case State::Stopped: return {255, 119, 119};
    case State::Irregular: return {242, 231, 4};
    case State::Charged: return {0, 0, 255};
    }
    return {};
}

void WorkingBar::tick()
{
    if (width_ >= kFullWidth)
        return;
    width_ += 5;
    textShown_ = !(width_ > 10 && width_ % 10 == 5);
}

} // namespace tv
