#pragma once
#include "bills.h"

#include <QAbstractTableModel>
#include <vector>

namespace tv {

// The rows of the pay grid. Only the tick column can be changed; every row keeps the identity
// of its sfd row.
class BillModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Tick, Charge, Quantity, Price, Share, Due, Remark, Number, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setRows(std::vector<BillRow> rows);
    const std::vector<BillRow>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    void ticksChanged();

private:
    std::vector<BillRow> rows_;
};

} // namespace tv
