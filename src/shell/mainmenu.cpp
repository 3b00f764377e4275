/*
 * Builds the menu bar's pads and ties each entry to an action. Two helpers do the work: one takes
 * a name and a plain function, the other takes a screen and passes its name and a call of `open`
 * to the first. The order of the calls is the order on screen.
 */
#include "mainmenu.h"
#include "mainactions.h"

#include <QMenu>
#include <QMenuBar>

namespace tv {

namespace {

// The object name makes the entry findable, for example "maincd_exit". The action is also the
// context of its own connection, so the connection ends when the entry is deleted.
void entry(QMenu& pad, const QString& text, const QString& name, std::function<void()> action)
{
    QAction* a = pad.addAction(text);
    a->setObjectName(QStringLiteral("maincd_") + name);
    QObject::connect(a, &QAction::triggered, a, std::move(action));
}

// Copies the `open` function into the lambda rather than referring to `actions`, which may be a
// local of the caller and gone by the time the entry is chosen.
void entry(QMenu& pad, const QString& text, Screen screen, const MainActions& actions)
{
    entry(pad, text, ScreenOpener::name(screen), [open = actions.open, screen] { open(screen); });
}

} // namespace

void buildMainMenu(QMenuBar& bar, const MainActions& a)
{
    bar.setObjectName(QStringLiteral("maincd"));

    QMenu* basic = bar.addMenu(QStringLiteral("基本数据管理"));
    entry(*basic, QStringLiteral("住户资料录入"), Screen::ResidentEntry, a);
    entry(*basic, QStringLiteral("住户资料修改"), Screen::Residents, a);
    basic->addSeparator();
    entry(*basic, QStringLiteral("小区管理"), Screen::Communities, a);
    entry(*basic, QStringLiteral("住户资料导入"), Screen::ResidentImport, a);

    QMenu* bills = bar.addMenu(QStringLiteral("收费单据生成"));
    entry(*bills, QStringLiteral("计量仪表类单据"), Screen::MeterReading, a);
    entry(*bills, QStringLiteral("固定类单据生成"), Screen::FixedChargeGeneration, a);
    entry(*bills, QStringLiteral("抄表数据导入"), Screen::ReadingImport, a);

    // These two pads hold a single entry each, so the new menu is passed on directly; the bar owns
    // it.
    entry(*bar.addMenu(QStringLiteral("用户缴费")), QStringLiteral("用户缴费"), Screen::Payment, a);
    entry(*bar.addMenu(QStringLiteral("收费项目管理")), QStringLiteral("收费项目管理"), Screen::ChargeItems, a);

    QMenu* query = bar.addMenu(QStringLiteral("统计查询"));
    entry(*query, QStringLiteral("交费情况"), Screen::PaymentStatus, a);
    entry(*query, QStringLiteral("固定类交费预览"), Screen::FixedChargeOverview, a);
    entry(*query, QStringLiteral("交费记录查询"), Screen::PaymentHistory, a);
    entry(*query, QStringLiteral("收款日报"), Screen::Takings, a);
    entry(*query, QStringLiteral("统计图表"), Screen::Dashboard, a);

    QMenu* other = bar.addMenu(QStringLiteral("其它功能"));
    // Added to a menu and not to the bar, so it opens as a sub-menu.
    QMenu* history = other->addMenu(QStringLiteral("历史单据打印"));
    entry(*history, QStringLiteral("历史收费单打印"), Screen::ReceiptReprint, a);

    QMenu* system = bar.addMenu(QStringLiteral("系统设置"));
    entry(*system, QStringLiteral("当前小区切换"), Screen::CommunitySwitch, a);
    entry(*system, QStringLiteral("管理员设置"), Screen::Administrators, a);
    entry(*system, QStringLiteral("基本设置"), Screen::BasicSettings, a);
    entry(*system, QStringLiteral("数据维护"), Screen::DataMaintenance, a);
    // Leaving the program and the help are not screens, so they use the first helper, with a name
    // given by hand and their own action.
    entry(*system, QStringLiteral("退出系统"), QStringLiteral("exit"), a.exit);

    QMenu* help = bar.addMenu(QStringLiteral("帮助"));
    entry(*help, QStringLiteral("系统帮助"), QStringLiteral("help"), a.help);
    entry(*help, QStringLiteral("关于本软件"), Screen::About, a);
}

} // namespace tv
