#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>

namespace tv::bench {

// How big the generated year is. TARVELO_BENCH_SCALE=small: 20,000 bills and 12,000 readings;
// stress (the default): 1,000,000 bills and 600,000 readings.
struct YearScale {
    std::uint32_t bills = 0;
    std::uint32_t readings = 0;
};
YearScale scaleFromEnvironment();

// A program directory whose data/2025 holds one busy year: bills (sfd) and meter readings (new)
// of every resident through the year, about half of the bills still open, and the empty tables
// of data/ beside it. The counts are what the generator knows it wrote.
struct SyntheticYear {
    QString programDir;
    std::uint32_t bills = 0;
    std::uint32_t readings = 0;
    std::uint32_t residents = 0;
    std::uint32_t openBills = 0;
    std::int64_t openFen = 0;
    std::uint32_t residentsWithOpenBills = 0;
    std::uint32_t baseReadings = 0;   // one per resident and meter

    QString yearDir() const { return programDir + QStringLiteral("/data/2025"); }
    QString sfdPath() const { return yearDir() + QStringLiteral("/sfd.dbf"); }
    QString newPath() const { return yearDir() + QStringLiteral("/new.dbf"); }
};

// The search path of a run in 2025, as the roll-over sets it.
QStringList searchPath2025();
// Resident i of the generated year: community 01 + building + unit + room.
QString residentNumber(std::uint32_t i);
// The meters every generated resident has (new.项目).
const QStringList& meterNames();

// The year of this run's scale, kept under <build>/bench-data and generated when it is missing.
const SyntheticYear& syntheticYear();

} // namespace tv::bench
