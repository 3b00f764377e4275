#pragma once
#include "outcome.h"
#include "rowremoval.h"
#include "rowwrites.h"

#include <QString>
#include <utility>

namespace tv {

// The change, add and delete of a list screen whose rows are found by a number that the add
// gives out. `Rows` derives from it and provides refusal(record), row(record), find(number),
// nextNumber() and its database and table (db_, t_); `usedUp` is the refusal of an add once
// every number is taken.
template <typename Rows, typename Record> class NumberedRows {
public:
    explicit NumberedRows(QString usedUp) : usedUp_(std::move(usedUp)) {}

    // Overwrites the row with the record's number.
    Outcome change(const Record& r)
    {
        if (auto refused = rows().refusal(r))
            return *refused;
        return overwriteRow(rows().db_, rows().t_, rows().find(r.number), rows().row(r));
    }
    // Gives `r` the next number and appends it.
    Outcome add(Record& r)
    {
        if (auto refused = rows().refusal(r))
            return *refused;
        const auto number = rows().nextNumber();
        if (!number)
            return Outcome::refuse(usedUp_);
        r.number = *number;
        return appendRow(rows().db_, rows().t_, rows().row(r));
    }
    Outcome remove(const QString& number) { return removeKeepingOne(rows().db_, rows().t_, rows().find(number)); }

private:
    Rows& rows() { return static_cast<Rows&>(*this); }

    QString usedUp_;
};

} // namespace tv
