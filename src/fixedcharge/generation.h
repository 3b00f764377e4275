#pragma once
#include "chargerules.h"
#include "months.h"

#include "session/refusal.h"
#include "store/money.h"
#include "ui/rangeindex.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <variant>

namespace tv {
class Database;
}

namespace tv::fixedcharge {

// The generation screen's boxes that "确定" checks, as they stand.
struct GenerationForm {
    bool hasItem = false; // an item is chosen (not empty, not "无收费项目")
    QString itemName;
    Money price;
    QString preview;
    QString remark;
    Months months;
    Formula formula = Formula::Other;
    Money actual; // the "实收" box
};

// Where a refusal puts the focus.
enum class GenerationBox { None, Item, Actual, Preview, Remark };

using GenerationRefusal = Refusal<GenerationBox>;

// The checks of "确定" in screen order; the first failure.
std::optional<GenerationRefusal> checkGeneration(const GenerationForm& form);

inline const QString kGenerationQuestion = QStringLiteral("确定要对所选择的范围的住户生成收费单据吗?");
inline const QString kGenerationQuestionTitle = QStringLiteral("录入确认");
inline const QString kQuickPaymentQuestion = QStringLiteral("缴费成功,是否转到快速缴费窗口？,");

// One generation over a range, with what its bills hold.
struct GenerationRun {
    RangeSelection range;
    QString item;   // 项目编号
    QString charge; // 收费名称
    Formula formula = Formula::Other;
    Money price;  // the "金额单价" box
    Money actual; // the "实收" box
    QString remark;
    Months months;
};

struct GenerationResult {
    int count = 0;                   // residents billed
    QString onlyResident;            // the one billed resident when count is 1
    std::optional<Money> areaAmount; // by area (formula D): the last billed resident's amount
};

// Bills every resident of the range (zhzl order) whose ticked months are all "未交" in the
// item's gdl row of year1 (made when missing), marks those months "已交" and writes one bill per
// resident, all as one unit of work. A refusal (no residents, no free bill number) comes back
// as its message with nothing written; a failed write throws StoreError with nothing written.
// `step`, when given, hears how many residents of the range have been gone through.
std::variant<QString, GenerationResult> generate(Database& db, const RangeIndex& residents, const GenerationRun& run,
                                                 const QDate& today, const QString& year1,
                                                 const std::function<void(int done, int total)>& step = {});

// "收费单据生成完成! 一共有" + count + "个住户产生了收费单据"
QString generationMessage(int count);

inline const QString kNoResidents = QStringLiteral("住户数据为空! 请先建立住户资料再执行该操作!");
inline const QString kNoneInRange = QStringLiteral("你所选择的范围内没有住户!请重新选择或取消!");

} // namespace tv::fixedcharge
