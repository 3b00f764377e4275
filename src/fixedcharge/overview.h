#pragma once
#include "ui/rangeindex.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace tv {
class Database;
}

namespace tv::fixedcharge {

// A resident's charging state for one community and item, from its month row.
enum class ResidentState { Stopped, Paid, Unpaid, Partly };
struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb&) const = default;
};
// The button's text colour of each state.
Rgb colourOf(ResidentState s);

inline constexpr int kPageSize = 20;

struct ResidentButton {
    QString resident; // 住户编号
    QString caption;  // "01栋02单元301号"
    ResidentState state = ResidentState::Stopped;
};

struct OverviewPage {
    std::vector<ResidentButton> buttons; // at most twenty
    int unpaid = 0, paid = 0, partly = 0, stopped = 0;
};

// The overview of one community and item: the community's counts (over all its month rows of
// the item, whatever building, unit or room is chosen; stopped rows included) and the range's
// residents by 住户编号, twenty to a page. States are looked up per page shown.
class Overview {
public:
    Overview(Database& db, const RangeIndex& residents, const RangeSelection& range, const QString& community,
             const QString& item);

    int residentCount() const { return int(residents_.size()); }
    int pageCount() const { return (residentCount() + kPageSize - 1) / kPageSize; }
    int totalUnpaid() const { return totalUnpaid_; }
    int totalPaid() const { return totalPaid_; }
    int totalStopped() const { return totalStopped_; }

    int currentPage() const { return page_; } // 1 even when there is no page
    bool canGoBack() const { return page_ != 1; }
    bool canGoOn() const { return page_ != pageCount(); }
    // "上一页" / "下一页": false when the page stays.
    bool back();
    bool forward();
    OverviewPage page() const;

    ResidentState stateOf(const QString& resident) const;

private:
    Database& db_;
    QString community_, item_;
    std::vector<QString> residents_;
    int totalUnpaid_ = 0, totalPaid_ = 0, totalStopped_ = 0;
    int page_ = 1;
};

// "当前" + page stopped + "/" + "总" + community stopped; "1/0" style page line.
QString stoppedCount(const OverviewPage& p, const Overview& o);
QString pageLine(const Overview& o);

// The message of a stopped resident's button.
QString stoppedMessage(const QString& itemEntry);
inline const QString kChooseItemFirst = QStringLiteral("请先选择收费项目后再执行本操作! ");

} // namespace tv::fixedcharge
