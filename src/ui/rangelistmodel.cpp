/*
 * Serves a vector of range items to a Qt view as a flat table. setItems swaps the whole vector
 * inside a model reset, after which the view asks for counts, cells and headers again. The number
 * of headers alone decides whether the name column appears.
 */
#include "rangelistmodel.h"

#include "colours.h"

namespace tv {

RangeListModel::RangeListModel(QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), headers_(std::move(headers))
{
}

void RangeListModel::setItems(std::vector<RangeItem> items)
{
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
}

int RangeListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(items_.size()); }

int RangeListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(headers_.size()); }

QVariant RangeListModel::data(const QModelIndex& index, int role) const
{
    // checkIndex also turns away an index of another model or one past the current rows, so the
    // subscript below stays in bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const RangeItem& item = items_[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == Value ? item.value : item.name;
    case Qt::BackgroundRole:
        return colours::kPaleRow;
    default:
        return {};
    }
}

QVariant RangeListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= headers_.size())
        return {};
    return headers_[section];
}

} // namespace tv
