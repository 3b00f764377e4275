#pragma once
#include "ui/outcome.h"
#include "ui/rowselection.h"

#include "store/table.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace tv {

class Database;

// The live rows of zhzl ordered by the stored bytes of 住户编号, rows of one number in table
// order: what the list of every resident shows, kept current by every write to zhzl.
class ResidentNumbers : public KeptView {
public:
    const std::vector<std::uint32_t>& order() const { return order_; }
    void build(const Table& t) override;
    void take(const RecordView& r) override;
    void put(const RecordView& r) override;
    bool operator==(const ResidentNumbers& o) const { return order_ == o.order_; }

private:
    std::vector<std::uint32_t>::iterator position(const RecordView& r);

    const Table* t_ = nullptr;
    int number_ = -1;
    std::vector<std::uint32_t> order_;
};

// One resident as a panel holds it (area as typed).
struct Resident {
    QString number, name, area, phone, mobile, community, building, unit, room, employer;
};

// The rules of the residents table zhzl that the resident screens share: listing, search,
// lookups, the checks of a finished panel, change with renumbering, add and delete.
// A resident number is community (2) + building (2) + unit (2) + room (3): nine characters;
// nothing shorter is ever written.
class Residents {
public:
    // Where a refusal puts the focus.
    enum Box { NumberBox, NameBox, CommunityBox, BuildingBox, UnitBox, RoomBox };
    struct Conditions {
        QString number, name, phone, employer;
    };

    explicit Residents(Database& db);

    Table& table() const { return t_; }
    // Every resident, or those of one community, by 住户编号.
    std::vector<std::uint32_t> all() const;
    std::vector<std::uint32_t> ofCommunity(const QString& community) const;
    // The residents matching every filled condition (and, when `community` is not null, whose
    // 小区号 matches it), by 住户编号. The telephone matches on its digits alone.
    std::vector<std::uint32_t> search(const Conditions& c, const QString* community) const;
    Resident read(std::uint32_t recno) const;
    // The row whose trimmed 住户编号 equals the trimmed `number`.
    std::optional<std::uint32_t> find(const QString& number) const;

    // Community, building and unit padded to two characters, then the room.
    static QString composedNumber(const Resident& r);

    // The panel's checks in order, then the new address must be free (the row being changed
    // left out); overwrites the row of `oldNumber`. The number is the one the parts compose.
    Outcome change(const QString& oldNumber, const Resident& r);
    Outcome add(const Resident& r);
    Outcome remove(const QString& number);

private:
    std::optional<Outcome> refusal(const Resident& r) const;
    Row row(const Resident& r) const;

    Database& db_;
    Table& t_;
    int number_, name_, area_, phone_, mobile_, community_, building_, unit_, room_, employer_;
};

} // namespace tv
