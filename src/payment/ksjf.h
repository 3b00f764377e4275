#pragma once
#include "counterscreen.h"

namespace tv {

// Quick payment "快速缴费窗口": resident payment opened on the resident `zhbh1` from another
// screen. Each time it becomes active it shows the picker's choice, else `zhbh1` again, so
// after a receipt only the bills still open are listed.
class Ksjf : public CounterScreen {
    Q_OBJECT
public:
    Ksjf(AppContext& ctx, const QString& zhbh1, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void onActive() override;

private:
    QString zhbh1_;
};

} // namespace tv
