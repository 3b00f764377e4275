#pragma once
#include "store/money.h"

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
    std::array<char, 4> item{};   // characters 18 to 21 of 单据号
    Money due;                    // 应交金额
};

// The item condition on bills: the four-digit item number, or none for every item.
using ItemFilter = std::optional<QString>;

// The item condition made ready for many bills: a bill meets it when characters 18 to 21 of
// its 单据号 equal the item number exactly.
class ItemCondition {
public:
    explicit ItemCondition(const ItemFilter& item);
    bool operator()(const OpenBill& bill) const;

private:
    bool any_ = true;
    std::optional<std::array<char, 4>> item_;
};

// The open bills of sfd grouped by resident (trimmed 住户编号), read in one pass over sfd so
// that each later question costs a lookup per resident, not a scan.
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
    QHash<QByteArray, std::uint32_t> slotOf_;   // resident → slot
    std::vector<std::uint32_t> start_;         // per slot: its first bill in bills_; one more at the end
    std::vector<OpenBill> bills_;              // grouped by slot, each group in table order
};

} // namespace tv
