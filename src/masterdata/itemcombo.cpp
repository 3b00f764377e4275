/*
 * A combo box that lists number and name in two columns, while the closed box shows a separate
 * entry text from a hidden column.
 */
#include "itemcombo.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

namespace tv {

namespace {
enum Column { Entry, Number, Name, kColumns };
}

ItemCombo::ItemCombo(const char* name, QWidget* parent) : QComboBox(parent)
{
    setObjectName(QString::fromLatin1(name));
    setModel(new QStandardItemModel(0, kColumns, this));
    auto* list = new QTableView(this);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->horizontalHeader()->hide();
    list->verticalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    list->setShowGrid(false);
    setView(list);
    // Must follow setView(), which gives the table its model; before that there is no column to
    // hide.
    list->hideColumn(Entry);
    setModelColumn(Entry);
    setMinimumWidth(220);
}

void ItemCombo::setRows(const std::vector<Row>& rows)
{
    auto* m = static_cast<QStandardItemModel*>(model());
    // No change signal leaves the combo during a refill, so callers must read the new selection
    // themselves.
    const QSignalBlocker quiet(this);
    m->setRowCount(0);
    for (const Row& r : rows) {
        auto* entry = new QStandardItem(r.entry);
        // Lets currentData() return the item number.
        entry->setData(r.number, Qt::UserRole);
        m->appendRow({entry, new QStandardItem(r.number), new QStandardItem(r.name)});
    }
    setCurrentIndex(rows.empty() ? -1 : 0);
}

} // namespace tv
