#pragma once
class QWidget;

namespace tv {
struct AppContext;

// 退出系统: closes every table, scrambles gly.dbf and ends the program, asking nothing. When the
// store fails on the way the operator is told, and the program still ends (with code 1).
void exitSystem(AppContext& ctx, QWidget* parent);

} // namespace tv
