#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace tv::gendata {

// How big the generated office is. Every resident gets the same amount of activity, so the
// yearly tables grow with the residents: two meters read three times (the base carried from
// last year and two readings this year), four fixed items, ten bills.
struct Scale {
    QString name;
    int communities = 0;
    int residents = 0;
};

constexpr int kMetersPerResident = 2;
constexpr int kReadingsPerMeter = 3;
constexpr int kFixedItemsPerResident = 4;
constexpr int kFixedBillsPerResident = 6;
constexpr int kBillsPerResident = kMetersPerResident * (kReadingsPerMeter - 1) + kFixedBillsPerResident;

// small: 2 communities, 200 residents (tests); office: 5 and 2,000; stress: 50 and 100,000
// (1,000,000 bills, 600,000 readings, 400,000 month rows).
const QList<Scale>& scales();
std::optional<Scale> scaleNamed(const QString& name);
QStringList scaleNames();

} // namespace tv::gendata
