#pragma once
#include "payment/paymenthistory.h"
#include "store/schema.h"
#include "store/textcodec.h"

#include <QDate>
#include <QString>
#include <algorithm>
#include <string_view>
#include <variant>
#include <vector>

namespace tv {
class Database;

// The day's takings (收款日报): what was taken in a date range, receipt by receipt, with totals
// by operator, by payment method and by charge item. A receipt counts on its 交费日期; a void
// counts, negatively, on its 作废日期, so a day's total stays as it was handed over.
namespace takings {

struct Filter {
    QDate from = {}, to = {};
    QString operatorNumber = {}; // 管理员编号 of the receipt; empty: all
    QString community = {};      // 小区号; empty: all
    QString method = {};         // 收款方式; empty: all
};

// A short text as the record stores it (numbers, the time: ASCII; a name: GBK, decoded only
// when it is shown), kept in the entry itself: a year's takings list hundreds of thousands of
// entries.
template <int N, bool Gbk = false> class Stored {
    static_assert(N <= 255);

public:
    void set(QByteArrayView b)
    {
        size_ = std::uint8_t(std::min<qsizetype>(b.size(), N));
        std::copy_n(b.data(), size_, chars_);
    }
    QString text() const
    {
        if constexpr (Gbk)
            return gbk::decode(QByteArrayView(chars_, size_));
        else
            return QString::fromLatin1(chars_, size_);
    }
    std::string_view view() const { return {chars_, size_}; }
    auto operator<=>(const Stored& o) const { return view() <=> o.view(); }
    bool operator==(const Stored& o) const { return view() == o.view(); }

private:
    char chars_[N] = {};
    std::uint8_t size_ = 0;
};
template <int N> using Ascii = Stored<N>;
using Name = Stored<schema::width::personName, true>;

struct Entry {
    QDate day;     // the day it counts on
    Ascii<8> time; // 交费时间 (a void: empty, it has no time of its own)
    Ascii<10> receipt;
    Ascii<9> resident;
    Name name;
    Money due, reduction, paid; // negative for a void
    QString method;
    Ascii<3> operatorNumber;
    QString operatorName;
    QString state;       // the receipt's state now
    bool isVoid = false; // the void of an earlier (or the same) day's receipt
};

struct Total {
    QString key; // operator name, method, charge name, or "减免"
    Money amount;
    bool operator==(const Total&) const = default;
};

struct Report {
    std::vector<Entry> entries;    // by day; receipts by time, then the day's voids
    std::vector<Total> byOperator; // 实收 by operator, by operator number
    std::vector<Total> byMethod;   // 实收 by method, in the order of the methods
    std::vector<Total> byItem;     // 应交金额 of the lines by charge name, then "减免": add up to the total
    Money total;                   // 实收, voids deducted
    int receipts = 0;              // receipts taken in the range
    int voids = 0;                 // voids made in the range
};

inline const QString kReductionLine = QStringLiteral("减免");

std::variant<history::Refusal, Report> takings(Database& db, const Filter& f);

} // namespace takings
} // namespace tv
