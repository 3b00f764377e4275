/*
 * Shows the login dialog and passes each press of 确认 to gate_, which holds the rules. The boxes
 * are filled from the gate's lists, an auto-login is preselected, and a timer then presses the
 * button on the operator's behalf. masked_ tells whether the stars in the password box stand for
 * the kept credential or for typed text; it must change together with the credential. busy_ keeps
 * a second attempt out while one is being handled, since message boxes run their own event loop.
 */
#include "loginscreen.h"
#include "inputlook.h"
#include "session/appcontext.h"
#include "ui/formwidgets.h"
#include "windowplace.h"

#include "store/storeerror.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tv {

namespace {
// What the password box shows while the auto-login credential stands behind it.
const QString kMask(8, QLatin1Char('*'));

// Arrow and modifier keys carry no text, so moving about in the mask leaves it in place.
// Backspace, Delete and paste are tested by key, whatever text their events carry.
bool editsText(const QKeyEvent* k)
{
    return !k->text().isEmpty() || k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete ||
           k->matches(QKeySequence::Paste);
}
} // namespace

LoginScreen::LoginScreen(AppContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), ctx_(ctx), gate_(ctx.db)
{
    // Starts from an empty login, so a cancelled dialog leaves no earlier operator or rights in
    // the context.
    ctx_.login = LoginState{};
    setObjectName(QStringLiteral("logo"));
    setWindowTitle(QStringLiteral("系统登录"));

    buildBoxes();
    layOutWindow(); // the buttons below the boxes, in tab order
    showAutoLogin();
    startAutoLoginTimer();

    // The splash stays up until the login has succeeded: keep clear of it.
    const QWidget* splash = nullptr;
    // The splash is recognised by its object name "fm" and counts only while visible; with no such
    // window `splash` stays null.
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"fm" && w->isVisible())
            splash = w;
    placeBelow(this, splash);
    community_->setFocus();
}

void LoginScreen::buildBoxes()
{
    community_ = new QComboBox(this);
    community_->setObjectName(QStringLiteral("logo_community"));
    community_->addItems(gate_.communities());
    administrator_ = new QComboBox(this);
    administrator_->setObjectName(QStringLiteral("logo_administrator"));
    administrator_->addItems(gate_.administrators());
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("logo_password"));
    echoStars(password_);
    // The dialog sees the password box's key presses before the box does, which lets eventFilter()
    // remove the mask in time.
    password_->installEventFilter(this);
    // textEdited comes from the operator's edits and not from setText(), so showMask() does not
    // set this off.
    connect(password_, &QLineEdit::textEdited, this, [this] {
        if (masked_) { // pasted or dropped onto the mask: start again from an empty box
            gate_.dropCredential();
            showMask(false);
        }
    });
    for (QWidget* w :
         {static_cast<QWidget*>(community_), static_cast<QWidget*>(administrator_), static_cast<QWidget*>(password_)}) {
        w->setMinimumWidth(200);
        tintOnFocus(w);
    }
}

void LoginScreen::layOutWindow()
{
    confirm_ = button("logo_confirm", QStringLiteral("确认"), this);
    // Enter in one of the boxes presses this button.
    confirm_->setDefault(true);
    auto* cancel = button("logo_cancel", QStringLiteral("取消"), this);
    connect(confirm_, &QPushButton::clicked, this, &LoginScreen::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("小  区"), community_);
    form->addRow(QStringLiteral("用户名"), administrator_);
    form->addRow(QStringLiteral("密  码"), password_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 20);
    layout->setSpacing(16);
    layout->addLayout(form);
    layout->addLayout(buttonRow({confirm_, cancel}));
    setTabOrder(community_, administrator_);
    setTabOrder(administrator_, password_);
    setTabOrder(password_, confirm_);
    setTabOrder(confirm_, cancel);
}

// Index -1 means nothing chosen: currentText() is then empty and the gate refuses until the
// operator picks an entry. findText() also gives -1, so an auto-login name that is no longer in
// its list leaves that list blank.
void LoginScreen::showAutoLogin()
{
    community_->setCurrentIndex(-1);
    administrator_->setCurrentIndex(-1);
    if (const auto& a = gate_.autoLogin()) {
        community_->setCurrentIndex(community_->findText(a->community));
        administrator_->setCurrentIndex(administrator_->findText(a->administrator));
        // A settings row with an empty password has no credential to stand for, so the box stays
        // empty.
        showMask(gate_.credentialKept());
    }
}

void LoginScreen::startAutoLoginTimer()
{
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("logo_timer"));
    timer_->setInterval(500);
    timer_->setSingleShot(true); // only its first tick acts
    connect(timer_, &QTimer::timeout, this, &LoginScreen::tick);
    timer_->start();
}

// Goes through the button, so an auto-login takes the same path as a press by the operator.
// Without an auto-login the tick does nothing.
void LoginScreen::tick()
{
    if (gate_.autoLogin())
        confirm_->click();
}

bool LoginScreen::eventFilter(QObject* watched, QEvent* e)
{
    // Typing into the mask drops the credential behind it and starts an empty box.
    if (watched == password_ && masked_ && e->type() == QEvent::KeyPress && editsText(static_cast<QKeyEvent*>(e))) {
        gate_.dropCredential();
        showMask(false);
    }
    // The key is not swallowed: it goes on to the box, which is empty by now, so typing "a" on the
    // mask leaves just "a".
    return QDialog::eventFilter(watched, e);
}

// Writes the box in both cases, so showMask(false) also wipes a typed password and not only the
// stars.
void LoginScreen::showMask(bool on)
{
    masked_ = on;
    password_->setText(on ? kMask : QString());
}

QWidget* LoginScreen::box(login::Box b) const
{
    switch (b) {
    case login::Box::Community:
        return community_;
    case login::Box::Administrator:
        return administrator_;
    case login::Box::Password:
        return password_;
    }
    // Not reached for the three values of the enum; it gives the function a result on every path.
    return password_;
}

void LoginScreen::confirm()
{
    if (busy_) // a tick while one of this press's message boxes is up
        return;
    busy_ = true;
    // The stars are never handed over as a password: a masked box yields an empty text and the
    // gate uses its credential instead.
    const login::Attempt attempt{community_->currentText(), administrator_->currentText(),
                                 masked_ ? QString() : password_->text()};
    login::Outcome o;
    try {
        o = gate_.confirm(attempt, ctx_.login);
    } catch (const StoreError& e) {
        gate_.dropCredential(); // as after any try: the box is emptied
        showMask(false);
        ctx_.platform.message(this, MessageBox{e.message(), QStringLiteral("出错了"), MessageBox::Icon::Critical});
        password_->setFocus();
        busy_ = false;
        return;
    }
    // A refusal leaves the password box as it is, so the operator corrects only the box named.
    // After the other outcomes the gate has no credential to keep a mask for, or the dialog is
    // about to close.
    if (o.kind != login::Outcome::Kind::Refused)
        showMask(false);
    if (o.kind == login::Outcome::Kind::LoggedIn) {
        // busy_ stays set here, so a late timer tick cannot start another attempt after the login.
        accept();
        return;
    }
    ctx_.platform.message(this, o.message);
    busy_ = false;
    if (o.kind == login::Outcome::Kind::IllegalUser) {
        // Closes with a result code of its own, apart from Accepted (1) and Rejected (0), so the
        // caller can tell this end from a cancel.
        done(IllegalUser);
        return;
    }
    box(o.focus)->setFocus();
}

} // namespace tv
