/*
 * Shows the setup form and drives the rules in firstrun: confirm() collects the boxes into an
 * Input, has it checked, and writes it if nothing is refused. The dialog is accepted only after a
 * successful write; a refusal or a store error keeps it open for another try. The build methods
 * create the boxes, and the tab order, the focus and box() all use them afterwards.
 */
#include "firstrunscreen.h"
#include "inputlook.h"
#include "session/appcontext.h"
#include "ui/formwidgets.h"
#include "windowplace.h"

#include "platform/platform.h"
#include "store/storeerror.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

// The window hints give a title bar without a close box, which leaves "关闭" and Esc as the ways to
// give up; both reject.
FirstRunScreen::FirstRunScreen(AppContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ctx_(ctx)
{
    setObjectName(QStringLiteral("zc"));
    setWindowTitle(QStringLiteral("注册窗口"));

    // Has to come first: it sets the six box pointers that the tab order and the initial focus
    // need.
    QLayout* form = buildForm();
    QWidget* note = buildNote();

    auto* confirm = button("zc_confirm", QStringLiteral("确认"), this);
    // As the default button it is pressed by Enter from any of the input boxes.
    confirm->setDefault(true);
    auto* close = button("zc_close", QStringLiteral("关闭"), this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 18);
    layout->setSpacing(14);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addLayout(buttonRow({confirm, close}));

    // The number box is left out because it is disabled and cannot be tabbed to. Seven entries
    // make six neighbouring pairs, so the loop starts at 1.
    QWidget* order[] = {organization_, administrator_, password_, passwordAgain_, community_, confirm, close};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    connect(confirm, &QPushButton::clicked, this, &FirstRunScreen::confirm);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    centreOnScreen(this);
    organization_->setFocus();
}

QLayout* FirstRunScreen::buildForm()
{
    auto makeBox = [this](const char* name) {
        auto* b = new QLineEdit(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumWidth(220);
        return b;
    };
    organization_ = makeBox("zc_organization");
    administrator_ = makeBox("zc_administrator");
    password_ = makeBox("zc_password");
    passwordAgain_ = makeBox("zc_password_again");
    community_ = makeBox("zc_community");
    number_ = makeBox("zc_number");
    echoStars(password_);
    echoStars(passwordAgain_);
    // The mask holds at most two digits. When communityNumber() finds none left the box stays
    // empty, its text() is an empty string, and confirm() is then refused.
    number_->setInputMask(QStringLiteral("99"));
    number_->setText(firstrun::communityNumber(ctx_.db));
    number_->setEnabled(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("单位名称"), organization_);
    form->addRow(QStringLiteral("用户姓名"), administrator_);
    form->addRow(QStringLiteral("用户密码"), password_);
    form->addRow(QStringLiteral("重输密码"), passwordAgain_);
    form->addRow(QStringLiteral("小 区 名"), community_);
    form->addRow(QStringLiteral("小 区 号"), number_);
    return form;
}

QWidget* FirstRunScreen::buildNote()
{
    auto* note = new QGroupBox(QStringLiteral("说明"), this);
    note->setObjectName(QStringLiteral("zc_note"));
    auto* noteLayout = new QVBoxLayout(note);
    for (const char16_t* line : {u"你是本软件的新用户,请你自已设定好以上信息!", u"这个用户姓名将被赋予超级用户权限!",
                                 u"* 用户姓名请填写真实姓名"}) {
        auto* l = new QLabel(QString::fromUtf16(line), note);
        l->setWordWrap(true);
        noteLayout->addWidget(l);
    }
    return note;
}

// Translates the widget-free Box of a refusal into the edit line that gets the focus. A new
// enumerator needs a case here, or it ends at the organization box.
QLineEdit* FirstRunScreen::box(firstrun::Box b) const
{
    switch (b) {
    case firstrun::Box::Organization:
        return organization_;
    case firstrun::Box::Administrator:
        return administrator_;
    case firstrun::Box::Password:
        return password_;
    case firstrun::Box::PasswordAgain:
        return passwordAgain_;
    case firstrun::Box::Community:
        return community_;
    case firstrun::Box::Number:
        return number_;
    }
    return organization_;
}

// The order is check, write, accept. Nothing reaches the store before check() has passed.
void FirstRunScreen::confirm()
{
    // Filled by position, so the order must follow the fields of firstrun::Input; as all are
    // strings, a swap would still compile.
    const firstrun::Input in{organization_->text(),  administrator_->text(), password_->text(),
                             passwordAgain_->text(), community_->text(),     number_->text()};
    if (const auto refusal = firstrun::check(in)) {
        // Cleared before the message appears, so both boxes are already empty when the focus
        // returns to the first of them.
        if (refusal->clearPasswords) {
            password_->clear();
            passwordAgain_->clear();
        }
        ctx_.platform.message(this, MessageBox{refusal->message});
        box(refusal->box)->setFocus();
        return;
    }
    try {
        firstrun::write(ctx_.db, in);
    } catch (const StoreError& e) {
        // The boxes keep their contents, so a value that did not fit its field can be shortened
        // and confirmed again.
        ctx_.platform.message(this, MessageBox{e.message(), QStringLiteral("出错了"), MessageBox::Icon::Critical});
        return;
    }
    // Empties the password boxes on success, so the typed text does not stay in the widgets while
    // the dialog object lives on.
    password_->clear();
    passwordAgain_->clear();
    accept();
}

} // namespace tv
