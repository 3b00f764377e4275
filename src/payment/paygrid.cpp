/*
 * Finds a resident from a community and a typed name or number, lists the open bills and keeps the
 * subtotal with its capital digits. Typing in either lookup box runs lookUp, which shows the first
 * match, offers a list when there are several, and loads the bills through the source given at
 * construction. Ticks in the bill model rewrite the subtotal box; its text is the one state from
 * which the capitals, subtotal() and subtotalChanged follow. resident_ decides whose bills are
 * loaded, and is empty when nobody is found.
 */
#include "paygrid.h"

#include "billmodel.h"
#include "residentlookup.h"

#include "platform/platform.h"
#include "session/appcontext.h"
#include "store/database.h"
#include "store/schema.h"
#include "ui/columnfit.h"
#include "ui/formwidgets.h"
#include "ui/inputpatterns.h"
#include "ui/pickerbutton.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tv {

namespace {

QLineEdit* box(const char* name, QWidget* parent)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// A focus change caused by another window (a message box, a picker) is no leaving of a box.
bool leftByOperator(QEvent* event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    return !byWindowSwitch(static_cast<QFocusEvent*>(event)->reason());
}

} // namespace

PayGrid::PayGrid(AppContext& ctx, BillSource source, QWidget* parent)
    : QWidget(parent), ctx_(ctx), source_(std::move(source))
{
    setObjectName(QStringLiteral("payGrid"));
    // The lookup runs at every keystroke: its indexes are built now, not at the first key.
    ctx.db.table(QStringLiteral("zhzl")).index({u"姓名"});
    ctx.db.table(QStringLiteral("zhzl")).index({u"住户编号"});
    ctx.db.table(QStringLiteral("sfd")).index({u"住户编号"});

    // connectBoxes comes last: the builders already set texts, and with the signals connected,
    // filling the community box would run lookUp before the model and the resident boxes exist.
    buildBoxes();
    buildBillGrid();
    QLayout* capitalsRow = buildCapitals();
    layOut(capitalsRow);
    connectBoxes();
    // Giving the focus to the grid widget as a whole puts it into the lookup box.
    setFocusProxy(entry_);
}

void PayGrid::buildBoxes()
{
    community_ = box("communityBox", this);
    acceptDigits(community_, 2);
    community_->setFixedWidth(community_->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 8);
    // Tab passes the community box by; it takes the focus only on a click.
    community_->setFocusPolicy(Qt::ClickFocus);
    community_->setText(ctx_.login.xqh);
    entry_ = box("lookupBox", this);
    pick_ = makePickerButton(ctx_.db.programDir(), this);
    pick_->setToolTip(QStringLiteral("住户选择器"));
    pick_->setFocusPolicy(Qt::NoFocus);

    // The address only helps to tell the namesakes apart; the list's work table keeps number and name.
    namesakes_ = new QTableWidget(0, 3, this);
    namesakes_->setObjectName(QStringLiteral("namesakeList"));
    namesakes_->setHorizontalHeaderLabels(
        {QStringLiteral("住户编号"), QStringLiteral("姓名"), QStringLiteral("物业地址")});
    namesakes_->verticalHeader()->hide();
    namesakes_->horizontalHeader()->setStretchLastSection(true);
    namesakes_->setSelectionBehavior(QAbstractItemView::SelectRows);
    namesakes_->setSelectionMode(QAbstractItemView::SingleSelection);
    namesakes_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    namesakes_->setFrameShape(QFrame::Box);
    namesakes_->hide();
    fitColumns(namesakes_, {9, schema::width::personName});

    name_ = readOnlyBox("residentName", this, Qt::NoFocus);
    number_ = readOnlyBox("residentNumber", this, Qt::NoFocus);
    address_ = readOnlyBox("residentAddress", this, Qt::NoFocus);
    phone_ = readOnlyBox("residentPhone", this, Qt::NoFocus);
}

void PayGrid::buildBillGrid()
{
    model_ = new BillModel(this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("billGrid"));
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->verticalHeader()->hide();
    // The grid's columns are those of cursorsfd1, in its order; what is left of the grid's width
    // goes to 摘要, the column the clerk reads.
    std::vector<int> widths;
    // Width 0 marks the logical column, which has no text width of its own to pass on.
    for (const FieldDef& f : schema::cursorsfd1())
        widths.push_back(f.kind == FieldKind::Logical ? 0 : f.width);
    fitColumns(grid_, widths);
    giveSpareWidthTo(grid_, BillModel::Remark);
}

QLayout* PayGrid::buildCapitals()
{
    subtotal_ = box("subtotal", this);
    // Typed: up to 99999.99 with two decimals, the amounts the capitals can say. A sum of the
    // ticked bills is shown as it is, never clamped.
    subtotal_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}(\\.\\d{0,2})?")), subtotal_));
    subtotal_->setAlignment(Qt::AlignRight);
    holdWhole(subtotal_, widest::money);
    // Set before the signals are connected, so showCapitals does not run for it; the loop below
    // puts the matching 零 into each place itself.
    subtotal_->setText(QStringLiteral("0.00"));
    auto* capitalsRow = new QGridLayout;
    // Seven places: five digits before the decimal point and two after it, as many as the
    // validator lets the clerk type.
    for (int i = 0; i < 7; ++i) {
        auto* caption = new QLabel(QString::fromUtf16(reports::kCapitalPlaces[std::size_t(i)]), this);
        caption->setAlignment(Qt::AlignCenter);
        capitals_[std::size_t(i)] = readOnlyBox(qPrintable(QStringLiteral("capital%1").arg(i)), this, Qt::NoFocus);
        capitals_[std::size_t(i)]->setAlignment(Qt::AlignCenter);
        capitals_[std::size_t(i)]->setFixedWidth(36);
        capitals_[std::size_t(i)]->setText(QStringLiteral("零"));
        capitalsRow->addWidget(caption, 0, i);
        capitalsRow->addWidget(capitals_[std::size_t(i)], 1, i);
    }
    return capitalsRow;
}

void PayGrid::layOut(QLayout* capitalsRow)
{
    auto* lookupRow = new QHBoxLayout;
    lookupRow->addWidget(new QLabel(QStringLiteral("住户姓名或编号"), this));
    lookupRow->addWidget(community_);
    lookupRow->addWidget(entry_, 1);
    lookupRow->addWidget(pick_);
    lookupRow->addStretch(2);

    auto* residentBox = new QGroupBox(QStringLiteral("住户资料"), this);
    auto* residentGrid = new QGridLayout(residentBox);
    captionedPair(residentGrid, 0, 0, QStringLiteral("住户姓名"), name_);
    captionedPair(residentGrid, 0, 1, QStringLiteral("住户编号"), number_);
    captionedPair(residentGrid, 1, 0, QStringLiteral("物业地址"), address_);
    captionedPair(residentGrid, 1, 1, QStringLiteral("联系电话"), phone_);

    totals_ = new QHBoxLayout;
    totals_->addWidget(new QLabel(QStringLiteral("费用小计："), this));
    totals_->addWidget(subtotal_);
    totals_->addSpacing(24);
    totals_->addWidget(new QLabel(QStringLiteral("费用大写："), this));
    totals_->addLayout(capitalsRow);
    totals_->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(lookupRow);
    layout->addWidget(residentBox);
    layout->addWidget(new QLabel(QStringLiteral("该住户所欠费用"), this));
    layout->addWidget(grid_, 1);
    layout->addLayout(totals_);
}

void PayGrid::connectBoxes()
{
    connect(entry_, &QLineEdit::textChanged, this, &PayGrid::lookUp);
    connect(community_, &QLineEdit::textChanged, this, &PayGrid::lookUp);
    // A lone digit is padded once the box is left or Enter is pressed: "5" becomes "05". The new
    // text fires textChanged, so the lookup runs again with the full community number.
    connect(community_, &QLineEdit::editingFinished, this, [this] {
        if (community_->text().size() == 1)
            community_->setText(QLatin1Char('0') + community_->text());
    });
    connect(namesakes_, &QTableWidget::cellDoubleClicked, this, &PayGrid::chooseNamesake);
    connect(model_, &BillModel::ticksChanged, this, &PayGrid::showSubtotal);
    // Qt calls these two in the order they are connected: the capitals, with their out-of-range
    // message, come before the outside listeners of subtotalChanged.
    connect(subtotal_, &QLineEdit::textChanged, this, &PayGrid::showCapitals);
    connect(subtotal_, &QLineEdit::textChanged, this, &PayGrid::subtotalChanged);
    entry_->installEventFilter(this);
    namesakes_->installEventFilter(this);
}

PayGrid::~PayGrid() = default;

// Splits a full number over the two boxes: "010000123" puts "01" into the community box and
// "0000123" into the lookup box. Both are blocked meanwhile, since otherwise each setText would
// start a lookup of its own, the first with the new community and the old entry; one lookUp at the
// end sees both.
void PayGrid::showResident(const QString& number)
{
    const QSignalBlocker a(community_), b(entry_);
    community_->setText(number.left(2).trimmed());
    entry_->setText(number.mid(2, 7).trimmed());
    lookUp();
}

void PayGrid::lookUp()
{
    // A full resident number goes into the community box and the lookup box as if typed there.
    if (const auto number = fullResidentNumber(ctx_.db, entry_->text())) {
        // showResident calls lookUp again with the shortened entry, so this run must stop here or
        // the work would be done twice.
        showResident(*number);
        return;
    }
    // Sent before the old resident is cleared, so listeners can drop what belonged to that
    // resident. The full-number branch above returns first, so one lookup sends it once.
    Q_EMIT lookupStarted();
    namesakes_->hide();
    resident_.clear();
    const std::vector<ResidentCard> found = lookUpResidents(ctx_.db, community_->text(), entry_->text());
    // The first match is shown even when there are namesakes, so its bills are listed while the
    // clerk still chooses.
    show(found.empty() ? nullptr : &found.front());
    if (found.size() >= 2)
        showNamesakes(found);
    reloadBills();
}

// The source is not asked when no resident is shown; the model then gets an empty list. Rows are
// replaced as a whole, so ticks are not carried over from the old ones.
void PayGrid::reloadBills() { model_->setRows(resident_.isEmpty() ? std::vector<BillRow>{} : source_(resident_)); }

// Clearing a filled box fires textChanged, so lookUp runs with an empty entry and the listeners of
// lookupStarted are told as well.
void PayGrid::clearLookup()
{
    entry_->clear();
    entry_->setFocus();
}

QString PayGrid::community() const { return community_->text(); }
QString PayGrid::entry() const { return entry_->text(); }
QString PayGrid::residentName() const { return name_->text(); }
QString PayGrid::address() const { return address_->text(); }
const std::vector<BillRow>& PayGrid::rows() const { return model_->rows(); }
const QAbstractItemModel& PayGrid::bills() const { return *model_; }
std::vector<BillRow> PayGrid::tickedRows() const { return tickedOnly(model_->rows()); }

// The validator lets a number end in its point while it is being typed, so "12." is read as "12".
// Text that still does not parse counts as a default Money, not as an error.
Money PayGrid::subtotal() const
{
    QString text = subtotal_->text().trimmed();
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return Money::parse(text).value_or(Money());
}

void PayGrid::addBesideSubtotal(QWidget* w)
{
    // The last item of the row is the stretch, and both inserts go just before it. The count is
    // taken anew for the second: with six items the space goes to index 5, and the widget then to
    // index 6, after the space.
    totals_->insertSpacing(totals_->count() - 1, 24);
    totals_->insertWidget(totals_->count() - 1, w);
}

// Fills or, for null, empties the four boxes together with resident_, so the number on screen and
// the one used for loading bills agree.
void PayGrid::show(const ResidentCard* card)
{
    name_->setText(card ? card->name : QString());
    number_->setText(card ? card->number : QString());
    address_->setText(card ? card->address : QString());
    phone_->setText(card ? card->phone : QString());
    resident_ = card ? card->number : QString();
}

void PayGrid::showNamesakes(const std::vector<ResidentCard>& cards)
{
    namesakes_->setRowCount(int(cards.size()));
    for (int i = 0; i < int(cards.size()); ++i) {
        namesakes_->setItem(i, 0, new QTableWidgetItem(cards[std::size_t(i)].number));
        namesakes_->setItem(i, 1, new QTableWidgetItem(cards[std::size_t(i)].name));
        namesakes_->setItem(i, 2, new QTableWidgetItem(cards[std::size_t(i)].address));
    }
    // A row is current from the start, so Enter picks the first namesake without a move of the
    // arrow keys.
    namesakes_->selectRow(0);
    // Up to six lines without a scroll bar; the header's height is its hint, since a list never
    // shown yet has not laid it out.
    const int height = namesakes_->horizontalHeader()->sizeHint().height() +
                       namesakes_->rowHeight(0) * std::min<int>(int(cards.size()), 6) + 2 * namesakes_->frameWidth();
    // The list is a child of this widget and not a window, so the lower left corner of the lookup
    // box is mapped into this widget's coordinates. It lies in no layout and covers what is below;
    // raise() keeps it on top.
    namesakes_->setGeometry(
        QRect(entry_->mapTo(this, entry_->rect().bottomLeft()), QSize(std::max(entry_->width(), 400), height)));
    namesakes_->raise();
    namesakes_->show();
}

void PayGrid::chooseNamesake()
{
    // Hiding the list while it has the focus sends it a FocusOut, which leads back here through
    // eventFilter. By then it counts as hidden, so the choice is made once.
    if (namesakes_->isHidden())
        return;
    // currentRow is -1 when no row is current; the first row is taken then.
    const int row = std::max(0, namesakes_->currentRow());
    const QString number = namesakes_->item(row, 0)->text();
    namesakes_->hide();
    showResident(number);
}

// Every change of ticks overwrites an amount typed by hand. If the text comes out the same,
// textChanged does not fire and the capitals stay as they are.
void PayGrid::showSubtotal() { subtotal_->setText(tickedTotal(model_->rows()).toString()); }

void PayGrid::showCapitals()
{
    // An amount without capital digits, such as a ticked sum above 99999.99, blanks all seven
    // places and is reported; the subtotal box itself keeps the amount.
    const auto digits = capitalDigits(subtotal());
    for (std::size_t i = 0; i < 7; ++i)
        capitals_[i]->setText(digits ? (*digits)[i] : QString());
    if (!digits)
        ctx_.platform.message(this, MessageBox{QString::fromUtf16(kOutOfRange)});
}

bool PayGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == entry_) {
        // An empty lookup box takes the focus back, unless it went to the namesake list. The call
        // waits for the event loop, so that the focus change under way is finished first.
        if (leftByOperator(event) && entry_->text().trimmed().isEmpty() && !namesakes_->hasFocus())
            QTimer::singleShot(0, entry_, [this] { entry_->setFocus(); });
        // Down moves from the lookup box into an open list; the key is consumed here, so the list
        // does not also move its selection by it.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down &&
            namesakes_->isVisible()) {
            namesakes_->setFocus();
            return true;
        }
    } else if (watched == namesakes_) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                chooseNamesake();
                // Enter is consumed, so it does not travel on from the list to the dialog around
                // it.
                return true;
            }
        }
        // Leaving the list counts as choosing its current row, so it does not stay open over the
        // screen; a switch to another window leaves it open.
        if (leftByOperator(event))
            chooseNamesake();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tv
