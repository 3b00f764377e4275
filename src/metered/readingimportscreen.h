#pragma once
#include "ui/importscreen.h"

namespace tv {

// "抄表数据导入": meter readings from a spreadsheet, each prepared and saved as the meter
// reading screen does, dated today.
class ReadingImportScreen : public ImportScreen {
public:
    explicit ReadingImportScreen(AppContext& ctx, QWidget* parent = nullptr);
};

} // namespace tv
