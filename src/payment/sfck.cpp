/*
 * Sets up a CounterScreen whose bills come from openBills for the given resident and whose "交费"
 * button runs payTicked; with a parent, it takes the parent's geometry.
 */
#include "sfck.h"

#include "counterbuttons.h"

#include "shell/appcontext.h"

namespace tv {

Sfck::Sfck(AppContext& ctx, QWidget* parent)
    : CounterScreen(ctx, [&ctx](const QString& resident) { return openBills(ctx.db, resident); }, parent)
{
    setObjectName(QStringLiteral("sfck"));
    setWindowTitle(QStringLiteral("物业收费窗口"));
    addHistoryButton(addCounterButtons(this, layout_, QStringLiteral("交费"), QStringLiteral("取消"), [this] { payTicked(); }));
    if (parent)
        setGeometry(parent->geometry());
}

} // namespace tv
