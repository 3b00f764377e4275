#pragma once
#include <vector>

class QAbstractItemModel;
class QTableView;
class QWidget;

namespace tv {

class RecordListModel;

// A read-only list over `model`: whole rows selected one at a time, the current row in the
// light red highlight and the other rows pale (also while the list is disabled), columns
// sized by fitColumns, fixed row heights so a hundred thousand rows cost nothing to lay out.
QTableView* makeRecordList(RecordListModel* model, QWidget* parent);

// The same list over any model, its columns fitted to `fieldBytes` (see fitColumns).
QTableView* makeReadOnlyList(QAbstractItemModel* model, const std::vector<int>& fieldBytes, QWidget* parent);

} // namespace tv
