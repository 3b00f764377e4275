#pragma once
#include "counterscreen.h"

namespace tv {

// Quick payment "快速缴费窗口": resident payment opened on the resident `zhbh1` from another
// screen; from then on it is resident payment, with the picker's choice taken on its return.
class QuickPaymentScreen : public CounterScreen {
    Q_OBJECT
public:
    QuickPaymentScreen(AppContext& ctx, const QString& zhbh1, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace tv
