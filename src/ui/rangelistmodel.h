#pragma once
#include "rangeindex.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

namespace tv {

// One list of the range choice: its value column and, for communities (小区名) and rooms that
// show the resident (姓名), a name column.
class RangeListModel : public QAbstractTableModel {
public:
    enum Column { Value, Name };

    // One header per column shown: {"小区号", "小区名"}, {"栋号"} …
    RangeListModel(QStringList headers, QObject* parent = nullptr);

    void setItems(std::vector<RangeItem> items);
    const std::vector<RangeItem>& items() const { return items_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList headers_;
    std::vector<RangeItem> items_;
};

} // namespace tv
