#pragma once
class QMenuBar;

namespace tv {
struct MainActions;

// The main menu maincd: eight pads with their entries, in order, a separator under the second
// entry of 基本数据管理 and the sub-menu 历史单据打印.
void buildMainMenu(QMenuBar& bar, const MainActions& actions);

} // namespace tv
