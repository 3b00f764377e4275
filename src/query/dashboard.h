#pragma once
#include "reports/chartpages.h"
#include "store/money.h"

#include <QDate>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace tv {
class Database;

// The estate at a glance (统计图表): what was billed and collected in the working year, what is
// owed by charge item and by age, what came in day by day, and the households that owe most,
// for every community or one. The bills and payment records are read once; a community is then
// only a choice among figures already added up.
namespace dashboard {

inline constexpr int kTopDebtors = 20;
inline constexpr int kAges = 5;

// The age of an open bill in whole calendar months from its 交费日期 to `today` (a month ends
// on the same day of the next month, or on its last day when that month is shorter; a date
// after today is 0), and the bucket it falls in: 0, 1–2, 3–5, 6–11, 12 and more.
int monthsOld(const QDate& raised, const QDate& today);
int ageBucket(int months);
QString ageLabel(int bucket);

// Collection of one community: the bills dated in the working year and those of them paid.
struct Collection {
    QString community; // 小区号
    QString name;      // 小区名; empty for a number xq does not hold
    Money billed, collected;
    int bills = 0, paid = 0;
    // collected / billed in per mille, rounded half away from zero; none when nothing was billed.
    std::optional<std::int64_t> ratePerMille() const;
    QString rateText() const; // "85.3%"; "-" when nothing was billed
    QString label() const;    // number + name
};

// Open bills (处理情况 false, of any year) of one charge item or one age bucket.
struct Arrears {
    QString key;   // item number; the bucket's label
    QString label; // item number + name; the bucket's label
    Money owed;
    int bills = 0;
};

// Takings of one day or one month from the payment records: 实收金额 of the receipts taken,
// less that of the voids made (a void counts on its 作废日期).
struct Takings {
    QDate day; // a month: its first day
    Money paid;
    int receipts = 0, voids = 0;
    bool empty() const { return receipts == 0 && voids == 0; }
};

struct Debtor {
    QString resident; // 住户编号
    QString name;     // 姓名
    Money owed;
    int bills = 0;
};

struct Figures {
    int year = 0;
    std::vector<Collection> collection; // by 小区号
    Collection collectionTotal;         // the sum of the lines
    std::vector<Arrears> items;         // by item number
    std::array<Arrears, kAges> ages;    // youngest first
    Arrears owed;                       // every open bill
    std::vector<Takings> days;          // every day of the year
    std::array<Takings, 12> months;
    Takings takingsTotal;
    std::vector<Debtor> debtors; // at most twenty, most owed first
};

class Dashboard {
public:
    // Reads xq, sfxm, zhzl, the working year's sfd and the payment records that can hold days
    // of `year`; `today` dates the ages.
    Dashboard(Database& db, int year, const QDate& today);
    ~Dashboard();
    Dashboard(const Dashboard&) = delete;
    Dashboard& operator=(const Dashboard&) = delete;

    // The figures of one community (its 小区号) or, with none, of all.
    Figures figures(const std::optional<QString>& community) const;

private:
    struct Sums;
    std::unique_ptr<Sums> sums_;
};

// The charts of the dashboard, each with its sheet of figures.
enum class Panel { Collection, Items, Ages, Months, Days, Debtors };
inline constexpr Panel kPanels[] = {Panel::Collection, Panel::Items, Panel::Ages,
                                    Panel::Months,     Panel::Days,  Panel::Debtors};
QString panelTitle(Panel panel);
// The figures of a panel as its table lists them, exact to the fen; the days list only the days
// on which something was taken or voided. Every sheet but the households' ends in "合计".
reports::TextTable sheetOf(Panel panel, const Figures& f);

} // namespace dashboard
} // namespace tv
