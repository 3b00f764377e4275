#pragma once
#include "export/sheet.h"

#include <functional>

class QAbstractItemModel;
class QPushButton;
class QWidget;

namespace tv {

struct AppContext;
class RecordListModel;

// "导出" of a list: the operator chooses .xlsx or .csv (the dialog says that spreadsheet programs
// drop the leading zeros of codes in a CSV file and that .xlsx keeps them) and the file, proposed
// as the list's name and today's date; the list is written behind the busy dialog with its
// progress and "取消"; the outcome is shown. `name` names the file ("住户资料管理").
void exportList(AppContext& ctx, QWidget* parent, const QString& name, const Sheet& sheet);
// The same for a list that takes a while to make: `make` runs behind the busy dialog too, on
// its worker thread, so it may read tables but touches no widget.
void exportList(AppContext& ctx, QWidget* parent, const QString& name, const std::function<Sheet()>& make);

// The "导出" button (objectName "exportButton") of a screen: on a click it asks `sheet` for the
// list as it stands and exports it under `name`.
QPushButton* makeExportButton(AppContext& ctx, QWidget* parent, const QString& name, std::function<Sheet()> sheet);

// A record list as a sheet: its captions and rows, numbers as numbers with their field's
// decimals, dates as dates, logical fields as "是" or "否", every other field as text.
Sheet recordSheet(const QString& title, const RecordListModel& model);

// Any list as a sheet: its headers and the texts its rows show now (a tick column as "是" or
// "否"), read as `kinds` says, column by column (see textSheet); columns after the kinds given
// are text.
Sheet modelSheet(const QString& title, const QAbstractItemModel& model, std::vector<SheetColumn::Kind> kinds);

} // namespace tv
