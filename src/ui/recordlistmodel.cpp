/*
 * Shows chosen rows of a table in a grid while holding only their record numbers. setRows replaces
 * the numbers inside a model reset; data then maps a grid row to a record number and a grid column
 * to a field, and reads that field from the table on each request. The table is held by reference,
 * so it must outlive the model.
 */
#include "recordlistmodel.h"

#include "store/table.h"

#include <algorithm>

namespace tv {

RecordListModel::RecordListModel(const Table& table, std::vector<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), table_(table), columns_(std::move(columns))
{
}

void RecordListModel::setRows(std::vector<std::uint32_t> recnos)
{
    beginResetModel();
    rows_ = std::move(recnos);
    endResetModel();
}

int RecordListModel::rowOf(std::uint32_t recno) const
{
    // A linear search, since the rows stand in whatever order the caller gave: with rows 7, 3, 9,
    // record 3 gives 1 and record 4 gives -1.
    const auto it = std::find(rows_.begin(), rows_.end(), recno);
    return it == rows_.end() ? -1 : int(it - rows_.begin());
}

int RecordListModel::fieldWidth(int column) const
{
    return table_.fields()[std::size_t(columns_[std::size_t(column)].field)].width;
}

// A valid parent is a cell, and the cells of a flat table have no children.
int RecordListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int RecordListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()) || index.column() >= int(columns_.size()))
        return {};
    const int field = columns_[std::size_t(index.column())].field;
    const FieldDef& f = table_.fields()[std::size_t(field)];
    const bool numeric = f.kind == FieldKind::Numeric || f.kind == FieldKind::Float;
    switch (role) {
    case Qt::DisplayRole: {
        const RecordView r = table_.at(recno(index.row()));
        if (numeric)
            return QString::fromLatin1(r.number(field).format(f.decimals));
        // No text here: the cell shows its value as a check box through CheckStateRole.
        if (f.kind == FieldKind::Logical)
            return {};
        return r.text(field);
    }
    case Qt::CheckStateRole:
        if (f.kind == FieldKind::Logical)
            return table_.at(recno(index.row())).logical(field) ? Qt::Checked : Qt::Unchecked;
        // An invalid value means no check box, whereas Unchecked would draw an empty one beside
        // texts and numbers.
        return {};
    case Qt::TextAlignmentRole:
        return numeric ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    default:
        return {};
    }
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= int(columns_.size()))
        return {};
    return columns_[std::size_t(section)].header;
}

} // namespace tv
