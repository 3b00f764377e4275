/*
 * Fills a three-column model in which the closed box uses the hidden entry column and the
 * drop-down table shows number and name. setRows replaces the rows and measures the two visible
 * columns; showPopup later uses that measured width when it places the list.
 */
#include "itemcombo.h"

#include <QHeaderView>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>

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
    list->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setView(list);
    setMaxVisibleItems(12);
    list->hideColumn(Entry);
    // The box takes its text and its current data from this column, which is why setRows stores
    // the number in the entry item.
    setModelColumn(Entry);
    setMinimumWidth(220);
}

// The list hides the entry column the box shows, which leaves the combo box sizing its drop-down
// from empty cells: it is given its rows' height here and opened below the box.
void ItemCombo::showPopup()
{
    QComboBox::showPopup();
    auto* list = static_cast<QTableView*>(view());
    QWidget* popup = list->window();
    const int rows = std::max(1, std::min(count(), maxVisibleItems()));
    // The popup's border is measured on the laid-out popup, so this has to follow the base class
    // call.
    const int frame = popup->height() - list->viewport()->height();
    const int height = rows * list->rowHeight(0) + std::max(frame, 2);
    const int width = std::max(this->width(), list->minimumWidth());
    QPoint at = mapToGlobal(QPoint(0, this->height()));
    // A list that would pass the bottom of the usable screen opens upwards, its lower edge at the
    // top of the box.
    const QScreen* shown = screen();
    if (shown && at.y() + height > shown->availableGeometry().bottom())
        at = mapToGlobal(QPoint(0, -height));
    popup->setGeometry(at.x(), at.y(), width, height);
    list->scrollTo(list->currentIndex());
}

void ItemCombo::setRows(const std::vector<Row>& rows)
{
    auto* m = static_cast<QStandardItemModel*>(model());
    // Blocks the combo box's own signals until the method returns, so callers refresh whatever
    // depends on the current item themselves.
    const QSignalBlocker quiet(this);
    m->setRowCount(0);
    for (const Row& r : rows) {
        auto* entry = new QStandardItem(r.entry);
        entry->setData(r.number, Qt::UserRole);
        m->appendRow({entry, new QStandardItem(r.number), new QStandardItem(r.name)});
    }
    setCurrentIndex(rows.empty() ? -1 : 0);
    auto* list = static_cast<QTableView*>(view());
    list->resizeColumnToContents(Number);
    list->resizeColumnToContents(Name);
    list->setMinimumWidth(list->columnWidth(Number) + list->columnWidth(Name) + 24);
}

} // namespace tv
