#pragma once
#include "year.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <stdexcept>

namespace tv::gendata {

// Raised whenever the generated data changes, so that data cached by an older generator is
// made anew (scripts/bench keys its cache by it).
constexpr int kDataVersion = 2;

struct Options {
    QString scale;  // small, office or stress
    QString target; // the program directory to make; it must not exist or be empty
    std::uint64_t seed = 1;
    QDate today;       // the day the data is as of; its year names the yearly directory
    Progress progress; // may be empty
};

struct Summary {
    Scale scale;
    QString year; // "2026": the tables of the year lie in data/2026
    std::uint64_t communities = 0;
    std::uint64_t items = 0;
    std::uint64_t residents = 0;
    std::uint64_t administrators = 0;
    YearCounts yearly;
};

// Input that generate() refuses before it writes anything; the message is the operator's.
class Refused : public std::runtime_error {
public:
    explicit Refused(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Writes a complete data directory, <target>/data with every table of an installation and
// the yearly directory of `today`, the same for the same seed and day. The tables are made in
// a directory beside the target and renamed into place whole, so the target either holds all
// of them or stays as it was. The administrators' passwords are their numbers (001 …), kept
// in protected form. Throws Refused for an unknown scale or a target that exists and is not
// empty, StoreError when a table cannot be written.
Summary generate(const Options& options);

} // namespace tv::gendata
