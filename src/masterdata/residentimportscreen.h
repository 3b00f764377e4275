#pragma once
#include "ui/importscreen.h"

namespace tv {

// "住户资料导入": residents from a spreadsheet, through the checks of resident entry.
class ResidentImportScreen : public ImportScreen {
public:
    explicit ResidentImportScreen(AppContext& ctx, QWidget* parent = nullptr);
};

} // namespace tv
