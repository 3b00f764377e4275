/*
 * Presents a list of bill rows as a flat Qt table in which only the tick can be changed. setRows
 * replaces the list, data formats it for the view, and setData writes a tick back into the stored
 * row. Both ways of changing ticks end in ticksChanged, after the rows are updated, so a listener
 * can work out totals from rows() at once.
 */
#include "billmodel.h"

namespace tv {

void BillModel::setRows(std::vector<BillRow> rows)
{
    // The swap stays between the two reset calls, so that views drop their old indexes before
    // reading the new rows.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    Q_EMIT ticksChanged();
}

// Cells have no children, so a valid parent has no rows.
int BillModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int BillModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant BillModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    const BillRow& r = rows_[std::size_t(index.row())];
    // The tick column answers the check state role alone, which leaves no text beside the box.
    if (index.column() == Tick)
        return role == Qt::CheckStateRole ? QVariant(r.ticked ? Qt::Checked : Qt::Unchecked) : QVariant();
    if (role == Qt::TextAlignmentRole) {
        // Relies on Quantity, Price, Share and Due standing together in Column; a column placed
        // between them would be right-aligned too.
        const bool number = index.column() >= Quantity && index.column() <= Due;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Charge:
        return r.charge;
    case Quantity:
        return r.quantity.toString();
    case Price:
        return r.price.toString();
    case Share:
        return r.share.toString();
    case Due:
        return r.due.toString();
    case Remark:
        return r.remark;
    case Number:
        return r.number;
    default:
        return {};
    }
}

bool BillModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != Tick || role != Qt::CheckStateRole)
        return false;
    // The view sends a Qt::CheckState as an integer. Anything but Checked, a partial check
    // included, counts as unticked.
    rows_[std::size_t(index.row())].ticked = value.toInt() == Qt::Checked;
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    Q_EMIT ticksChanged();
    return true;
}

Qt::ItemFlags BillModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Checkable but not editable: a click toggles the box and opens no editor.
    return index.column() == Tick ? base | Qt::ItemIsUserCheckable : base;
}

QVariant BillModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Must keep the order of Column, which is used as the index.
    static const char16_t* const kCaptions[ColumnCount] = {u"交费",     u"交费名称", u"数量", u"单价",
                                                           u"分摊系数", u"应交金额", u"摘要", u"单据号"};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return QString::fromUtf16(kCaptions[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace tv
