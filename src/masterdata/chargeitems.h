#pragma once
#include "communities.h"
#include "ui/numberedrows.h"
#include "ui/outcome.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace tv {

class Database;
class Table;

// One charge item as the panel of the charge item screen holds it; numbers as typed.
struct ChargeItem {
    QString number, community, kind, meter, name, period, price, range, share, formula, remark, capacity;
};

// What the kind of an item decides in the panel: metered and other items ("非固定类", "其它类")
// use the meter boxes (meter name, capacity, apportionment) and formula E; every other kind,
// "固定类" and an empty kind included, leaves them unused and is offered the formulas A to D.
struct KindRule {
    bool meterBoxes = false;
    QStringList formulas;

    static KindRule of(const QString& kind);
};

// The rules of the charge items table sfxm: listing, search, numbering, the checks of a
// finished panel, change, add and delete. Items are found by their trimmed 项目编号, exactly.
class ChargeItems : public NumberedRows<ChargeItems, ChargeItem> {
public:
    // Where a refusal puts the focus.
    enum Box { CommunityBox, KindBox, NameBox, PeriodBox, PriceBox, RangeBox, MeterBox };
    struct Conditions {
        QString number, kind, meter, name;
    };

    explicit ChargeItems(Database& db);

    Table& table() const { return t_; }
    // Every item, or those of one community, by 小区号 and then 收费类别.
    std::vector<std::uint32_t> all() const;
    std::vector<std::uint32_t> ofCommunity(const QString& community) const;
    // The items matching every filled condition (and, when `community` is not null, of that
    // community), in the list's order.
    std::vector<std::uint32_t> search(const Conditions& c, const QString* community) const;
    // The item as the panel shows it: the community box empty when xq has no such community.
    ChargeItem read(std::uint32_t recno) const;
    std::optional<std::uint32_t> find(const QString& number) const;

    // The greatest 项目编号 plus one, four digits; nothing once "9999" is taken.
    std::optional<QString> nextNumber() const;

private:
    friend NumberedRows;
    // The panel's checks in order, then the meter name must be free in the community.
    std::optional<Outcome> refusal(const ChargeItem& c) const;
    Row row(const ChargeItem& c) const;

    Database& db_;
    Table& t_;
    Communities communities_;
    int number_, community_, kind_, meter_, name_, period_, price_, range_, share_, formula_, remark_, capacity_;
};

} // namespace tv
