/*
 * Table models for the takings: the receipts and voids in one, a list of totals in the other. Both
 * are flat and read-only, hold their own vector and are refilled as a whole inside a model reset.
 * The static header and cell of TakingsModel give the texts by column without needing a model, and
 * the printed listing uses them too, so a change there shows on screen and on paper.
 */
#include "takingsmodel.h"

#include "payment/paymentrecord.h"
#include "store/dates.h"
#include "store/schema.h"

#include <QColor>

namespace tv {

namespace {

const QColor kVoidText(200, 0, 0);

// Qt's alignment role is read as flags, so the combined value is passed as an int.
QVariant amountAlignment() { return QVariant(int(Qt::AlignRight | Qt::AlignVCenter)); }

} // namespace

void TakingsModel::setEntries(std::vector<takings::Entry> entries)
{
    // The swap stands between begin and end, so that attached views drop their old indexes and ask
    // for the row count again.
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
}

// Names get fewer bytes than their fields hold, so that the amounts stay in sight on a
// 1024-wide screen; a longer name shows whole in its tooltip.
int TakingsModel::fieldBytes(Column c)
{
    // Without a default label the compiler can warn when a new column is not handled; ColumnCount
    // is listed only to complete the switch.
    switch (c) {
    case Day:
        return 10; // "2026.03.09"
    case Time:
        return 8;
    case Receipt:
        return schema::width::serial;
    case Resident:
        return 9;
    case Name:
        return kShownNameBytes;
    case Due:
    case Reduction:
    case Paid:
        return 13; // "-9999999.99" and more: 12 places with the point, and a sign
    case Method:
        return schema::width::payMethod;
    case Operator:
        return kShownOperatorBytes;
    case State:
        return schema::width::monthCell;
    case ColumnCount:
        break;
    }
    return 0;
}

QString TakingsModel::header(Column c)
{
    // Indexed by the column's value, so the order must follow the enum; a column added without a
    // text here would leave a null pointer at the end.
    static const char16_t* const headers[ColumnCount] = {u"日期",     u"时间",     u"收据号",   u"住户编号",
                                                         u"姓名",     u"应收金额", u"减免金额", u"实收金额",
                                                         u"收款方式", u"管理员",   u"状态"};
    return QString::fromUtf16(headers[c]);
}

QString TakingsModel::cell(const takings::Entry& e, Column c)
{
    switch (c) {
    case Day:
        return dottedDate(e.day);
    case Time:
        return e.time.text();
    case Receipt:
        return e.receipt.text();
    case Resident:
        return e.resident.text();
    case Name:
        return e.name.text();
    case Due:
        return e.due.toString();
    case Reduction:
        return e.reduction.toString();
    case Paid:
        return e.paid.toString();
    case Method:
        return e.method;
    case Operator:
        return e.operatorName;
    // The void's own line says what it is; the receipt's line shows its state now.
    case State:
        // A receipt voided later keeps its own line with its present state, while the void is a
        // second entry with negative amounts.
        return e.isVoid ? payrecord::kVoided : e.state;
    case ColumnCount:
        break;
    }
    return {};
}

// A table's cells have no children, so a valid parent gets 0 rows.
int TakingsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(entries_.size()); }

int TakingsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant TakingsModel::data(const QModelIndex& index, int role) const
{
    // The row is checked before it is used as an index into entries_, and the column before it is
    // cast to the enum.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount)
        return {};
    const takings::Entry& e = entries_[std::size_t(index.row())];
    const auto c = Column(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return cell(e, c);
    case Qt::TextAlignmentRole:
        return isAmount(c) ? amountAlignment() : QVariant();
    case Qt::ForegroundRole:
        // Red goes by the entry being a void, not by its state: the line of a receipt voided since
        // keeps the normal colour.
        return e.isVoid ? QVariant(kVoidText) : QVariant();
    default:
        return {};
    }
}

QVariant TakingsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The base class answers for the rest, which includes numbering the rows from 1 in the
    // vertical header.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return header(Column(section));
}

// The caller names the first column, so one class serves totals by different keys; the second is
// the amount.
TotalsModel::TotalsModel(const QString& keyHeader, QObject* parent) : QAbstractTableModel(parent), keyHeader_(keyHeader)
{
}

void TotalsModel::setTotals(std::vector<takings::Total> totals)
{
    beginResetModel();
    totals_ = std::move(totals);
    endResetModel();
}

int TotalsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(totals_.size()); }

int TotalsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant TotalsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= 2)
        return {};
    const takings::Total& t = totals_[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == 0 ? t.key : t.amount.toString();
    case Qt::TextAlignmentRole:
        // Only the amount is aligned here; for the key the empty value leaves the view's default.
        return index.column() == 1 ? amountAlignment() : QVariant();
    default:
        return {};
    }
}

QVariant TotalsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= 2)
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == 0 ? keyHeader_ : QStringLiteral("金额");
}

} // namespace tv
