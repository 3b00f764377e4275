/*
 * Builds a table view that selects whole rows and allows no editing. makeRecordList gathers the
 * stored byte width of each column and hands over to makeReadOnlyList, which sets up the view. The
 * columns are fitted last, once the model has supplied them.
 */
#include "recordlistview.h"

#include "colours.h"
#include "columnfit.h"
#include "recordlistmodel.h"

#include <QHeaderView>
#include <QTableView>
#include <vector>

namespace tv {

QTableView* makeReadOnlyList(QAbstractItemModel* model, const std::vector<int>& fieldBytes, QWidget* parent)
{
    auto* list = new QTableView(parent);
    list->setObjectName(QStringLiteral("list"));
    list->setModel(model);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab then moves the focus on to the next widget instead of from cell to cell.
    list->setTabKeyNavigation(false);
    list->verticalHeader()->hide();
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One height taken from the font serves the rows, so none is measured by its contents.
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
    QPalette p = list->palette();
    // A palette keeps separate colours per group, so a group left out would change the list's look
    // on losing focus or being disabled.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Highlight, colours::kHighlight);
        p.setColor(group, QPalette::HighlightedText, Qt::black);
        p.setColor(group, QPalette::Base, colours::kPaleRow);
    }
    list->setPalette(p);
    fitColumns(list, fieldBytes);
    return list;
}

QTableView* makeRecordList(RecordListModel* model, QWidget* parent)
{
    std::vector<int> widths;
    for (int c = 0; c < model->columnCount(); ++c)
        widths.push_back(model->fieldWidth(c));
    return makeReadOnlyList(model, widths, parent);
}

} // namespace tv
