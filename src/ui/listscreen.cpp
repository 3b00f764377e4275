/*
 * Runs a screen with a record list, a panel for the current record and a row of buttons, as a
 * small state machine over browse, edit, add, search and result modes. The rules passed in choose
 * columns, permissions and where the list stands after a change, while hooks such as listRows,
 * showRecord, saveEdit and searchRows supply the data. A change of current row fills the panel
 * through showRecord. setMode decides which controls work, and reload or showRows followed by
 * select puts the panel back in step with the list. The constructor leaves the screen without a
 * mode until setPanel is called.
 */
#include "listscreen.h"

#include "colours.h"
#include "formwidgets.h"
#include "listexport.h"
#include "recordlistview.h"
#include "screenheading.h"

#include "platform/activationhook.h"
#include "platform/platform.h"
#include "session/appcontext.h"
#include "session/permission.h"
#include "store/storeerror.h"
#include "store/table.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace tv {

namespace {

// Indexes into nav_ and navEnabled_, so the order must match the order in which buildButtons
// creates the four buttons.
enum Nav { First, Previous, Next, Last };

// A style sheet's ":read-only" is worked out when Qt polishes a box, not when the box's state
// changes later: a box that becomes editable or read-only is polished again, so that its look
// follows what it accepts.
class ReadOnlyLook : public QObject {
public:
    using QObject::QObject;

    // Returning false lets the box handle the event itself as well.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ReadOnlyChange) {
            auto* box = static_cast<QWidget*>(watched);
            box->style()->unpolish(box);
            box->style()->polish(box);
            box->update();
        }
        return false;
    }
};

} // namespace

// Shows screens one after another until one ends with something other than kReopen, which is how
// closeClicked cancels a step. `make` has to return a new heap object each time, because exec()
// deletes the dialog before it returns; a null pointer ends the loop.
void ListScreen::execReopening(const std::function<QDialog*()>& make)
{
    int result = kReopen;
    while (result == kReopen) {
        QDialog* screen = make();
        if (!screen)
            return;
        screen->setAttribute(Qt::WA_DeleteOnClose);
        result = screen->exec();
    }
}

ListScreen::ListScreen(AppContext& ctx, const Table& table, Rules rules, QWidget* parent)
    : QDialog(parent), ctx_(ctx), rules_(std::move(rules))
{
    setWindowTitle(rules_.caption);
    // Boxes that cannot be typed in look it.
    setStyleSheet(
        QStringLiteral("QLineEdit:read-only, QPlainTextEdit:read-only { background-color: palette(window); }"));

    auto* heading = screenHeading(rules_.heading, this);

    QLayout* left = buildList(table);

    middle_ = new QHBoxLayout;
    middle_->addLayout(left, 3);

    QLayout* buttons = buildButtons();

    auto* root = new QVBoxLayout(this);
    root->addWidget(heading);
    root->addLayout(middle_, 1);
    root->addLayout(buttons);

    hook_ = new ActivationHook(this, [this] { activated(); });
    resize(1000, 600);
}

QLayout* ListScreen::buildList(const Table& table)
{
    model_ = new RecordListModel(table, rules_.columns, this);
    list_ = makeRecordList(model_, this);
    // This connection is what keeps the panel on the list's current row; an invalid index clears
    // the record with nullopt.
    connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        showRecord(current.isValid() ? std::optional(model_->recno(current.row())) : std::nullopt);
    });

    auto* left = new QVBoxLayout;
    if (rules_.scopes != Rules::Scopes::None) {
        currentScope_ = new QRadioButton(QStringLiteral("当前小区"), this);
        currentScope_->setObjectName(QStringLiteral("currentScope"));
        allScope_ = new QRadioButton(QStringLiteral("全部小区"), this);
        allScope_->setObjectName(QStringLiteral("allScope"));
        (rules_.scopes == Rules::Scopes::CurrentFirst ? currentScope_ : allScope_)->setChecked(true);
        auto* group = new QButtonGroup(this);
        group->addButton(currentScope_);
        group->addButton(allScope_);
        connect(group, &QButtonGroup::buttonClicked, this, [this] { scopeClicked(); });
        auto* scopes = new QHBoxLayout;
        scopes->addWidget(currentScope_);
        scopes->addWidget(allScope_);
        scopes->addStretch();
        left->addLayout(scopes);
    }
    left->addWidget(list_);
    return left;
}

QLayout* ListScreen::buildButtons()
{
    edit_ = button("editButton", QStringLiteral("编辑"), this, EnterPresses::No);
    add_ = button("addButton", QStringLiteral("增加"), this, EnterPresses::No);
    delete_ = button("deleteButton", QStringLiteral("删除"), this, EnterPresses::No);
    search_ = button("searchButton", QStringLiteral("查找"), this, EnterPresses::No);
    close_ = button("closeButton", QStringLiteral("关闭"), this, EnterPresses::No);
    // Title and rows are read at the click, so after a search the matches are exported under a
    // title that says so.
    export_ = makeExportButton(ctx_, this, rules_.caption, [this] { return recordSheet(listTitle(), *model_); });
    nav_ = {button("firstButton", QStringLiteral("首条"), this, EnterPresses::No),
            button("previousButton", QStringLiteral("上一条"), this, EnterPresses::No),
            button("nextButton", QStringLiteral("下一条"), this, EnterPresses::No),
            button("lastButton", QStringLiteral("末条"), this, EnterPresses::No)};
    connect(edit_, &QPushButton::clicked, this, &ListScreen::editClicked);
    connect(add_, &QPushButton::clicked, this, &ListScreen::addClicked);
    connect(delete_, &QPushButton::clicked, this, &ListScreen::deleteClicked);
    connect(search_, &QPushButton::clicked, this, &ListScreen::searchClicked);
    connect(close_, &QPushButton::clicked, this, &ListScreen::closeClicked);
    for (int i = 0; i < 4; ++i)
        connect(nav_[std::size_t(i)], &QPushButton::clicked, this, [this, i] { navigate(i); });

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {edit_, add_, delete_, search_, export_, close_})
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : nav_)
        buttons->addWidget(b);
    return buttons;
}

// Call this once the panel holds all its boxes: the filter is installed on the boxes found now,
// and one added later would keep its old look when its read-only state changes. The first setMode
// comes here because it calls preparePanel, which needs the panel.
void ListScreen::setPanel(QWidget* panel)
{
    middle_->addWidget(panel, 2);
    auto* look = new ReadOnlyLook(this);
    for (QWidget* box : findChildren<QLineEdit*>())
        box->installEventFilter(look);
    for (QWidget* box : findChildren<QPlainTextEdit*>())
        box->installEventFilter(look);
    setMode(Mode::Browse);
}

// An action whose rule names no permission is open to everyone. The click handlers ask on each
// press, so starting an edit and finishing it are checked separately.
bool ListScreen::permits(Action action)
{
    const std::optional<Permission> permission = action == Action::Edit  ? rules_.editPermission
                                                 : action == Action::Add ? rules_.addPermission
                                                                         : rules_.deletePermission;
    return !permission || permitted(ctx_, *permission, this);
}

// The first activation loads the list. Later ones refresh it so that changes made elsewhere
// appear, but not while something is being typed or while the list holds matches, since a reload
// would replace either. The current record is found again by number: if record 12 stood in row 4
// and is gone, row 4 is selected instead.
void ListScreen::activated()
{
    if (!loaded_) {
        loaded_ = true;
        reload();
        select(0);
        return;
    }
    if (mode_ != Mode::Browse || listHoldsMatches_)
        return;
    const auto current = currentRecno();
    const int at = std::max(currentRow(), 0);
    reload();
    select(rowOr(current, at));
}

QString ListScreen::listTitle() const
{
    QString title = rules_.caption;
    if (currentScope_)
        title +=
            scope() == Scope::Current ? QStringLiteral(" 当前小区:") + ctx_.login.xqm : QStringLiteral(" 全部小区");
    if (listHoldsMatches_)
        title += QStringLiteral(" 查找结果");
    return title;
}

// A screen without scope buttons works on all records.
ListScreen::Scope ListScreen::scope() const
{
    return currentScope_ && currentScope_->isChecked() ? Scope::Current : Scope::All;
}

std::optional<std::uint32_t> ListScreen::currentRecno() const
{
    const int row = currentRow();
    return row >= 0 ? std::optional(model_->recno(row)) : std::nullopt;
}

// An empty style sheet removes the highlight, so the box falls back to the dialog's own style.
void ListScreen::setRequired(QWidget* box, bool required)
{
    box->setStyleSheet(required ? colours::highlightStyle() : QString());
}

// The button that started edit, add or search mode stays enabled with a new caption, because its
// second press finishes the step. The list is disabled meanwhile, so the current row cannot move
// away under the panel.
void ListScreen::setMode(Mode mode)
{
    mode_ = mode;
    const bool browsing = mode == Mode::Browse || mode == Mode::Result;
    edit_->setText(mode == Mode::Edit ? QStringLiteral("完成") : QStringLiteral("编辑"));
    add_->setText(mode == Mode::Add ? QStringLiteral("完成") : QStringLiteral("增加"));
    search_->setText(mode == Mode::Search   ? QStringLiteral("开始查找")
                     : mode == Mode::Result ? QStringLiteral("显示全部")
                                            : QStringLiteral("查找"));
    close_->setText(browsing ? QStringLiteral("关闭") : QStringLiteral("取消"));
    edit_->setEnabled(browsing || mode == Mode::Edit);
    add_->setEnabled(browsing || mode == Mode::Add);
    delete_->setEnabled(browsing);
    search_->setEnabled(browsing || mode == Mode::Search);
    export_->setEnabled(browsing);
    list_->setEnabled(browsing);
    // Moving the list or changing its scope while a panel is being typed would replace the
    // typed values with another row's.
    for (std::size_t i = 0; i < nav_.size(); ++i)
        nav_[i]->setEnabled(browsing && navEnabled_[i]);
    // Both pointers are null when the rules give no scopes. In search mode the scope is one of the
    // conditions, so its buttons stay usable and are highlighted with the boxes.
    for (QRadioButton* b : {currentScope_, allScope_}) {
        if (!b)
            continue;
        b->setEnabled(mode != Mode::Edit && mode != Mode::Add);
        setRequired(b, mode == Mode::Search);
    }
    preparePanel(mode);
}

// Replaces the rows but does not fill the panel; callers follow it with select.
void ListScreen::reload()
{
    model_->setRows(listRows(scope()));
    listHoldsMatches_ = false;
}

// `matches` is remembered so that activated leaves search results alone and listTitle names them.
void ListScreen::showRows(std::vector<std::uint32_t> rows, bool matches)
{
    model_->setRows(std::move(rows));
    listHoldsMatches_ = matches;
    select(0);
}

// Out-of-range rows are clamped: in a list of 10, row 12 selects row 9 and row -1 selects row 0.
// An empty list clears the panel.
void ListScreen::select(int row)
{
    const int n = model_->rowCount();
    if (n == 0) {
        showRecord(std::nullopt);
        return;
    }
    const QModelIndex index = model_->index(std::clamp(row, 0, n - 1), 0);
    // Setting the same row again would send no currentRowChanged, and the panel would keep old
    // values after a reload, so the record is shown directly.
    if (index.row() == currentRow())
        showRecord(model_->recno(index.row()));
    else
        list_->selectionModel()->setCurrentIndex(index,
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list_->scrollTo(index);
}

int ListScreen::currentRow() const
{
    const QModelIndex i = list_->selectionModel()->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void ListScreen::makeCurrent(int row)
{
    select(row);
    list_->setFocus();
}

int ListScreen::rowOr(std::optional<std::uint32_t> recno, int fallback) const
{
    const int row = recno ? model_->rowOf(*recno) : -1;
    return row >= 0 ? row : fallback;
}

bool ListScreen::confirm(const QString& text, const QString& title)
{
    return ctx_.platform.message(this, MessageBox{text, title, MessageBox::Icon::Warning,
                                                  MessageBox::Ok | MessageBox::Cancel, MessageBox::Ok}) ==
           MessageBox::Ok;
}

// Turns a StoreError into a refusal, so callers handle a failed write and a rejected value alike.
// A message is shown after a success too, but the focus moves to a box just for a refusal that
// names one.
Outcome ListScreen::attempt(const std::function<Outcome()>& write)
{
    Outcome o;
    try {
        o = write();
    } catch (const StoreError& e) { // nothing was written
        o = Outcome::refuse(e.message());
    }
    if (!o.message.isEmpty())
        ctx_.platform.inform(this, o.message);
    if (o.refused && o.box >= 0)
        focusBox(o.box);
    return o;
}

void ListScreen::editClicked()
{
    if (!permits(Action::Edit))
        return;
    if (mode_ != Mode::Edit) {
        // The record number finds the row again if saving moves it; the row number is the fallback
        // when the record is no longer listed.
        remembered_ = currentRow();
        editing_ = currentRecno();
        setMode(Mode::Edit);
        return;
    }
    // A refused save returns and keeps edit mode with the typed values. Declining the confirmation
    // does not: it goes on below without saving, and the reload puts the stored values back.
    const bool confirmed =
        !rules_.confirmEdit || confirm(QStringLiteral("确定要修改数据吗?"), QStringLiteral("修改确认"));
    if (confirmed && attempt([this] { return saveEdit(); }).refused)
        return;
    // The row just changed stays current, also when the change moved it in the list.
    setMode(Mode::Browse);
    reload();
    select(rowOr(editing_, remembered_));
    list_->setFocus();
}

void ListScreen::addClicked()
{
    if (!permits(Action::Add))
        return;
    if (mode_ != Mode::Add) {
        remembered_ = currentRow();
        setMode(Mode::Add);
        return;
    }
    // Stays empty when the operator declines, so the row remembered at the first press is
    // selected, unless the rules ask for the last row, which applies in both cases.
    std::optional<std::uint32_t> added;
    if (confirm(QStringLiteral("确定要录入数据吗?"), QStringLiteral("录入确认"))) {
        const Outcome o = attempt([this] { return saveAdd(); });
        if (o.refused)
            return;
        added = o.recno;
    }
    setMode(Mode::Browse);
    reload();
    select(rules_.afterAdd == Rules::AfterAdd::LastRow ? model_->rowCount() - 1 : rowOr(added, remembered_));
    list_->setFocus();
}

void ListScreen::deleteClicked()
{
    if (!permits(Action::Delete))
        return;
    const int at = std::max(currentRow(), 0);
    const int above = std::max(at - 1, 0);
    // From row 5, a declined confirmation selects row 4 under RowAboveEvenAfterCancel and row 5
    // otherwise. A refused removal stays on row 5; a successful one goes to row 0 under FirstRow
    // and to row 4 otherwise.
    int row = rules_.afterDelete == Rules::AfterDelete::RowAboveEvenAfterCancel ? above : at;
    if (confirm(QStringLiteral("确定要删除当前记录吗?"), QStringLiteral("删除确认"))) {
        const bool removed = !attempt([this] { return removeCurrent(); }).refused;
        row = !removed ? at : rules_.afterDelete == Rules::AfterDelete::FirstRow ? 0 : above;
    }
    setMode(Mode::Browse);
    reload();
    select(row);
    list_->setFocus();
}

void ListScreen::searchClicked()
{
    switch (mode_) {
    case Mode::Browse:
        ctx_.platform.inform(this, QStringLiteral("请在红色的区域内输入或选择查找的条件和范围,不确定的项为空!"));
        setMode(Mode::Search);
        return;
    case Mode::Search: {
        // The conditions have to be read before setMode, which prepares the panel for another
        // mode.
        std::vector<std::uint32_t> found = searchRows(scope());
        if (found.empty()) {
            ctx_.platform.inform(this, QStringLiteral("没有符合条件的记录!"));
            setMode(Mode::Browse);
            showRows(listRows(rules_.noMatchShowsAll ? Scope::All : scope()), false);
            return;
        }
        ctx_.platform.inform(this, QStringLiteral("查找成功!找到了") + QString::number(found.size()) +
                                       QStringLiteral("条记录!"));
        // With showAllStage the search button next offers "显示全部"; without it the screen browses
        // the matches at once, and listHoldsMatches_ keeps them from being reloaded on activation.
        setMode(rules_.showAllStage ? Mode::Result : Mode::Browse);
        showRows(std::move(found), true);
        list_->setFocus();
        return;
    }
    case Mode::Result:
        setMode(Mode::Browse);
        showRows(listRows(Scope::All), false);
        return;
    case Mode::Edit:
    case Mode::Add:
        return;
    }
}

// While browsing this closes the screen for good. In the other modes, or with a step of the
// screen's own open, it is a cancel: kReopen makes execReopening build a new screen, and the typed
// values go with the old one.
void ListScreen::closeClicked()
{
    if ((mode_ == Mode::Browse || mode_ == Mode::Result) && !ownStepOpen())
        accept();
    else
        done(kReopen);
}

void ListScreen::scopeClicked()
{
    if (mode_ != Mode::Browse && mode_ != Mode::Result)
        return; // in search mode the option is one of the conditions
    setMode(Mode::Browse);
    reload();
    select(0);
    list_->setFocus();
}

// The end is noticed on the press after reaching it: in a list of 3, "下一条" from row 1 selects row
// 2 and stays enabled, and the next press disables it together with "末条". The first and last
// buttons disable their own pair at once.
void ListScreen::navigate(int button)
{
    const int row = currentRow(), n = model_->rowCount();
    const auto enable = [this](Nav a, Nav b, bool on) {
        // Remembered as well as applied, so setMode can restore the state when an edit or search
        // ends.
        navEnabled_[a] = navEnabled_[b] = on;
        nav_[a]->setEnabled(on);
        nav_[b]->setEnabled(on);
    };
    switch (Nav(button)) {
    case First:
        select(0);
        enable(First, Previous, false);
        enable(Next, Last, true);
        break;
    case Previous:
        if (row <= 0)
            enable(First, Previous, false);
        else
            select(row - 1);
        enable(Next, Last, true);
        break;
    case Next:
        if (row < 0 || row >= n - 1)
            enable(Next, Last, false);
        else
            select(row + 1);
        enable(First, Previous, true);
        break;
    case Last:
        select(n - 1);
        enable(Next, Last, false);
        enable(First, Previous, true);
        break;
    }
    list_->setFocus();
}

} // namespace tv
