/*
 * Presents one TextTable to Qt's item views: setSheet() swaps the whole table, and the other
 * methods read captions, texts and column kinds from it on demand.
 */
#include "texttablemodel.h"

namespace tv {

void TextTableModel::setSheet(reports::TextTable sheet)
{
    // Rows and columns may both change, so a full reset makes attached views drop their old
    // indexes.
    beginResetModel();
    sheet_ = std::move(sheet);
    endResetModel();
}

int TextTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(sheet_.rows.size()); }

int TextTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(sheet_.columns.size());
}

QVariant TextTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    if (role == Qt::DisplayRole) {
        const QStringList& row = sheet_.rows[std::size_t(index.row())];
        // A row may be shorter than the header: with five columns and three texts, the last two
        // cells are empty.
        return index.column() < row.size() ? row[index.column()] : QString();
    }
    if (role == Qt::TextAlignmentRole)
        return int(
            Qt::AlignVCenter |
            (reports::rightAligned(sheet_.columns[std::size_t(index.column())].kind) ? Qt::AlignRight : Qt::AlignLeft));
    return {};
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return {};
    return sheet_.columns[std::size_t(section)].caption;
}

} // namespace tv
