#pragma once
#include "store/money.h"
#include "store/table.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tv {

class Database;

// One open bill (处理情况 false) of sfd as the payment status query needs it.
struct OpenBill {
    std::uint32_t recno = 0;
    std::array<char, 4> item{}; // characters 18 to 21 of 单据号
    Money due;                  // 应交金额
    bool operator==(const OpenBill&) const = default;
};

// The item condition on bills: the four-digit item number, or none for every item.
using ItemFilter = std::optional<QString>;

// The item condition made ready for many bills: a bill meets it when characters 18 to 21 of
// its 单据号 equal the item number exactly.
class ItemCondition {
public:
    explicit ItemCondition(const ItemFilter& item);
    bool operator()(const OpenBill& bill) const;
    // Every bill meets it.
    bool any() const { return any_; }

private:
    bool any_ = true;
    std::optional<std::array<char, 4>> item_;
};

// The open bills of sfd grouped by resident (trimmed 住户编号), each group in table order with
// its sum: kept current by every write to sfd (a bill raised, paid, a payment voided).
class OpenBillGroups : public KeptView {
public:
    struct Group {
        std::vector<OpenBill> bills;
        Money total;
        bool operator==(const Group&) const = default;
    };
    // The resident's group; null when it has no open bill.
    const Group* of(QByteArrayView resident) const;

    void build(const Table& t) override;
    void take(const RecordView& r) override;
    void put(const RecordView& r) override;
    bool operator==(const OpenBillGroups& o) const { return groups_ == o.groups_; }

private:
    static QByteArray keyOf(QByteArrayView resident)
    {
        return QByteArray::fromRawData(resident.data(), resident.size());
    }

    int number_ = -1, resident_ = -1, due_ = -1, paid_ = -1;
    QHash<QByteArray, Group> groups_;
};

// The open bills by resident as the payment status query asks for them, read from what sfd
// keeps: each question costs a lookup per resident, never a pass over sfd.
class OpenArrears {
public:
    explicit OpenArrears(Database& db);

    // The resident's open bills in table order; `resident` is the trimmed stored number.
    std::span<const OpenBill> of(QByteArrayView resident) const;
    // The resident's open bills meeting the item condition: how many and their sum.
    struct Due {
        int bills = 0;
        Money total;
    };
    Due due(QByteArrayView resident, const ItemCondition& item) const;

private:
    const OpenBillGroups* groups_;
};

} // namespace tv
