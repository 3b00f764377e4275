/*
 * Keeps one set of computed figures and shows it as a chart over a table on the tabs of a modal
 * dialog. onActive() builds a new Dashboard and showFigures() asks it for the figures of the
 * chosen community; a change of community runs showFigures() alone and reuses the Dashboard.
 * charts_, sheets_, tables_ and the tabs are filled in the order of dashboard::kPanels, so one
 * index leads from a tab to its widgets and data. Printing and the double-click on a debtor work
 * from figures_ as last shown.
 */
#include "dashboardscreen.h"

#include "dashboardcharts.h"
#include "texttablemodel.h"

#include "payment/quickpaymentscreen.h"
#include "platform/activationhook.h"
#include "platform/platform.h"
#include "reports/chartpages.h"
#include "session/appcontext.h"
#include "ui/columnfit.h"
#include "ui/filterchoices.h"
#include "ui/formwidgets.h"
#include "ui/listexport.h"
#include "ui/recordlistview.h"
#include "ui/screenheading.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tv {

namespace {

using dashboard::Panel;

const QString kTitle = QStringLiteral("统计图表");

// The handle of a panel's chart ("<name>Chart") and table ("<name>Table").
QString panelName(Panel p)
{
    switch (p) {
    case Panel::Collection:
        return QStringLiteral("collection");
    case Panel::Items:
        return QStringLiteral("items");
    case Panel::Ages:
        return QStringLiteral("ages");
    case Panel::Months:
        return QStringLiteral("months");
    case Panel::Days:
        return QStringLiteral("days");
    case Panel::Debtors:
        return QStringLiteral("debtors");
    }
    return {};
}

// The tab of a panel.
QString tabCaption(Panel p)
{
    switch (p) {
    case Panel::Collection:
        return QStringLiteral("收缴情况");
    case Panel::Items:
        return QStringLiteral("欠费项目");
    case Panel::Ages:
        return QStringLiteral("欠费时长");
    case Panel::Months:
        return QStringLiteral("每月收款");
    case Panel::Days:
        return QStringLiteral("每日收款");
    case Panel::Debtors:
        return QStringLiteral("欠费最多的二十户");
    }
    return {};
}

// The width of each column's texts in stored bytes (a Chinese character two), for fitColumns.
std::vector<int> columnBytes(const reports::TextTable& sheet)
{
    std::vector<int> out(sheet.columns.size(), 0);
    // A row shorter than the headings leaves its missing columns as they are, and cells past the
    // last heading are passed over.
    for (const QStringList& row : sheet.rows)
        for (std::size_t c = 0; c < out.size() && c < std::size_t(row.size()); ++c) {
            // Counted by UTF-16 unit: "3栋" gives 1 + 2 = 3, and a character held as a surrogate
            // pair gives 4.
            int bytes = 0;
            for (QChar ch : row[qsizetype(c)])
                bytes += ch.unicode() < 0x80 ? 1 : 2;
            out[c] = std::max(out[c], bytes);
        }
    return out;
}

} // namespace

DashboardScreen::DashboardScreen(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("tjtb"));
    setWindowTitle(kTitle);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(screenHeading(kTitle, this));
    // The export function made here looks up tabs_ and sheets_ when it is called, so it can be
    // made before panels() fills them.
    layout->addLayout(choicesAndButtons());
    layout->addWidget(panels(), 1);
    resize(1000, 720);

    // Comes last because onActive() reads the community box and fills the charts and tables, which
    // have to exist by then.
    hook_ = new ActivationHook(this, [this] { onActive(); });
}

DashboardScreen::~DashboardScreen() = default;

// The community choice and the year, then "打印", "导出" and "关 闭".
QHBoxLayout* DashboardScreen::choicesAndButtons()
{
    communities_ = comboBox("communityChoice", this);
    communities_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    addCommunityChoices(communities_, ctx_.db);
    // Connected after the box is filled, so that adding the choices does not run showFigures().
    connect(communities_, &QComboBox::currentIndexChanged, this, [this] { showFigures(); });
    auto* year = new QLabel(QStringLiteral("年度：%1年").arg(ctx_.year1), this);
    year->setObjectName(QStringLiteral("year"));
    QPushButton* printButton = button("print", QStringLiteral("打印"), this);
    // "导出": the figures of the chart shown.
    QPushButton* exportButton = makeExportButton(ctx_, this, kTitle, [this] {
        const reports::TextTable& t = sheets_[std::size_t(tabs_->currentIndex())]->sheet();
        return textSheet(kTitle + QLatin1Char(' ') + t.title +
                             QStringLiteral(" %1年 %2").arg(ctx_.year1, communities_->currentText()),
                         t.columns, t.rows);
    });
    QPushButton* close = button("close", QStringLiteral("关 闭"), this);
    connect(printButton, &QPushButton::clicked, this, &DashboardScreen::print);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("小区："), this));
    top->addWidget(communities_);
    top->addSpacing(20);
    top->addWidget(year);
    top->addStretch(1);
    top->addWidget(printButton);
    top->addWidget(exportButton);
    top->addWidget(close);
    return top;
}

// A tab for each chart: the chart over its table, both the window's width, so that the names and
// rates under the bars have room.
QTabWidget* DashboardScreen::panels()
{
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("panels"));
    for (std::size_t i = 0; i < kPanelCount; ++i) {
        const Panel p = dashboard::kPanels[i];
        auto* split = new QSplitter(Qt::Vertical, tabs_);
        charts_[i] = new QChartView(split);
        charts_[i]->setObjectName(panelName(p) + QStringLiteral("Chart"));
        charts_[i]->setRenderHint(QPainter::Antialiasing);
        charts_[i]->setMinimumSize(460, 300);
        sheets_[i] = new TextTableModel(this);
        tables_[i] = makeReadOnlyList(sheets_[i], {}, split);
        tables_[i]->setObjectName(panelName(p) + QStringLiteral("Table"));
        split->addWidget(charts_[i]);
        split->addWidget(tables_[i]);
        split->setStretchFactor(0, 3);
        split->setStretchFactor(1, 2);
        split->setSizes({3000, 1300}); // the chart the larger part of the tab from the start
        tabs_->addTab(split, tabCaption(p));
    }
    // Looked up rather than written as a number, so kPanels can be reordered. Panel::Debtors has
    // to stay in it, because the result is used directly as an index.
    const std::size_t debtors =
        std::size_t(std::find(std::begin(dashboard::kPanels), std::end(dashboard::kPanels), Panel::Debtors) -
                    std::begin(dashboard::kPanels));
    connect(tables_[debtors], &QTableView::doubleClicked, this, &DashboardScreen::openDebtor);
    return tabs_;
}

// The bills and the payment records are read again: after quick payment the figures show what
// was paid there.
void DashboardScreen::onActive()
{
    dashboard_ = std::make_unique<dashboard::Dashboard>(ctx_.db, ctx_.year1.toInt(), ctx_.platform.today());
    showFigures();
}

std::optional<QString> DashboardScreen::community() const
{
    // With nothing chosen currentData() is an invalid QVariant, whose text is empty too, so that
    // case also counts as no single community.
    const QString number = communities_->currentData().toString();
    return number.isEmpty() ? std::nullopt : std::optional<QString>(number);
}

void DashboardScreen::showFigures()
{
    // A change of the box before the first activation finds no Dashboard yet and is ignored.
    if (!dashboard_)
        return;
    figures_ = dashboard_->figures(community());
    const QFont font = this->font();
    for (std::size_t i = 0; i < kPanelCount; ++i) {
        const Panel p = dashboard::kPanels[i];
        // QChartView gives up ownership of its chart when another is set, so the old one is
        // fetched first and deleted after the swap; otherwise each refresh would leak a chart per
        // tab. On the first pass it is the empty chart the view started with.
        QChart* old = charts_[i]->chart();
        charts_[i]->setChart(dashboard::makeChart(p, figures_, font));
        delete old;
        sheets_[i]->setSheet(dashboard::sheetOf(p, figures_));
        // Measures the sheet just set, so it has to follow setSheet().
        fitColumns(tables_[i], columnBytes(sheets_[i]->sheet()));
    }
}

void DashboardScreen::print()
{
    std::vector<reports::ChartPage> pages;
    // Takes in the panels of all tabs, not just the one shown. A page gets its table now, but its
    // drawing function reads figures_ through the dialog when it is called, so figures_ has to
    // stay unchanged while the pages are in use.
    for (const Panel p : dashboard::kPanels)
        pages.push_back({dashboard::sheetOf(p, figures_), [this, p](QPainter& painter, const QRectF& area) {
                             dashboard::paintChart(painter, area, p, figures_);
                         }});
    // One arg() call fills the three markers in a single pass, so a "%1" inside a community's name
    // is left alone.
    const QString subtitle =
        QStringLiteral("年度：%1年    小区：%2    打印日期：%3")
            .arg(ctx_.year1, communities_->currentText(), ctx_.platform.today().toString(QStringLiteral("yyyy.MM.dd")));
    reports::preview(ctx_.platform, this, kTitle, reports::chartPagesLayout(kTitle, subtitle, std::move(pages)));
    hook_->fire();
}

void DashboardScreen::openDebtor(const QModelIndex& index)
{
    // Row n of the table is taken as entry n of figures_.debtors, so the table must keep that
    // order. A row past the end of the list opens nothing.
    if (!index.isValid() || std::size_t(index.row()) >= figures_.debtors.size())
        return;
    QuickPaymentScreen payment(ctx_, figures_.debtors[std::size_t(index.row())].resident, this);
    hook_->execChild(payment);
}

} // namespace tv
