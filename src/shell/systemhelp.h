#pragma once
class QWidget;

namespace tv {
struct AppContext;

// 系统帮助: starts the help viewer sysfile/hh with sysfile/help.chm as its one argument and does
// not wait for it. A viewer that cannot be started gives "无法启动帮助程序!".
void openSystemHelp(AppContext& ctx, QWidget* parent);

} // namespace tv
