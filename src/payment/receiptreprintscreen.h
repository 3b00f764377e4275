#pragma once
#include "counterscreen.h"

#include <QDate>
#include <optional>

class QComboBox;
class QLabel;

namespace tv {

// Receipt reprint "历史收费单打印窗口": a resident's paid bills, optionally of one bill date,
// printed again. Nothing is written to the bills.
class ReceiptReprintScreen : public CounterScreen {
    Q_OBJECT
public:
    ReceiptReprintScreen(AppContext& ctx, QWidget* parent = nullptr);

private:
    void rebuildDays();
    void chooseDay(int index);
    void printTicked();

    std::optional<QDate> day_;
    QComboBox* days_ = nullptr;
    QLabel* daysCaption_ = nullptr;
};

} // namespace tv
