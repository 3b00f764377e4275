/*
 * Lets the operator pick a community from a grid filled once, in the constructor, from a sorted
 * copy of the table. Grid row and index in communities_ are the same number, and both the preview
 * and the final choice rely on it. Moving the current cell refreshes the preview only; the shared
 * login state changes in choose() alone, which also has the desktop window show it.
 */
#include "communityswitch.h"
#include "mainwindow.h"
#include "session/appcontext.h"
#include "windowplace.h"

#include "store/schema.h"
#include "ui/columnfit.h"
#include "ui/formwidgets.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tv {

namespace {
const QColor kHighlighted(249, 155, 155);
const QColor kRow(244, 243, 221);
const QColor kEdge(127, 140, 153);
} // namespace

// The list is read in the initialiser, before the body, because buildGrid() takes its row count
// and texts from it.
CommunitySwitch::CommunitySwitch(AppContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), ctx_(ctx),
      communities_(communitiesByNumber(ctx.db))
{
    setObjectName(QStringLiteral("xqqh"));
    setWindowTitle(QStringLiteral("当前小区切换"));
    setModal(true);

    auto* heading = new QLabel(QStringLiteral("当前小区切换"), this);
    heading->setObjectName(QStringLiteral("xqqh_heading"));
    QFont hf = heading->font();
    hf.setPointSize(hf.pointSize() + 6);
    hf.setBold(true);
    heading->setFont(hf);
    heading->setAlignment(Qt::AlignCenter);
    auto* prompt = new QLabel(QStringLiteral("请选择小区"), this);
    prompt->setObjectName(QStringLiteral("xqqh_prompt"));

    // buildGrid() and buildPreview() set grid_ and preview_, which the layout and the signal
    // handler below use, so they must run first.
    buildGrid();
    QWidget* previewGroup = buildPreview();
    QLayout* buttons = buildButtons();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 14, 20, 16);
    layout->addWidget(heading);
    layout->addWidget(prompt);
    layout->addWidget(grid_);
    layout->addWidget(previewGroup);
    layout->addLayout(buttons);

    // Connected once both grid and preview exist, since showPreview() touches the two of them.
    connect(grid_, &QTableWidget::currentCellChanged, this, &CommunitySwitch::showPreview);
    // Starts on the row of the current community, or on the first row when its number is not in
    // the list. Should several rows hold that number, the last one wins.
    int start = 0;
    for (int row = 0; row < int(communities_.size()); ++row)
        if (communities_[row].number == ctx_.login.xqh)
            start = row;
    // With no communities there is no cell to select: currentRow() stays -1, the preview is empty
    // and "确定" only closes the window.
    if (!communities_.empty())
        grid_->setCurrentCell(start, 0);
    showPreview();
    centreOnScreen(this);
    grid_->setFocus();
}

void CommunitySwitch::buildGrid()
{
    grid_ = new QTableWidget(int(communities_.size()), 3, this);
    grid_->setObjectName(QStringLiteral("xqqh_grid"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("小区号"), QStringLiteral("小区名"), QStringLiteral("小区地址")});
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->horizontalHeader()->setStretchLastSection(true);
    // Rows are filled in list order. Sorting the grid by a column would break the match between
    // row and index that showPreview() and choose() depend on.
    for (int row = 0; row < int(communities_.size()); ++row) {
        const CommunityChoice& c = communities_[row];
        int col = 0;
        for (const QString& text : {c.number, c.name, c.address})
            grid_->setItem(row, col++, new QTableWidgetItem(text));
    }
    fitColumns(grid_, {2, schema::width::communityName, schema::width::address});
    QPalette pal = grid_->palette();
    // The inactive group is set as well, so the highlighted row keeps its colour when the window
    // is not the active one.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Base, kRow);
        pal.setColor(group, QPalette::Highlight, kHighlighted);
        pal.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    grid_->setPalette(pal);
    grid_->setMinimumSize(460, 220);
}

QWidget* CommunitySwitch::buildPreview()
{
    auto* previewGroup = new QGroupBox(QStringLiteral("结果预览"), this);
    preview_ = readOnlyBox("xqqh_preview", previewGroup, Qt::NoFocus);
    (new QVBoxLayout(previewGroup))->addWidget(preview_);
    return previewGroup;
}

QLayout* CommunitySwitch::buildButtons()
{
    auto* ok = button("xqqh_ok", QStringLiteral("确定"), this);
    auto* cancel = button("xqqh_cancel", QStringLiteral("取消"), this);
    connect(ok, &QPushButton::clicked, this, &CommunitySwitch::choose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return buttonRow({ok, cancel});
}

// Runs on each change of the current cell and once from the constructor; a row of -1 empties the
// box.
void CommunitySwitch::showPreview()
{
    const int row = grid_->currentRow();
    preview_->setText(row >= 0 ? communities_[row].preview() : QString());
}

// Number and name are written together, so the login state does not pair one community's number
// with another's name. The window is told after both are set, and is skipped when none is found
// for this dialog. Without a current row nothing is written, yet the dialog still ends as
// accepted.
void CommunitySwitch::choose()
{
    const int row = grid_->currentRow();
    if (row >= 0) {
        ctx_.login.xqh = communities_[row].number;
        ctx_.login.xqm = communities_[row].name;
        if (DesktopWindow* window = DesktopWindow::of(this))
            window->showLogin(ctx_.login);
    }
    accept();
}

void CommunitySwitch::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    QPainter p(this); // without a title bar, the window's edge
    p.setPen(kEdge);
    // A one-pixel pen draws the right and bottom edges just outside the given size: for a width of
    // 300 the line would fall on column 300, while the last visible one is 299. Hence the -1.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Stops a close request from the window system, such as a keyboard shortcut. Esc is handled by
// QDialog as a reject and is not held up here.
void CommunitySwitch::closeEvent(QCloseEvent* e)
{
    e->ignore(); // only "确定" and "取消" close it
}

} // namespace tv
