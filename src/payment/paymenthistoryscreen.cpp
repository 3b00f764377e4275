/*
 * Shows recorded receipts in a modal window and lets the chosen one be reprinted or voided. The
 * constructor builds the widgets, fills the choices and runs the first search(); from then on data
 * flows from the boxes through filter() to history::receipts(), into the receipt model, and from
 * the current row into the line list and the detail label. Row pointers from chosen() point into
 * the receipt model, so they are good until its rows are replaced. Store errors are caught where
 * the store is used and shown as a message.
 */
#include "paymenthistoryscreen.h"
#include "reasondialog.h"

#include "paymentrecord.h"
#include "receiptmodels.h"
#include "receiptprint.h"

#include "platform/platform.h"
#include "session/appcontext.h"
#include "session/permission.h"
#include "store/database.h"
#include "store/storeerror.h"
#include "ui/columnfit.h"
#include "ui/filterchoices.h"
#include "ui/formwidgets.h"
#include "ui/listexport.h"
#include "ui/recordlistview.h"
#include "ui/screenheading.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace tv {

namespace {

// Used both to write the date boxes and to read them back in filter(), so it must agree with the
// pattern "0000.00.00" that buildConditions() gives the boxes.
const QString kDayFormat = QStringLiteral("yyyy.MM.dd");
// The entry that stands for no restriction; filter() compares the chosen text with it and turns it
// into an empty state.
const QString kAllStates = QStringLiteral("全部");

QLabel* caption(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

// Gives one line of payment details and, for a voided receipt, a second line with the day, the
// person and the reason. Reference and paper receipt number are left out when empty, the reduction
// reason when the reduction is zero.
QString detailOf(const history::Receipt& r)
{
    QStringList parts{QStringLiteral("收款方式:") + r.method}, voided;
    if (!r.reference.isEmpty())
        parts << QStringLiteral("交易单号:") + r.reference;
    if (!r.paperReceipt.isEmpty())
        parts << QStringLiteral("票据号:") + r.paperReceipt;
    parts << QStringLiteral("收到金额:%1 元").arg(r.received.toString())
          << QStringLiteral("找零:%1 元").arg(r.change.toString());
    if (r.reduction != Money())
        parts << QStringLiteral("减免原因:") + r.reductionReason;
    if (r.state == payrecord::kVoided)
        voided << QStringLiteral("作废日期:") + r.voidDate.toString(kDayFormat)
               << QStringLiteral("作废人:") + r.voidedBy << QStringLiteral("作废原因:") + r.voidReason;
    const QString gap = QStringLiteral("    ");
    return voided.isEmpty() ? parts.join(gap) : parts.join(gap) + QLatin1Char('\n') + voided.join(gap);
}

} // namespace

// The order matters: the build functions create the widgets that the later steps write to, since_
// must be read before the start date is chosen, and search() reads the finished boxes.
PaymentHistoryScreen::PaymentHistoryScreen(AppContext& ctx, QWidget* parent, const QString& resident)
    : QDialog(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("jfjlcx"));
    setWindowTitle(QStringLiteral("交费记录查询"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(screenHeading(QStringLiteral("交费记录查询"), this));

    layout->addWidget(buildConditions());
    buildReceiptList(layout);
    layout->addWidget(buildReceiptDetail(), 2);
    layout->addLayout(buildActions());
    // Connected after both lists exist: the selection model belongs to the receipt list, and
    // showChosen() writes to the line list and the detail label.
    connect(receiptList_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &PaymentHistoryScreen::showChosen);

    resize(1000, 700);
    // If the store fails here, the message is shown and the window still opens; without since_ the
    // start date below becomes today.
    try {
        fillChoices();
        since_ = history::recordsSince(ctx_.db);
    } catch (const StoreError& e) {
        tell(e.message());
    }
    showSince();
    const QDate today = ctx_.platform.today();
    // A resident's history reaches back to the first record; the day's receipts are today's.
    resident_->setText(resident.trimmed());
    // With a resident and a first record of 2021.03.05, the range starts on that day. std::min
    // keeps the start from lying after today, which checkRange() would refuse, for instance when
    // the clock stands before the first record.
    from_->setText((resident.trimmed().isEmpty() || !since_ ? today : std::min(*since_, today)).toString(kDayFormat));
    to_->setText(today.toString(kDayFormat));
    search();
}

// Makes the boxes that filter() reads. The label and box pairs fill columns 0 to 5, and the empty
// column 6 takes the spare width, so the boxes stay together at the left.
QWidget* PaymentHistoryScreen::buildConditions()
{
    auto* conditions = new QGroupBox(QStringLiteral("查询条件"), this);
    auto* grid = new QGridLayout(conditions);
    from_ = lineBox("fromDate", conditions);
    to_ = lineBox("toDate", conditions);
    for (QLineEdit* box : {from_, to_}) {
        box->setPlaceholderText(QStringLiteral("yyyy.mm.dd"));
        holdWhole(box, QStringLiteral("0000.00.00"));
        box->setMaximumWidth(120);
    }
    community_ = comboBox("communityChoice", conditions);
    // Nine digits is also the length that filter() insists on when the box is not empty.
    resident_ = digitBox("residentNumber", 9, conditions);
    operator_ = comboBox("operatorChoice", conditions);
    state_ = comboBox("stateChoice", conditions);
    // The first item added to an empty combo box becomes current, so the first search asks for
    // both states.
    state_->addItems({kAllStates, payrecord::kNormal, payrecord::kVoided});
    QPushButton* find = button("search", QStringLiteral("查询"), conditions);
    auto* dates = new QHBoxLayout;
    dates->addWidget(from_);
    dates->addWidget(caption(QStringLiteral("至"), conditions));
    dates->addWidget(to_);
    grid->addWidget(caption(QStringLiteral("交费日期"), conditions), 0, 0);
    grid->addLayout(dates, 0, 1);
    grid->addWidget(caption(QStringLiteral("小区"), conditions), 0, 2);
    grid->addWidget(community_, 0, 3);
    grid->addWidget(caption(QStringLiteral("住户编号"), conditions), 0, 4);
    grid->addWidget(resident_, 0, 5);
    grid->addWidget(caption(QStringLiteral("管理员"), conditions), 1, 0);
    grid->addWidget(operator_, 1, 1);
    grid->addWidget(caption(QStringLiteral("状态"), conditions), 1, 2);
    grid->addWidget(state_, 1, 3);
    grid->addWidget(find, 1, 5);
    grid->setColumnStretch(6, 1);
    connect(find, &QPushButton::clicked, this, &PaymentHistoryScreen::search);
    return conditions;
}

void PaymentHistoryScreen::buildReceiptList(QVBoxLayout* layout)
{
    sinceLabel_ = new QLabel(this);
    sinceLabel_->setObjectName(QStringLiteral("recordsSince"));
    layout->addWidget(sinceLabel_);

    receipts_ = makeReceiptModel(this);
    receiptList_ = makeReadOnlyList(receipts_, receipts_->fieldBytes(), this);
    receiptList_->setObjectName(QStringLiteral("receiptList"));
    giveSpareWidthTo(receiptList_, receiptcolumn::Name);
    // The list gets three parts of the spare height; the constructor gives the detail box two.
    layout->addWidget(receiptList_, 3);
    totals_ = new QLabel(this);
    totals_->setObjectName(QStringLiteral("totals"));
    layout->addWidget(totals_);
}

QWidget* PaymentHistoryScreen::buildReceiptDetail()
{
    auto* chosenBox = new QGroupBox(QStringLiteral("收据明细"), this);
    auto* chosenLayout = new QVBoxLayout(chosenBox);
    lines_ = makeReceiptLineModel(this);
    lineList_ = makeReadOnlyList(lines_, lines_->fieldBytes(), chosenBox);
    lineList_->setObjectName(QStringLiteral("lineList"));
    giveSpareWidthTo(lineList_, linecolumn::Remark);
    // The lines are for reading along with the chosen receipt, so keyboard focus passes over them.
    lineList_->setFocusPolicy(Qt::NoFocus);
    detail_ = new QLabel(chosenBox);
    detail_->setObjectName(QStringLiteral("detail"));
    detail_->setWordWrap(true);
    // Room for three lines is kept from the start: detailOf() gives up to two and a long one
    // wraps, and the lists above should not shift as the chosen receipt changes.
    detail_->setMinimumHeight(3 * detail_->fontMetrics().lineSpacing());
    detail_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    chosenLayout->addWidget(lineList_, 1);
    chosenLayout->addWidget(detail_);
    return chosenBox;
}

QLayout* PaymentHistoryScreen::buildActions()
{
    QPushButton* reprint = button("reprint", QStringLiteral("补打收据"), this, EnterPresses::No);
    QPushButton* voiding = button("void", QStringLiteral("作废"), this, EnterPresses::No);
    // The function runs when an export is asked for, so it takes the rows the model holds then.
    // The kinds are given by position, so a change to the columns of the receipt model has to be
    // repeated here.
    QPushButton* exportButton = makeExportButton(ctx_, this, QStringLiteral("交费记录查询"), [this] {
        using K = SheetColumn::Kind;
        return modelSheet(QStringLiteral("交费记录查询 %1至%2").arg(from_->text().trimmed(), to_->text().trimmed()),
                          *receipts_, {K::Code, K::Date, K::Text, K::Code, K::Text, K::Amount, K::Amount, K::Amount});
    });
    QPushButton* close = button("close", QStringLiteral("关 闭"), this, EnterPresses::No);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    for (QPushButton* b : {reprint, voiding, exportButton, close}) {
        b->setMinimumWidth(100);
        actions->addWidget(b);
    }
    connect(reprint, &QPushButton::clicked, this, &PaymentHistoryScreen::reprintChosen);
    connect(voiding, &QPushButton::clicked, this, &PaymentHistoryScreen::voidChosen);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    return actions;
}

// filter() uses the data stored with these items, not their visible text. Both calls read the
// database, which is why the constructor runs this inside its try block.
void PaymentHistoryScreen::fillChoices()
{
    addCommunityChoices(community_, ctx_.db);
    addOperatorChoices(operator_, ctx_.db);
}

void PaymentHistoryScreen::showSince()
{
    sinceLabel_->setText(
        since_ ? QStringLiteral("交费记录自 %1 起;此前的交费没有记录。").arg(since_->toString(kDayFormat))
               : QStringLiteral(
                     "尚无交费记录:交费记录启用之前的交费没有记录,已交的单据可在“历史收费单打印”中按住户查看。"));
}

// Reads the boxes and stops at the first one that cannot be used. An empty result means the user
// has already been told and the focus is set, so the caller just returns.
std::optional<history::Filter> PaymentHistoryScreen::filter()
{
    history::Filter f;
    f.from = QDate::fromString(from_->text().trimmed(), kDayFormat);
    f.to = QDate::fromString(to_->text().trimmed(), kDayFormat);
    // Text that is no date, such as 2024.02.30, becomes an invalid QDate and is refused here. A
    // start after the end is reported for the start box.
    if (const auto refused = history::checkRange(f.from, f.to)) {
        tell(refused->message);
        (refused->box == history::Box::To ? to_ : from_)->setFocus();
        return std::nullopt;
    }
    f.resident = resident_->text().trimmed();
    // The resident number is looked up whole, so part of one would find nothing; it is refused
    // instead, while an empty box asks for all residents.
    if (!f.resident.isEmpty() && f.resident.size() != 9) {
        tell(QStringLiteral("住户编号应为9位数字,查全部住户时请留空!"));
        resident_->setFocus();
        return std::nullopt;
    }
    f.community = community_->currentData().toString();
    f.operatorNumber = operator_->currentData().toString();
    f.state = state_->currentText() == kAllStates ? QString() : state_->currentText();
    return f;
}

// Replaces the list with what the boxes ask for. A refused box or a store error returns before the
// model is touched, so the former list stays on the screen.
void PaymentHistoryScreen::search()
{
    const std::optional<history::Filter> f = filter();
    if (!f)
        return;
    // The number is copied because the receipt it comes from goes away when the model gets new
    // rows; choose() finds it again by this number.
    const QString before = chosen() ? chosen()->number : QString();
    std::vector<history::Receipt> found;
    try {
        auto result = history::receipts(ctx_.db, *f);
        // std::get would throw on a refusal, but filter() has put the same two dates through the
        // same check.
        found = std::move(std::get<std::vector<history::Receipt>>(result)); // the range was checked above
    } catch (const StoreError& e) {
        tell(e.message());
        return;
    }
    // A voided receipt counts as a receipt but not as money: payments of 100 and 50 yuan and a
    // voided one of 30 give 3 receipts, 1 voided, 150 yuan.
    int voided = 0;
    Money paid;
    for (const history::Receipt& r : found) {
        if (r.state == payrecord::kVoided)
            ++voided;
        else
            paid += r.paid;
    }
    totals_->setText(QStringLiteral("共 %1 张收据,其中作废 %2 张;实收合计(不含作废) %3 元")
                         .arg(found.size())
                         .arg(voided)
                         .arg(paid.toString()));
    // The totals above must be made first, since this moves the receipts into the model.
    receipts_->setRows(std::move(found));
    choose(before);
}

// Makes the receipt with this number current, or the first row when it is not listed. That happens
// with an empty number, and also when a receipt has just been voided while the state box asks for
// normal ones.
void PaymentHistoryScreen::choose(const QString& receipt)
{
    const auto& shown = receipts_->rows();
    const auto found =
        std::find_if(shown.begin(), shown.end(), [&](const history::Receipt& r) { return r.number == receipt; });
    const int row = found == shown.end() ? 0 : int(found - shown.begin());
    if (row < receipts_->rowCount())
        receiptList_->setCurrentIndex(receipts_->index(row, 0));
    // Called directly because currentRowChanged does not come when the current row stays the same
    // or the list is empty; the details would then still belong to the former list.
    showChosen();
}

// Null when no row is current. The pointer leads into the model's own rows, so it must not be kept
// across search().
const history::Receipt* PaymentHistoryScreen::chosen() const
{
    const int row = receiptList_->currentIndex().row();
    return row >= 0 && row < receipts_->rowCount() ? &receipts_->rows()[std::size_t(row)] : nullptr;
}

void PaymentHistoryScreen::showChosen()
{
    const history::Receipt* r = chosen();
    lines_->setRows(r ? r->lines : std::vector<history::Line>{});
    detail_->setText(r ? detailOf(*r) : QString());
}

// The chosen receipt printed again as recorded, marked 补打 (a voided one: 作废).
void PaymentHistoryScreen::reprintChosen()
{
    // Both permissions are needed, and the second is not asked about once the first is refused.
    if (!permitted(ctx_, Permission::TakePayments, this) || !permitted(ctx_, Permission::PrintReceipts, this))
        return;
    const history::Receipt* r = chosen();
    if (!r) {
        tell(QStringLiteral("请先选择要补打的收据!"));
        return;
    }
    try {
        printRecordedReceipt(ctx_, this, *r, true);
    } catch (const StoreError& e) {
        tell(e.message());
    }
}

// Runs in four steps: check everything except the reason, ask for the reason, confirm, then void.
// The first three write nothing, so cancelling at the reason or at the question leaves the records
// as they were.
void PaymentHistoryScreen::voidChosen()
{
    const history::Receipt* r = chosen();
    // With no receipt chosen the number stays empty and the request still goes to checkVoid(), so
    // that a missing permission is reported before the missing choice.
    payrecord::VoidRequest request{payrecord::operatorOf(ctx_.login), r ? r->number : QString(), {}};
    // `r` is just tested for null here: with nothing chosen, the request to select a row replaces
    // the message about an empty receipt number.
    const auto refused = [this, r](const payrecord::VoidRefusal& why) {
        tell(!r && why.box == payrecord::VoidBox::Receipt ? QStringLiteral("请先选择要作废的收据!") : why.message);
        if (why.box == payrecord::VoidBox::Receipt)
            receiptList_->setFocus();
    };
    try {
        // Everything but the reason is checked before the reason is asked for, the operator first.
        auto checked = payrecord::checkVoid(ctx_.db, request, ctx_.year1);
        if (const auto* why = std::get_if<payrecord::VoidRefusal>(&checked)) {
            // checkVoid() looks at the reason last, so a refusal for the reason means that the
            // operator, the receipt and its bills have passed.
            if (why->box != payrecord::VoidBox::Reason) {
                refused(*why);
                return;
            }
            // Only the reason is missing: asked until it can be stored, or cancelled.
            const auto reasonRefused = [&](const QString& reason) -> std::optional<QString> {
                // Each attempt also renews `checked`. Once a reason is accepted it holds the
                // Voided that the confirmation reads below; `why` pointed into its former content
                // and must not be used after this.
                request.reason = reason;
                checked = payrecord::checkVoid(ctx_.db, request, ctx_.year1);
                const auto* refusal = std::get_if<payrecord::VoidRefusal>(&checked);
                return refusal ? std::optional(refusal->message) : std::nullopt;
            };
            const std::optional<QString> reason = askReason(ctx_.platform, this, QStringLiteral("作废原因"),
                                                            QStringLiteral("请输入作废原因:"), reasonRefused);
            if (!reason)
                return;
            request.reason = *reason;
        }
        const MessageBox confirm{payrecord::voidQuestion(std::get<payrecord::Voided>(checked)),
                                 QStringLiteral("作废确认"), MessageBox::Icon::Warning,
                                 MessageBox::Ok | MessageBox::Cancel, MessageBox::Ok};
        if (ctx_.platform.message(this, confirm) != MessageBox::Ok)
            return;
        // voidReceipt() makes its checks again, so a receipt that changed while the dialogs were
        // open is refused here and not written.
        const auto done = payrecord::voidReceipt(ctx_.db, request, ctx_.platform.today(), ctx_.year1);
        if (const auto* why = std::get_if<payrecord::VoidRefusal>(&done)) {
            refused(*why);
            return;
        }
    } catch (const StoreError& e) {
        tell(e.message());
        return;
    }
    tell(QStringLiteral("作废成功!"));
    search(); // the receipt stays chosen, in its new state
}

void PaymentHistoryScreen::tell(const QString& text) { ctx_.platform.message(this, MessageBox{text}); }

} // namespace tv
