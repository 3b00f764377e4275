#pragma once
#include "store/table.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace tv {

class Database;

// The rows of the fixed-charge month table gdl of the current year: one per resident and fixed
// item, keyed by 编号 = 住户编号 + year + 项目编号, with twelve month cells ("未交" / "已交"),
// their summary 情况 ("未交", "部分", "已交") and the charge status 状态 ("正常" / "停止").
// The charge status screen and the fixed-charge screens make, find and mark rows only here.
class MonthRows {
public:
    static inline const QString kUnpaid = QStringLiteral("未交");
    static inline const QString kPaid = QStringLiteral("已交");
    static inline const QString kPartly = QStringLiteral("部分");
    static inline const QString kCharged = QStringLiteral("正常");
    static inline const QString kStopped = QStringLiteral("停止");

    explicit MonthRows(Database& db);

    Table& table() const { return t_; }
    int numberField() const { return number_; }
    int residentField() const { return resident_; }
    int itemField() const { return item_; }
    int stateField() const { return state_; }
    int statusField() const { return status_; }
    int monthField(int month) const { return months_[std::size_t(month - 1)]; } // 1..12

    // 编号: the trimmed resident number, the year, the trimmed item number.
    static QString key(const QString& resident, const QString& year, const QString& item);
    // A new row: 编号 as key(), 住户编号 its first nine characters, every month and 情况 "未交",
    // 状态 "正常".
    Row newRow(const QString& resident, const QString& year, const QString& item) const;

    // The first row whose trimmed 编号 equals `key`.
    std::optional<std::uint32_t> findByKey(const QString& key) const;
    // The first row of a resident and item (住户编号 and 项目编号).
    std::optional<std::uint32_t> find(const QString& resident, const QString& item) const;

    // Sets the cells of the months `months` (1..12) of `row` to `cell` and recomputes 情况.
    template <class Months> void setMonths(Row& row, const Months& months, const QString& cell) const
    {
        for (int m : months)
            row[std::size_t(monthField(m))] = cell;
        row[std::size_t(state_)] = summary(row);
    }
    // "已交" when all twelve cells of `row` read "已交", "未交" when all read "未交", else "部分".
    QString summary(const Row& row) const;

private:
    Table& t_;
    Database& db_;
    int number_, resident_, item_, state_, status_;
    std::array<int, 12> months_{};
};

} // namespace tv
