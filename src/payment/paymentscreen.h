#pragma once
#include "counterscreen.h"

namespace tv {

// Resident payment "物业收费窗口": find a resident, untick what is not paid now, "交费".
class PaymentScreen : public CounterScreen {
    Q_OBJECT
public:
    PaymentScreen(AppContext& ctx, QWidget* parent = nullptr);
};

} // namespace tv
