#pragma once
#include "months.h"

#include "store/decimal.h"
#include "store/money.h"

#include <QString>
#include <optional>

namespace tv::fixedcharge {

// 使用公式 of a fixed item.
enum class Formula { Plain, PerMonth, PerYear, PerAreaMonth, Other }; // A, B, C, D, anything else
Formula formulaOf(const QString& text);
inline const QString kAreaRule = QStringLiteral("单价*面积*月数");

// price × months × area, rounded once to the fen.
Money perAreaMonth(Money price, int months, const Decimal& area);
// Whether a generation's bills take each resident's own amount by floor area (formula D with a
// price) rather than the one "实收" amount.
inline bool amountByArea(Formula formula, Money price) { return formula == Formula::PerAreaMonth && price.fen() != 0; }

// The period description of a generation: year + "年全年"/"年上半年"/… + name, or for any
// other set year + "年" + ("、" + month)… + name.
QString periodDescription(const QString& year, const Months& months, const QString& name);

// What the generation screen shows after a month click or an item change.
struct Quote {
    QString remark; // the description, trimmed
    Money amount;   // the computed amount (0 when no rule applies)
    Money actual;   // what the "实收" box receives
    enum class ActualBox { Unchanged, Shown, Hidden };
    ActualBox actualBox = ActualBox::Unchanged;
    // Formula D over a range with a price: every resident's own floor area decides the amount.
    bool perResidentArea = false;
};
// `area`: the floor area of the one chosen resident; nothing in range mode.
Quote quoteFor(const QString& year, const Months& months, const QString& name, Formula formula, Money price,
               const std::optional<Decimal>& area);

// The preview line: the four range entries, then what each resident is charged.
QString quotedPreview(const QString& range, const Quote& q, const QString& name);
QString pricedPreview(const QString& range, Money price, const QString& name);

} // namespace tv::fixedcharge
