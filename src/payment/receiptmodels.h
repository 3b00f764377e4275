#pragma once
#include "paymenthistory.h"

#include <QAbstractTableModel>
#include <vector>

namespace tv {

// The receipts of the payment history, one row each; a voided one in red.
class ReceiptModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Number, Date, Time, Resident, Name, Due, Reduction, Paid, Method, Operator, State, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setReceipts(std::vector<history::Receipt> receipts);
    const std::vector<history::Receipt>& receipts() const { return receipts_; }
    // The row of receipt `number`, or -1.
    int rowOf(const QString& number) const;
    // The stored width of each column's field, in bytes, for fitColumns.
    static std::vector<int> fieldBytes();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<history::Receipt> receipts_;
};

// The lines (jfmx) of one receipt.
class ReceiptLineModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Bill, Charge, Remark, Due, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setLines(std::vector<history::Line> lines);
    static std::vector<int> fieldBytes();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<history::Line> lines_;
};

} // namespace tv
