/*
 * Sets column widths from the font and the field sizes, and lets one column take the width left
 * over. fitColumns sets the starting widths and installs the tooltip delegate; giveSpareWidthTo
 * then attaches an object that refits its column on every resize of the view or of another column.
 * It takes the column's present width as the least one, so fitColumns has to run first.
 */
#include "columnfit.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>
#include <algorithm>

namespace tv {

namespace {

constexpr int kCapCharacters = 16;

// Shows a cell's own tooltip, or else its whole text.
class FullTextTips : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        QString tip = index.data(Qt::ToolTipRole).toString();
        if (tip.isEmpty())
            tip = index.data(Qt::DisplayRole).toString().trimmed();
        // A blank cell hides the tip, which may still be that of the cell the mouse came from.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(event->globalPos(), tip, view);
        return true;
    }
};

// The text of a cell takes the font's advance plus the item view's margins on both sides.
int cellChrome(const QTableView* list)
{
    // With a style margin of 2 this is 2 * (2 + 1) + 2 = 8 pixels.
    return 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1) + 2;
}

// Widens one column of a list to the width its view has to spare, whenever the view or another
// column changes width.
class SpareWidth : public QObject {
public:
    SpareWidth(QTableView* list, int column)
        : QObject(list), list_(list), column_(column), fitted_(list->columnWidth(column))
    {
        // A stretched last section would claim the same spare width.
        list->horizontalHeader()->setStretchLastSection(false);
        list->viewport()->installEventFilter(this);
        connect(list->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section) {
            // fit() resizes column_ itself, which raises this signal again; skipping that section
            // keeps it from calling itself.
            if (section != column_)
                fit();
        });
        fit();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            fit();
        return QObject::eventFilter(watched, event);
    }

private:
    void fit()
    {
        int others = 0;
        for (int c = 0; c < list_->model()->columnCount(); ++c)
            if (c != column_ && !list_->isColumnHidden(c))
                others += list_->columnWidth(c);
        // In a view 600 wide with 450 taken by the others, the column gets 150. With 550 taken and
        // fitted_ at 100 it stays at 100, and the list scrolls sideways.
        list_->setColumnWidth(column_, std::max(fitted_, list_->viewport()->width() - others));
    }

    QTableView* list_;
    int column_;
    int fitted_;
};

} // namespace

void giveSpareWidthTo(QTableView* list, int column) { new SpareWidth(list, column); }

// For 20 bytes with digits 7 and Chinese characters 13 pixels wide, the digits need 140 and ten
// characters 130; with 8 for the margins the value takes 148. At 40 bytes 288 would be needed, but
// the cap gives 13 * 16 + 8 = 216. The cap bounds the value alone: the header's own width is
// compared after it.
int fittedColumnWidth(const QTableView* list, int column, int bytes)
{
    const QFontMetrics fm = list->fontMetrics();
    const int cjk = fm.horizontalAdvance(QStringLiteral("国"));
    const int digits = fm.horizontalAdvance(QString(bytes, QLatin1Char('0')));
    const int chinese = cjk * (bytes / 2);
    const int cap = cjk * kCapCharacters + cellChrome(list);
    const int value = bytes > 0 ? std::min(std::max(digits, chinese) + cellChrome(list), cap) : 0;
    const int header = list->horizontalHeader()->sectionSizeHint(column);
    return std::max(header, value);
}

void fitColumns(QTableView* list, const std::vector<int>& fieldBytes)
{
    // The view does not own its delegate, so the list is made its parent; the test keeps a second
    // call from adding another.
    if (!dynamic_cast<FullTextTips*>(list->itemDelegate()))
        list->setItemDelegate(new FullTextTips(list));
    // Columns without an entry in fieldBytes keep their width.
    const int columns = std::min(int(fieldBytes.size()), list->model()->columnCount());
    for (int c = 0; c < columns; ++c)
        list->setColumnWidth(c, fittedColumnWidth(list, c, fieldBytes[std::size_t(c)]));
}

} // namespace tv
