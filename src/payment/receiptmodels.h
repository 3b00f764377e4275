#pragma once
#include "paymenthistory.h"

#include <QAbstractTableModel>
#include <QColor>
#include <vector>

namespace tv {

// A read-only list of rows, one column for each field described: its header, the stored width
// of its field in bytes (for fitColumns), whether it is a number (right-aligned) and its text.
template <class Row> class RowsModel : public QAbstractTableModel {
public:
    struct Column {
        const char16_t* header;
        int bytes;
        bool number;
        QString (*text)(const Row&);
    };
    // `colour`: the text colour of a row, invalid for the list's own.
    RowsModel(std::vector<Column> columns, QColor (*colour)(const Row&), QObject* parent)
        : QAbstractTableModel(parent), columns_(std::move(columns)), colour_(colour)
    {
    }

    void setRows(std::vector<Row> rows)
    {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    const std::vector<Row>& rows() const { return rows_; }
    std::vector<int> fieldBytes() const
    {
        std::vector<int> out;
        for (const Column& c : columns_)
            out.push_back(c.bytes);
        return out;
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(columns_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(rows_.size()) || index.column() >= int(columns_.size()))
            return {};
        const Row& r = rows_[std::size_t(index.row())];
        const Column& c = columns_[std::size_t(index.column())];
        switch (role) {
        case Qt::DisplayRole:
            return c.text(r);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignVCenter | (c.number ? Qt::AlignRight : Qt::AlignLeft));
        case Qt::ForegroundRole: {
            const QColor colour = colour_ ? colour_(r) : QColor();
            return colour.isValid() ? QVariant(colour) : QVariant();
        }
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < int(columns_.size()))
            return QString::fromUtf16(columns_[std::size_t(section)].header);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    std::vector<Column> columns_;
    QColor (*colour_)(const Row&);
    std::vector<Row> rows_;
};

// The receipts of the payment history, one row each; a voided one in red.
using ReceiptModel = RowsModel<history::Receipt>;
namespace receiptcolumn {
enum { Number, Date, Time, Resident, Name, Due, Reduction, Paid, Method, Operator, State };
}
ReceiptModel* makeReceiptModel(QObject* parent);

// The lines (jfmx) of one receipt.
using ReceiptLineModel = RowsModel<history::Line>;
namespace linecolumn {
enum { Bill, Charge, Remark, Due };
}
ReceiptLineModel* makeReceiptLineModel(QObject* parent);

} // namespace tv
