/*
 * Shows the administrators in a list with an editing panel beside it, and supplies the hooks
 * through which ListScreen lists, searches, edits, adds and deletes. Rows and writes go through
 * Administrators, which decides what the operator may do; the widgets are only enabled or locked
 * to match. A mode change passes through preparePanel, which sets up the boxes, and a save
 * collects them again through panel(). Changing a password is a separate two-click step on one
 * button, tracked by changingPassword_, and it holds the list and the other buttons locked until
 * the change succeeds.
 */
#include "administratorsscreen.h"

#include "platform/platform.h"
#include "session/appcontext.h"
#include "session/desktopwindow.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/storeerror.h"
#include "ui/entermoveson.h"
#include "ui/formwidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

namespace {

// The captions of the 17 check boxes, in the order of gly's flag fields.
const char16_t* const kFlagCaptions[LoginState::kFlagCount] = {
    u"增加住户",           u"修改住户",     u"删除住户",     u"增加小区", u"修改小区",  u"删除小区",
    u"增加收费项目",       u"删除收费项目", u"修改收费项目", u"数据备份", u"数据恢复",  u"允许抄表",
    u"允许生成固定类单据", u"允许收费",     u"打印单据",     u"统计汇总", u"系统初始化"};

// Stands in the password box for any existing row, since Administrator carries no password to
// show.
const QString kMask = QStringLiteral("******");

ListScreen::Rules rules(const Table& gly)
{
    ListScreen::Rules r;
    r.caption = QStringLiteral("管理员设置管理");
    r.heading = QStringLiteral("管理员设置");
    // Three fixed columns come first, then one for each permission field in schema order.
    // gly.field turns each caption into the field's position in the table.
    for (const char16_t* h : {u"管理员编号", u"管理员", u"用户类型"})
        r.columns.push_back({QString::fromUtf16(h), gly.field(h)});
    for (const QString& f : schema::permissionFields())
        r.columns.push_back({f, gly.field(f)});
    r.confirmEdit = false;
    r.afterAdd = ListScreen::Rules::AfterAdd::NewRow;
    r.afterDelete = ListScreen::Rules::AfterDelete::RowAboveEvenAfterCancel;
    return r;
}

QLineEdit* masked(QLineEdit* box)
{
    box->setEchoMode(QLineEdit::Password);
    return box;
}

} // namespace

// rules() needs only the table, so it can run while the base class is being built, before admins_
// exists.
AdministratorsScreen::AdministratorsScreen(AppContext& ctx, QWidget* parent)
    : ListScreen(ctx, ctx.db.table(QStringLiteral("gly")), rules(ctx.db.table(QStringLiteral("gly"))), parent),
      admins_(ctx.db)
{
    setObjectName(QStringLiteral("glysz"));
    auto* panel = new QWidget(this);
    auto* basic = new QGroupBox(QStringLiteral("基本设置"), panel);
    auto* form = new QFormLayout(basic);
    // Builds one labelled line of the form. The label is handed back through `caption` only for
    // boxes that are hidden later, because the label has to be hidden along with its box.
    const auto box = [&](const char* name, const char16_t* label, QLabel** caption = nullptr) {
        auto* b = new QLineEdit(basic);
        b->setObjectName(QLatin1String(name));
        enterMovesOn(b);
        auto* l = new QLabel(QString::fromUtf16(label), basic);
        form->addRow(l, b);
        if (caption)
            *caption = l;
        return b;
    };
    number_ = box("numberBox", u"管理员编号");
    name_ = box("nameBox", u"管理员姓名");
    type_ = new QComboBox(basic);
    type_->setObjectName(QStringLiteral("typeBox"));
    form->addRow(QStringLiteral("管理员类型"), type_);
    password_ = masked(box("passwordBox", u"管理员密码"));
    passwordButton_ = button("passwordButton", QStringLiteral("更改密码"), basic, EnterPresses::No);
    form->addRow(QString(), passwordButton_);
    newPassword_ = masked(box("newPasswordBox", u"输入新密码", &newPasswordLabel_));
    confirmation_ = masked(box("confirmationBox", u"确认新密码", &confirmationLabel_));

    auto* rights = new QGroupBox(QStringLiteral("权限设置"), panel);
    auto* grid = new QGridLayout(rights);
    for (int i = 0; i < LoginState::kFlagCount; ++i) {
        auto* c = new QCheckBox(QString::fromUtf16(kFlagCaptions[i]), rights);
        c->setObjectName(QStringLiteral("flag%1").arg(i + 1));
        // Two boxes to a row: index 5 lands in row 2, column 1, and the last, index 16, stands
        // alone in row 8. Object names count from 1, so index 16 is flag17.
        grid->addWidget(c, i / 2, i % 2);
        flags_[std::size_t(i)] = c;
    }
    auto* column = new QVBoxLayout(panel);
    column->addWidget(basic);
    column->addWidget(rights);
    column->addStretch();
    connect(passwordButton_, &QPushButton::clicked, this, &AdministratorsScreen::passwordClicked);
    showPasswordBoxes(false);
    setPanel(panel);
    resize(1000, 640);
}

std::vector<std::uint32_t> AdministratorsScreen::listRows(Scope) { return admins_.all(); }

std::vector<std::uint32_t> AdministratorsScreen::searchRows(Scope)
{
    // With no type selected currentText() is empty, which is how a search starts out after
    // preparePanel.
    return admins_.search({number_->text(), name_->text(), type_->currentText()});
}

// Without a record the panel is filled from a blank Administrator: the texts are emptied, findText
// gives -1 so no type is selected, and the flags are unchecked.
void AdministratorsScreen::showRecord(std::optional<std::uint32_t> recno)
{
    const Administrator a = recno ? admins_.read(*recno) : Administrator{};
    number_->setText(a.number);
    name_->setText(a.name);
    type_->setCurrentIndex(type_->findText(a.type));
    password_->setText(recno ? kMask : QString());
    for (std::size_t i = 0; i < flags_.size(); ++i)
        flags_[i]->setChecked(a.flags[i]);
}

// The password is not part of the result; saveAdd reads it from its boxes separately. While
// adding, `number` holds the placeholder text until Administrators::add replaces it.
Administrator AdministratorsScreen::panel() const
{
    Administrator a{number_->text(), name_->text(), type_->currentText(), {}};
    for (std::size_t i = 0; i < flags_.size(); ++i)
        a.flags[i] = flags_[i]->isChecked();
    return a;
}

// Sets every box for the mode, so nothing depends on which mode came before. The order matters:
// the type list is refilled before a type is selected, and showPasswordBoxes(false) runs before
// the confirmation box is switched on again for adding.
void AdministratorsScreen::preparePanel(Mode mode)
{
    const bool super = ctx().login.yhlx == Administrators::kSuper;
    const bool editing = mode == Mode::Edit, adding = mode == Mode::Add, searching = mode == Mode::Search;
    type_->clear();
    if (adding)
        type_->addItem(Administrators::kOrdinary);
    else
        type_->addItems({Administrators::kSuper, Administrators::kOrdinary});
    if (const auto recno = currentRecno(); editing && recno) // the row's own type, not the list's first entry
        type_->setCurrentIndex(type_->findText(admins_.read(*recno).type));
    number_->setReadOnly(!searching);
    // An ordinary user who edits can reach only the type box, in line with what
    // Administrators::change accepts from him.
    name_->setReadOnly(!(adding || searching || (editing && super)));
    type_->setEnabled(editing || adding || searching);
    password_->setReadOnly(!adding);
    password_->setEnabled(!searching);
    passwordButton_->setVisible(!adding && !searching);
    passwordButton_->setEnabled(mode == Mode::Browse || mode == Mode::Result);
    for (QCheckBox* c : flags_)
        c->setEnabled(adding || (editing && super));
    // This hides the confirmation box and clears its required mark too, so both are set again
    // below when adding. Moved after those lines, it would leave an add without a visible
    // confirmation.
    showPasswordBoxes(false);
    confirmationLabel_->setVisible(adding);
    confirmation_->setVisible(adding);
    confirmation_->clear();
    // The password is required only for an add; number and name are marked for a search as well.
    for (QWidget* w : {static_cast<QWidget*>(number_), static_cast<QWidget*>(name_), static_cast<QWidget*>(password_)})
        setRequired(w, adding || (searching && w != password_));
    setRequired(type_, editing || adding || searching);
    setRequired(confirmation_, adding);
    if (adding) {
        number_->setText(QStringLiteral("自动填写"));
        name_->clear();
        password_->clear();
        for (QCheckBox* c : flags_)
            c->setChecked(false);
        name_->setFocus();
    }
    if (searching) {
        number_->clear();
        name_->clear();
        type_->setCurrentIndex(-1);
        number_->setFocus();
    }
    // Reloads the stored row, which drops unsaved typing and selects the row's type again after
    // the list was refilled. With no current row the boxes keep their text.
    if (mode == Mode::Browse || mode == Mode::Result)
        if (const auto recno = currentRecno())
            showRecord(recno);
}

Outcome AdministratorsScreen::saveEdit()
{
    const Outcome o = admins_.change(ctx().login, panel());
    if (DesktopWindow* window = DesktopWindow::of(this); window && !o.refused)
        window->showLogin(ctx().login); // the operator's own row may have changed his name
    return o;
}

// add() writes the assigned number into the local copy, and it then replaces the placeholder in
// the box. After a refusal the panel stays as typed.
Outcome AdministratorsScreen::saveAdd()
{
    Administrator a = panel();
    const Outcome o = admins_.add(ctx().login, a, password_->text(), confirmation_->text());
    if (!o.refused)
        number_->setText(a.number);
    return o;
}

Outcome AdministratorsScreen::removeCurrent() { return admins_.remove(ctx().login, number_->text()); }

// The array follows the order of Administrators::Box, so box 3 (TypeBox) reaches type_. Both must
// change together, and the index is not checked here: callers must not pass a negative one.
void AdministratorsScreen::focusBox(int box)
{
    QWidget* const boxes[] = {number_, name_, password_, type_, newPassword_};
    boxes[box]->setFocus();
}

// Whatever is neither Edit nor Add is judged by the delete rule, so a new kind of action needs its
// own branch. The refusal is shown here, and the caller gets only the yes or no.
bool AdministratorsScreen::permits(Action action)
{
    const std::optional<QString> refusal = action == Action::Edit
                                               ? Administrators::refusesEdit(ctx().login, number_->text())
                                           : action == Action::Add ? Administrators::refusesAdd(ctx().login)
                                                                   : Administrators::refusesDelete(ctx().login);
    if (refusal)
        ctx().platform.inform(this, *refusal);
    return !refusal;
}

// The confirmation box serves both the add and the password change, so its required mark follows
// visibility here and is set again by preparePanel.
void AdministratorsScreen::showPasswordBoxes(bool shown)
{
    for (QWidget* w : {static_cast<QWidget*>(newPassword_), static_cast<QWidget*>(newPasswordLabel_),
                       static_cast<QWidget*>(confirmation_), static_cast<QWidget*>(confirmationLabel_)})
        w->setVisible(shown);
    setRequired(newPassword_, shown);
    setRequired(confirmation_, shown);
}

// The first click checks the right to change and opens the boxes; the second sends them to
// Administrators::changePassword. A refusal or a store error leaves the step open for another try.
void AdministratorsScreen::passwordClicked()
{
    // The other buttons are locked while the step lasts; those that were enabled before (the
    // navigation buttons keep their own state) come back when it ends.
    const auto setOthersEnabled = [&](bool on) {
        // The list must be taken before anything is disabled, as isEnabled() is what selects the
        // buttons. A navigation button already grey at the first row is not recorded, and so is
        // not enabled by the unlock.
        if (!on) {
            lockedButtons_.clear();
            for (QPushButton* b : findChildren<QPushButton*>())
                if (b != passwordButton_ && b->objectName() != QStringLiteral("closeButton") && b->isEnabled())
                    lockedButtons_.push_back(b);
        }
        for (QPushButton* b : lockedButtons_)
            b->setEnabled(on);
        // The second click reads number_ again, so the selected row must not change in between.
        findChild<QWidget*>(QStringLiteral("list"))->setEnabled(on);
    };
    auto* close = findChild<QPushButton*>(QStringLiteral("closeButton"));
    if (!changingPassword_) {
        if (auto r = Administrators::refusesPasswordChange(ctx().login, number_->text())) {
            ctx().platform.inform(this, *r);
            return;
        }
        changingPassword_ = true;
        showPasswordBoxes(true);
        newPassword_->clear();
        newPassword_->setPlaceholderText(QStringLiteral("新密码"));
        confirmation_->clear();
        passwordButton_->setText(QStringLiteral("确认更改"));
        close->setText(QStringLiteral("取消"));
        setOthersEnabled(false);
        newPassword_->setFocus();
        return;
    }
    // A store error becomes a refusal, so it is shown and handled on the same path as a rejected
    // password.
    Outcome o;
    try {
        o = admins_.changePassword(ctx().login, number_->text(), newPassword_->text(), confirmation_->text());
    } catch (const StoreError& e) {
        o = Outcome::refuse(e.message());
    }
    ctx().platform.inform(this, o.message);
    if (o.refused) {
        if (o.box >= 0)
            focusBox(o.box);
        return;
    }
    changingPassword_ = false;
    showPasswordBoxes(false);
    newPassword_->clear();
    confirmation_->clear();
    passwordButton_->setText(QStringLiteral("更改密码"));
    close->setText(QStringLiteral("关闭"));
    setOthersEnabled(true);
}

} // namespace tv
