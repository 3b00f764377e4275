/*
 * Gives the shared counter screen a bill source that reads the resident's open bills, and lays it
 * exactly over its parent window.
 */
#include "paymentscreen.h"

#include "session/appcontext.h"

namespace tv {

PaymentScreen::PaymentScreen(AppContext& ctx, QWidget* parent)
    : CounterScreen(
          ctx, [&ctx](const QString& resident) { return openBills(ctx.db, resident); }, parent)
{
    setObjectName(QStringLiteral("sfck"));
    setWindowTitle(QStringLiteral("物业收费窗口"));
    addPaymentParts(QStringLiteral("取消"));
    if (parent)
        setGeometry(parent->geometry());
}

} // namespace tv
