#pragma once
#include "table.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace tv {
class Database;
class UnitOfWork;

// The lookups and writes on the yearly tables that the billing, payment and query screens are
// built on. Tables are found by bare name (sfd, new, gdl, zhzl); lookups go through the
// tables' indexes, built on first use and kept current by every write of the run. Values are
// compared trimmed and exactly.
namespace queries {

// The open bills (处理情况 false) of one resident, ordered by 交费名称 (stored bytes); bills of
// one charge name stay in table order. Record numbers of sfd.
std::vector<std::uint32_t> openBillsOf(Database& db, const QString& resident);

// The base reading of a resident's meter: the first row of new with that 住户编号 and
// 项目 (meter name) whose 底数 is true.
std::optional<std::uint32_t> baseReading(Database& db, const QString& resident, const QString& meter);

// The first gdl row of a resident and fixed item (住户编号 and 项目编号).
std::optional<std::uint32_t> monthRow(Database& db, const QString& resident, const QString& item);

// The one maker of bill numbers (metered and fixed bills share sfd): resident + dateStamp
// (yyyymmdd) + item + the first counter from `counterStart` upwards that no bill of sfd and no
// reading of new holds; after 999 the counter goes on at 100. Fixed charges start at 100; a
// meter reading at the counter of its base reading + 1 (a start outside 100..999 starts at
// 100). Throws StoreError only when all 900 counters are taken: a number is never cut or reused.
QString nextBillNumber(Database& db, const QString& resident, const QString& dateStamp, const QString& item,
                       int counterStart = 100);

// Adds one bill (a row of sfd) to a unit of work: every screen that raises a bill writes it
// through here. A bill whose 单据号 is empty or already in sfd is refused with StoreError
// before anything is added: it could never be paid on its own.
std::uint32_t appendBill(UnitOfWork& unit, Table& sfd, const Row& bill);

// Marks these bills of sfd paid (处理情况 true), all in one unit of work: on disk together
// when this returns, or none of them.
void markPaid(Database& db, const std::vector<std::uint32_t>& bills);
// The same as part of a larger unit of work (a payment with its record).
void markPaid(UnitOfWork& unit, Table& sfd, const std::vector<std::uint32_t>& bills);

// Starts building the indexes of the lookups above on the large tables, on worker threads
// (Table::indexAhead), so that no screen pays for them when it first opens. Called once by the
// start-up; the login window is up while they are built.
void warmUp(Database& db);

} // namespace queries
} // namespace tv
