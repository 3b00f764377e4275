#pragma once
// Whether texts fit where a screen shows them, measured with the widgets' own font metrics.
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QStringList>
#include <QStyle>
#include <QTableView>
#include <QToolTip>
#include <initializer_list>
#include <utility>

namespace tv::test {

// The caret's place in `box` before character `position`, as the box paints it now.
inline int caretX(QLineEdit* box, int position)
{
    box->setCursorPosition(position);
    box->grab(); // the box works out how far it scrolls when it paints
    return box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
}

// Whether `box` shows `text` whole: a text that is cut scrolls, so that the caret's places before
// its first and after its last character are not as far apart as the text is wide.
inline bool showsWhole(QLineEdit* box, const QString& text)
{
    const QString before = box->text();
    box->setText(text);
    const int start = caretX(box, 0), end = caretX(box, int(text.size()));
    box->setText(before);
    return start >= 0 && end <= box->width() && end - start >= box->fontMetrics().horizontalAdvance(text) - 1;
}

// The boxes of `screen` (by object name) that cut the text given with them, with the window
// shrunk as far as it goes.
inline QStringList cutBoxes(QWidget* screen, std::initializer_list<std::pair<const char*, QString>> boxes)
{
    QWidget* window = screen->window();
    window->resize(0, 0);
    QApplication::processEvents();
    QStringList cut;
    for (const auto& [name, text] : boxes) {
        auto* box = screen->findChild<QLineEdit*>(QString::fromLatin1(name));
        if (!box || !showsWhole(box, text))
            cut << QString::fromLatin1(name) + QLatin1Char(' ') + text;
    }
    return cut;
}

// Whether the window fits a 1024x768 screen, its frame and title bar included.
inline bool fitsSmallScreen(QWidget* window)
{
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    return least.width() + 10 <= 1024 && least.height() + 40 <= 768;
}

// The column of `list` whose header reads `header`, or -1.
inline int columnOf(const QTableView* list, const QString& header)
{
    for (int c = 0; c < list->model()->columnCount(); ++c)
        if (list->model()->headerData(c, Qt::Horizontal).toString() == header)
            return c;
    return -1;
}

// Whether the column headed `header` shows its header and `value` whole: each text's advance in
// its own font plus the margins the header and the cells keep on both sides.
inline bool columnShowsWhole(const QTableView* list, const QString& header, const QString& value)
{
    const int c = columnOf(list, header);
    if (c < 0)
        return false;
    const QHeaderView* h = list->horizontalHeader();
    const int headerNeeds =
        h->fontMetrics().horizontalAdvance(header) + 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    const int cellNeeds = list->fontMetrics().horizontalAdvance(value) +
                          2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    return list->columnWidth(c) >= std::max(headerNeeds, cellNeeds);
}

// The tooltip the list shows over the cell at `row` under `header`.
inline QString tipAt(QTableView* list, int row, const QString& header)
{
    QToolTip::hideText();
    const QModelIndex index = list->model()->index(row, columnOf(list, header));
    list->scrollTo(index);
    const QPoint at = list->visualRect(index).center();
    QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Whether `box` is drawn with the grey of read-only boxes (the window's colour) rather than the
// white of boxes that take typing: the colour inside it, away from its text.
inline bool looksReadOnly(QWidget* box)
{
    QWidget* face = box;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(box))
        face = area->viewport();
    const QImage shot = face->grab().toImage();
    return shot.pixelColor(shot.width() - 6, shot.height() / 2) == box->palette().color(QPalette::Window);
}

} // namespace tv::test
