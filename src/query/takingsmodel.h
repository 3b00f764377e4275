#pragma once
#include "takings.h"

#include <QAbstractTableModel>
#include <vector>

namespace tv {

// The receipts of the day's takings, one line each; a void is a line of its own with negative
// amounts on the day it was made.
class TakingsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Day, Time, Receipt, Resident, Name, Due, Reduction, Paid, Method, Operator, State, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setEntries(std::vector<takings::Entry> entries);
    const std::vector<takings::Entry>& entries() const { return entries_; }
    // The width of a column's values in bytes, for fitColumns.
    static int fieldBytes(Column c);
    static constexpr int kShownNameBytes = 16;     // eight Chinese characters
    static constexpr int kShownOperatorBytes = 12; // six
    // The text a line shows in a column (the printed list shows the same).
    static QString cell(const takings::Entry& e, Column c);
    static QString header(Column c);
    static bool isAmount(Column c) { return c == Due || c == Reduction || c == Paid; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<takings::Entry> entries_;
};

// One group of the takings' totals: a key (operator, method, charge name or 减免) and its amount.
class TotalsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TotalsModel(const QString& keyHeader, QObject* parent = nullptr);

    void setTotals(std::vector<takings::Total> totals);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString keyHeader_;
    std::vector<takings::Total> totals_;
};

} // namespace tv
