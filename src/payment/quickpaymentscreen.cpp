#include "quickpaymentscreen.h"

#include "session/appcontext.h"

#include "ui/screenheading.h"

#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace tv {

QuickPaymentScreen::QuickPaymentScreen(AppContext& ctx, const QString& zhbh1, QWidget* parent)
    : CounterScreen(
          ctx, [&ctx](const QString& resident) { return openBills(ctx.db, resident); }, parent)
{
    setObjectName(QStringLiteral("ksjf"));
    // No title bar, so it cannot be moved either.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    layout_->insertWidget(0, screenHeading(QStringLiteral("快速缴费窗口"), this));
    addPaymentParts(QStringLiteral("关闭"));
    resize(1020, 600); // every column of the grid in sight, within a 1024×768 screen
    grid_->showResident(zhbh1);
}

void QuickPaymentScreen::showEvent(QShowEvent* event)
{
    const QRect around = parentWidget() ? parentWidget()->window()->geometry() : screen()->availableGeometry();
    move(around.center() - rect().center());
    CounterScreen::showEvent(event);
}

} // namespace tv
