#pragma once
#include "store/money.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace tv::bench {

// What the actions are asked about, taken from the generated data once: every resident in a
// shuffled order, so that lookups land all over the tables as they do at the counter.
struct Samples {
    struct Meter {
        QString resident, meter;
    };
    struct MonthRow {
        QString resident, item;
    };
    struct Prefix {
        QString resident, stamp, item;
    };
    struct Charge {
        QString item, name;
        Money price;
    };
    struct Resident {
        QString number, name;
        Charge charge; // a fixed item of the resident's community, for the bills the writes add
    };

    std::vector<Resident> residents; // shuffled; the last kReserved are kept for the write checks
    std::vector<QString> communities;
    std::vector<Meter> meters;            // every resident's meters
    std::vector<MonthRow> monthRows;      // every resident's fixed items
    std::vector<Prefix> prefixes;         // bill numbers in use (their day and item), and today's
    std::vector<std::uint32_t> openBills; // the open bills of the residents not kept, shuffled
    QString nextDay;                      // the day after the last bill, yyyymmdd

    static constexpr std::size_t kReserved = 16;
    std::size_t unreserved() const { return residents.size() - kReserved; }
    const Resident& reserved(std::size_t i) const { return residents[unreserved() + i % kReserved]; }
};

const Samples& samples();

} // namespace tv::bench
