#pragma once
#include "ui/numberedrows.h"
#include "ui/outcome.h"
#include "ui/rowselection.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace tv {

class Database;
class Table;

// One community as the panel of the communities screen holds it; counts as typed.
struct Community {
    QString number, name, address;
    QString buildings, houses, households, vacant;
    QString remark;
};

// The rules of the communities table xq: listing, search, numbering, change, add and delete.
// Rows are found by their trimmed 小区号, exactly.
class Communities : public NumberedRows<Communities, Community> {
public:
    // Where a refusal puts the focus.
    enum Box { NumberBox, NameBox, AddressBox };
    struct Conditions {
        QString number, name, address;
    };

    explicit Communities(Database& db);

    Table& table() const { return t_; }
    // Every community, by 小区号.
    std::vector<std::uint32_t> all() const;
    std::vector<std::uint32_t> search(const Conditions& c) const;
    Community read(std::uint32_t recno) const;
    std::optional<std::uint32_t> find(const QString& number) const;

    // The greatest 小区号 plus one, two digits; nothing once "99" is taken.
    std::optional<QString> nextNumber() const;

private:
    friend NumberedRows;
    std::optional<Outcome> refusal(const Community& c) const;
    Row row(const Community& c) const;

    Database& db_;
    Table& t_;
    int number_, name_, address_, buildings_, houses_, households_, vacant_, remark_;
};

} // namespace tv
