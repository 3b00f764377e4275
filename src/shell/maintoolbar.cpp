/*
 * Fills the toolbar from a fixed table with one row per button. addButtons() turns each row into
 * an action with picture, tip and status text, and connects it to the opening of its screen or,
 * for a row without one, to the exit action.
 */
#include "maintoolbar.h"
#include "mainactions.h"

#include <QAction>
#include <QIcon>
#include <optional>

namespace tv {

namespace {

struct Button {
    const char16_t* picture; // in img/, without ".gif"
    const char16_t* tip;
    const char16_t* status;       // the status-bar text while the pointer rests on it
    std::optional<Screen> screen; // none: 退出系统
};

// The order of the rows is the order of the buttons. The first text is a file name, so it must
// match a picture in the image directory even where it differs from the tip, as 抄表 does from
// 抄表数据录入.
const Button kButtons[] = {
    {u"住户资料录入", u"住户资料录入", u"住户资料录入--用于录入小区中所有住户的姓名、住址、电话等信息！",
     Screen::ResidentEntry},
    {u"抄表", u"抄表数据录入", u"抄表数据录入--用于录入住户产生的各类计量仪表类数据。如：水表、电表等！",
     Screen::MeterReading},
    {u"固定类收费", u"固定类单据生成", u"固定类单据生成--对某一范围的住户产生固定的收费单据。如收视费、物管费等！",
     Screen::FixedChargeGeneration},
    {u"收费", u"住户交费", u"住户缴费--对住户收取各项费用、并打印发票！", Screen::Payment},
    {u"住户管理", u"住户资料管理", u"住户资料管理--对住户的各项资料作增加、删除、修改等操作！", Screen::Residents},
    {u"小区设置", u"小区资料管理", u"小区管理--对小区及小区资料进行增加、删除、修改等操作！", Screen::Communities},
    {u"系统设置", u"收费项目管理", u"收费项目管理--对收费项目进行增加、删除、修改等操作！", Screen::ChargeItems},
    {u"查找", u"交费情况", u"交费情况查询--对住户交费情况及欠费情况进行查询、统计等操作！", Screen::PaymentStatus},
    {u"查找固定", u"固定类交费情况查询", u"固定类交费情况查询--对住户固定类交费情况及欠费情况进行查询、统计等操作！",
     Screen::FixedChargeOverview},
    {u"管理员设置", u"管理员管理", u"管理员设置--对管理员进行增加、删除、修改及授权等操作！", Screen::Administrators},
    {u"关闭", u"退出系统", u"保存并关闭所有表和设置后退出系统！", std::nullopt},
};

} // namespace

MainToolbar::MainToolbar(QWidget* parent) : QToolBar(QStringLiteral("Toolbar1"), parent)
{
    setObjectName(QStringLiteral("toolbar1"));
    setIconSize(QSize(32, 32));
    // Only the picture is drawn; the action's text then serves as the tool tip, since no other tip
    // is set.
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void MainToolbar::addButtons(const QString& imgDir, const MainActions& actions)
{
    for (const Button& b : kButtons) {
        const QString picture = QString::fromUtf16(b.picture);
        // With imgDir "img" the second row loads "img/抄表.gif".
        QAction* a =
            addAction(QIcon(imgDir + QLatin1Char('/') + picture + QStringLiteral(".gif")), QString::fromUtf16(b.tip));
        a->setStatusTip(QString::fromUtf16(b.status));
        // The names follow the screens, and the row without a screen gets "toolbar1_exit".
        a->setObjectName(QStringLiteral("toolbar1_") +
                         (b.screen ? ScreenOpener::name(*b.screen) : QStringLiteral("exit")));
        // The function and the screen are copied into the lambda, so a click does not depend on
        // `actions` still existing.
        if (b.screen)
            connect(a, &QAction::triggered, this, [open = actions.open, s = *b.screen] { open(s); });
        else
            connect(a, &QAction::triggered, this, actions.exit);
    }
}

} // namespace tv
