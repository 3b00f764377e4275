#pragma once
#include "reports/chartpages.h"

#include <QAbstractTableModel>

namespace tv {

// A table of figures in a list: its captions as the header, amounts and counts right-aligned.
class TextTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setSheet(reports::TextTable sheet);
    const reports::TextTable& sheet() const { return sheet_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    reports::TextTable sheet_;
};

} // namespace tv
