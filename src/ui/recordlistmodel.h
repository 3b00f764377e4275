#pragma once
#include <QAbstractTableModel>
#include <QString>
#include <cstdint>
#include <vector>

namespace tv {

class Table;

// A list screen's or picker's grid: chosen rows of one table, one column per field. The model
// holds only record numbers; a cell is decoded when the view paints it, so a hundred thousand
// rows cost a vector of integers.
class RecordListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString header;
        int field;
    };

    RecordListModel(const Table& table, std::vector<Column> columns, QObject* parent = nullptr);

    void setRows(std::vector<std::uint32_t> recnos);
    const std::vector<std::uint32_t>& rows() const { return rows_; }
    std::uint32_t recno(int row) const { return rows_[std::size_t(row)]; }
    // The row showing `recno`, or -1.
    int rowOf(std::uint32_t recno) const;
    // The stored width of a column's field, in bytes.
    int fieldWidth(int column) const;
    const Table& table() const { return table_; }
    const std::vector<Column>& columns() const { return columns_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const Table& table_;
    std::vector<Column> columns_;
    std::vector<std::uint32_t> rows_;
};

} // namespace tv
