/*
 * Builds a modal dialog that filters payment receipts and shows them in a list, above three groups
 * of totals and a box of counts, all taken from one query result. The constructor lays the window
 * out from top to bottom and runs the query last, so the choice boxes, models and count boxes must
 * all exist by then. A successful query replaces the stored report and refreshes the models and
 * boxes from it; a refused or failed one returns false and leaves the earlier figures standing.
 * Printing goes through the same query first, so the paper and the screen agree.
 */
#include "takingsscreen.h"

#include "takingslayout.h"
#include "takingsmodel.h"

#include "payment/paymentrecord.h"
#include "platform/platform.h"
#include "session/appcontext.h"
#include "session/permission.h"
#include "store/database.h"
#include "store/dates.h"
#include "store/schema.h"
#include "store/storeerror.h"
#include "ui/columnfit.h"
#include "ui/filterchoices.h"
#include "ui/formwidgets.h"
#include "ui/listexport.h"
#include "ui/recordlistview.h"
#include "ui/screenheading.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace tv {

namespace {

const QString kTitle = QStringLiteral("收款日报");
const QString kAllMethods = QStringLiteral("全部");
constexpr int kAmountBytes = 13; // as the receipt list's amounts

QDateEdit* dateBox(const char* name, const QDate& day, QWidget* parent)
{
    auto* box = new QDateEdit(day, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
    box->setCalendarPopup(true);
    return box;
}

QLineEdit* countBox(const char* name, const QString& widest, QWidget* parent)
{
    // Qt::NoFocus keeps the box out of the tab order, since it only displays a result.
    QLineEdit* box = readOnlyBox(name, parent, Qt::NoFocus);
    box->setAlignment(Qt::AlignRight);
    holdWhole(box, widest);
    return box;
}

// One group of totals: its list in a captioned frame.
QGroupBox* totalsGroup(const QString& caption, TotalsModel* model, const char* name, int keyBytes, QWidget* parent)
{
    auto* group = new QGroupBox(caption, parent);
    // The caller gives the width of the key column in bytes, because an operator, a method and a
    // charge item differ in length; the amount column is 13 bytes wide in every group.
    QTableView* list = makeReadOnlyList(model, {keyBytes, kAmountBytes}, group);
    list->setObjectName(QString::fromLatin1(name));
    list->setMinimumHeight(130);
    // Both columns in sight without scrolling.
    list->setMinimumWidth(list->horizontalHeader()->length() + list->verticalScrollBar()->sizeHint().width() +
                          2 * list->frameWidth());
    giveSpareWidthTo(list, 0);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(list);
    return group;
}

} // namespace

TakingsScreen::TakingsScreen(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("skrb"));
    setWindowTitle(kTitle);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(screenHeading(kTitle, this));

    layout->addLayout(buildConditions());
    buildReceiptList(layout);
    layout->addLayout(buildTotals());
    layout->addLayout(buildActions());
    resize(1000, 660);

    // The screen opens already filled: fillChoices() has selected the operator who is logged in
    // and both dates are today. If this first query fails, shown_ stays empty and the lists have
    // no rows.
    query();
}

QLayout* TakingsScreen::buildConditions()
{
    const QDate today = ctx_.platform.today();
    // Both boxes start on the platform's date, the same source that heading() uses for its last
    // field.
    from_ = dateBox("fromDate", today, this);
    to_ = dateBox("toDate", today, this);
    operator_ = comboBox("operatorChoice", this);
    community_ = comboBox("communityChoice", this);
    method_ = comboBox("methodChoice", this);
    for (QComboBox* box : {operator_, community_, method_})
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // This must come before the connection below. Filling the box and selecting a row change its
    // current index, and onOperatorChosen() would otherwise run while ownOperator_ is not yet
    // determined.
    fillChoices();
    connect(operator_, &QComboBox::currentIndexChanged, this, &TakingsScreen::onOperatorChosen);
    QPushButton* run = button("query", QStringLiteral("查询"), this);
    connect(run, &QPushButton::clicked, this, &TakingsScreen::query);
    auto* conditions = new QHBoxLayout;
    conditions->addWidget(new QLabel(QStringLiteral("日期"), this));
    conditions->addWidget(from_);
    conditions->addWidget(new QLabel(QStringLiteral("至"), this));
    conditions->addWidget(to_);
    conditions->addSpacing(12);
    // The first entry names std::pair so that the element type of the list can be deduced; the
    // braced entries after it take that type.
    for (const auto& [caption, box] :
         {std::pair{u"管理员", operator_}, {u"小区", community_}, {u"收款方式", method_}}) {
        conditions->addWidget(new QLabel(QString::fromUtf16(caption), this));
        conditions->addWidget(box);
        conditions->addSpacing(12);
    }
    conditions->addStretch(1);
    conditions->addWidget(run);
    return conditions;
}

void TakingsScreen::buildReceiptList(QVBoxLayout* layout)
{
    // Installations from before the records took payments that no record holds.
    since_ = new QLabel(this);
    since_->setObjectName(QStringLiteral("recordsSince"));
    // This is read once, when the window is built; later queries leave the note as it is.
    const std::optional<QDate> since = history::recordsSince(ctx_.db);
    since_->setText(since ? QStringLiteral("交费记录自 %1 起,此前的收款没有记录。").arg(dottedDate(*since))
                          : QStringLiteral("尚无交费记录。"));
    layout->addWidget(since_);

    model_ = new TakingsModel(this);
    // The list takes its widths by position, so they are collected in enum order. ColumnCount
    // stands last in the enum and therefore equals the number of columns, 11; a column added
    // before it gets its width here through fieldBytes().
    std::vector<int> widths;
    for (int c = 0; c < TakingsModel::ColumnCount; ++c)
        widths.push_back(TakingsModel::fieldBytes(TakingsModel::Column(c)));
    list_ = makeReadOnlyList(model_, widths, this);
    list_->setObjectName(QStringLiteral("receiptList"));
    giveSpareWidthTo(list_, TakingsModel::Name);
    // No other entry of the window's outer layout has a stretch factor, so extra height goes to
    // the list.
    layout->addWidget(list_, 1);
}

QLayout* TakingsScreen::buildTotals()
{
    byOperator_ = new TotalsModel(QStringLiteral("管理员"), this);
    byMethod_ = new TotalsModel(QStringLiteral("收款方式"), this);
    byItem_ = new TotalsModel(QStringLiteral("收费项目"), this);
    auto* counts = new QGroupBox(QStringLiteral("合计"), this);
    auto* countForm = new QGridLayout(counts);
    receipts_ = countBox("receiptCount", widest::count, counts);
    voids_ = countBox("voidCount", widest::count, counts);
    total_ = countBox("totalPaid", widest::money, counts);
    const std::pair<const char16_t*, QLineEdit*> rows[] = {
        {u"收据张数", receipts_}, {u"作废张数", voids_}, {u"实收合计", total_}};
    for (int i = 0; i < int(std::size(rows)); ++i) {
        countForm->addWidget(new QLabel(QString::fromUtf16(rows[i].first), counts), i, 0);
        countForm->addWidget(rows[i].second, i, 1);
    }
    auto* totals = new QHBoxLayout;
    totals->addWidget(
        totalsGroup(QStringLiteral("按管理员"), byOperator_, "operatorTotals", TakingsModel::kShownOperatorBytes, this),
        1);
    totals->addWidget(
        totalsGroup(QStringLiteral("按收款方式"), byMethod_, "methodTotals", schema::width::payMethod, this), 1);
    totals->addWidget(
        totalsGroup(QStringLiteral("按收费项目"), byItem_, "itemTotals", TakingsModel::kShownNameBytes, this), 1);
    // Added without a stretch factor: the three groups of totals, with 1 each, share the spare
    // width between them.
    totals->addWidget(counts);
    return totals;
}

QLayout* TakingsScreen::buildActions()
{
    QPushButton* printButton = button("print", QStringLiteral("打 印"), this);
    // The kinds further down go by position in TakingsModel::Column: Receipt and Resident, third
    // and fourth, are codes, and Due, Reduction and Paid, sixth to eighth, are amounts. When a
    // column moves in the enum, its kind must move here too.
    QPushButton* exportButton = makeExportButton(ctx_, this, kTitle, [this] {
        using K = SheetColumn::Kind;
        const TakingsHeading h = heading();
        return modelSheet(kTitle +
                              QStringLiteral(" %1至%2 %3 %4 %5")
                                  .arg(dottedDate(h.from), dottedDate(h.to), h.operatorText, h.community, h.method),
                          *model_, {K::Date, K::Text, K::Code, K::Code, K::Text, K::Amount, K::Amount, K::Amount});
    });
    QPushButton* close = button("close", QStringLiteral("关 闭"), this);
    connect(printButton, &QPushButton::clicked, this, &TakingsScreen::print);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(printButton);
    actions->addWidget(exportButton);
    actions->addWidget(close);
    return actions;
}

// The models and widgets were created with this dialog, or a child of it, as parent, so Qt deletes
// them with it.
TakingsScreen::~TakingsScreen() = default;

// ownOperator_ is remembered as a row index, so nothing may be inserted above that row or removed
// from the box afterwards; onOperatorChosen() goes back to it.
void TakingsScreen::fillChoices()
{
    addOperatorChoices(operator_, ctx_.db);
    // findData() also returns -1 for a number the box does not hold, so both cases enter the
    // branch below.
    ownOperator_ = ctx_.login.glybh.isEmpty() ? -1 : operator_->findData(ctx_.login.glybh);
    if (ownOperator_ < 0) { // his row is gone from gly since he logged in: he is still himself
        operator_->addItem(ctx_.login.glybh + QLatin1Char(' ') + ctx_.login.gly, ctx_.login.glybh);
        // addItem() appends, so the new row is the last one: with five entries before it, count()
        // is now 6 and its index is 5.
        ownOperator_ = operator_->count() - 1;
    }
    operator_->setCurrentIndex(ownOperator_);

    addCommunityChoices(community_, ctx_.db);

    // query() filters on an entry's data, not on its caption. This entry carries an empty string,
    // so 全部 never reaches the filter as the name of a method; the methods below carry their own
    // text.
    method_->addItem(kAllMethods, QString());
    for (const QString& m : payrecord::methods())
        method_->addItem(m, m);
}

bool TakingsScreen::mayChoose(const QString& operatorNumber)
{
    // The operator's own number is compared first, so the permission is not consulted for his own
    // takings.
    return operatorNumber == ctx_.login.glybh || permitted(ctx_, Permission::ViewStatistics, this);
}

void TakingsScreen::onOperatorChosen()
{
    if (mayChoose(operator_->currentData().toString()))
        return;
    // Without the blocker, setting the index would emit currentIndexChanged and call this slot
    // again while it is still running.
    const QSignalBlocker quiet(operator_);
    operator_->setCurrentIndex(ownOperator_);
    operator_->setFocus();
}

bool TakingsScreen::query()
{
    const QString op = operator_->currentData().toString();
    // The check is repeated here although the slot guards the box, because the opening of the
    // window, the query button and printing all read the data through this method.
    if (!mayChoose(op)) {
        operator_->setFocus();
        return false;
    }
    const takings::Filter filter{from_->date(), to_->date(), op, community_->currentData().toString(),
                                 method_->currentData().toString()};
    try {
        auto found = takings::takings(ctx_.db, filter);
        // The result holds either a refusal, which names the date box to correct, or the report.
        // The focus moves to the named box once the message has been shown.
        if (const auto* refusal = std::get_if<history::Refusal>(&found)) {
            ctx_.platform.inform(this, refusal->message);
            (refusal->box == history::Box::To ? to_ : from_)->setFocus();
            return false;
        }
        // Assigned only when a report has arrived, so after a refusal or a StoreError shown_ still
        // matches what the models display.
        shown_ = std::move(std::get<takings::Report>(found));
    } catch (const StoreError& e) {
        ctx_.platform.message(this, MessageBox{e.message(), QStringLiteral("出错了"), MessageBox::Icon::Critical});
        return false;
    }
    // The setters take their vectors by value, so the models get copies and shown_ stays whole for
    // print().
    model_->setEntries(shown_->entries);
    byOperator_->setTotals(shown_->byOperator);
    byMethod_->setTotals(shown_->byMethod);
    byItem_->setTotals(shown_->byItem);
    receipts_->setText(QString::number(shown_->receipts));
    voids_->setText(QString::number(shown_->voids));
    total_->setText(shown_->total.toString());
    return true;
}

TakingsHeading TakingsScreen::heading() const
{
    // These are the visible captions, not the data behind them, because they are meant for
    // reading: an unrestricted method appears as 全部, not as an empty text.
    return {from_->date(),          to_->date(),          operator_->currentText(), community_->currentText(),
            method_->currentText(), ctx_.platform.today()};
}

// Prints what the boxes ask for now, which the screen then shows too.
void TakingsScreen::print()
{
    if (!query())
        return;
    // shown_ is certain to hold a report here, as query() returns true only after assigning it.
    reports::preview(ctx_.platform, this, kTitle, takingsLayout(*shown_, heading()));
}

} // namespace tv
