/*
 * Lets the operator edit the stored start-up and receipt settings in one fixed-size dialog. The
 * constructor builds the widgets, lays them out and fills them once from Settings::read; the OK
 * button gathers them into a SettingsForm for Settings::save and closes the dialog only if that is
 * not refused. credentialKept_ travels with the form to tell a stored password from a typed one.
 * The background button works apart from this and changes the desktop at once.
 */
#include "basicsettingsscreen.h"

#include "platform/platform.h"
#include "session/appcontext.h"
#include "session/desktopwindow.h"
#include "store/database.h"
#include "store/storeerror.h"
#include "ui/formwidgets.h"
#include "ui/screenheading.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

namespace {

// What the password box shows for a stored credential: never the value itself.
const QString kMask = QStringLiteral("******");

} // namespace

// The parts are built before the root layout takes them, and the settings are shown before the
// signals are connected. That is why showSettings sets the panel's visibility itself and does not
// rely on toggled.
BasicSettingsScreen::BasicSettingsScreen(AppContext& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx), settings_(ctx.db)
{
    setObjectName(QStringLiteral("jbsz"));
    setWindowTitle(QStringLiteral("系统基本设置"));
    const QString focusGrey = QStringLiteral("QComboBox:focus { background-color: rgb(240, 239, 245); }");
    setStyleSheet(focusGrey);

    buildStartOptions();
    // Both layouts come back without a parent; addLayout below hands them to the root layout,
    // while their widgets already belong to the dialog.
    QLayout* receipt = buildReceiptForm();
    QLayout* buttons = buildButtons();

    auto* root = new QVBoxLayout(this);
    // The window keeps one size: the auto-login panel keeps its place while it is hidden.
    root->setSizeConstraint(QLayout::SetFixedSize);
    keepPlaceWhenHidden(autoPanel_);
    root->addWidget(screenHeading(QStringLiteral("系统基本设置"), this));
    root->addWidget(autoLogin_);
    root->addWidget(autoPanel_);
    root->addWidget(checkResolution_);
    root->addWidget(rotate_);
    root->addLayout(receipt);
    root->addLayout(buttons);

    showSettings();

    // Typing drops the stored credential the mask stood for.
    connect(password_, &QLineEdit::textEdited, this, [this] { credentialKept_ = false; });
    // The panel is only hidden, not emptied, so switching auto-login off and on again keeps what
    // was typed in it.
    connect(autoLogin_, &QCheckBox::toggled, autoPanel_, &QWidget::setVisible);
}

void BasicSettingsScreen::buildStartOptions()
{
    autoLogin_ = new QCheckBox(QStringLiteral("自动登陆"), this);
    autoLogin_->setObjectName(QStringLiteral("autoLoginBox"));
    autoPanel_ = new QWidget(this);
    autoPanel_->setObjectName(QStringLiteral("autoLoginPanel"));
    auto* autoForm = new QFormLayout(autoPanel_);
    community_ = new QComboBox(autoPanel_);
    community_->setObjectName(QStringLiteral("communityBox"));
    const Table& xq = ctx_.db.table(QStringLiteral("xq"));
    // One entry for each row the scan visits. The list must be filled before showSettings, which
    // looks the stored community up in it.
    xq.scan([&](const RecordView& r) { community_->addItem(r.text(xq.field(u"小区名"))); });
    userName_ = new QLineEdit(autoPanel_);
    userName_->setObjectName(QStringLiteral("userNameBox"));
    password_ = new QLineEdit(autoPanel_);
    password_->setObjectName(QStringLiteral("passwordBox"));
    password_->setEchoMode(QLineEdit::Password);
    autoForm->addRow(QStringLiteral("小  区："), community_);
    autoForm->addRow(QStringLiteral("用户名："), userName_);
    autoForm->addRow(QStringLiteral("密  码："), password_);

    checkResolution_ = new QCheckBox(QStringLiteral("进入系统时检测分辩率"), this);
    checkResolution_->setObjectName(QStringLiteral("checkResolutionBox"));
    rotate_ = new QCheckBox(QStringLiteral("每次启动时自动更换背景"), this);
    rotate_->setObjectName(QStringLiteral("rotateBox"));
}

QLayout* BasicSettingsScreen::buildReceiptForm()
{
    auto* receipt = new QFormLayout;
    lines_ = new QLineEdit(this);
    lines_->setObjectName(QStringLiteral("linesBox"));
    // The validator limits typing to -99 to 999, but an empty box or a lone minus sign is still
    // possible while typing. confirm() passes the text on unconverted, so Settings::save has to
    // cope with these.
    lines_->setValidator(new QIntValidator(-99, 999, lines_));
    title_ = new QLineEdit(this);
    title_->setObjectName(QStringLiteral("titleBox"));
    paper_ = new QComboBox(this);
    paper_->setObjectName(QStringLiteral("paperBox"));
    paper_->addItems({QStringLiteral("B5"), QStringLiteral("A4")});
    receipt->addRow(QStringLiteral("收费单默认打印条数："), lines_);
    receipt->addRow(QStringLiteral("打印收费单标题："), title_);
    receipt->addRow(QStringLiteral("收费单使用纸型："), paper_);
    return receipt;
}

QLayout* BasicSettingsScreen::buildButtons()
{
    auto* background = button("backgroundButton", QStringLiteral("换个背景"), this, EnterPresses::No);
    auto* ok = button("okButton", QStringLiteral("确定"), this, EnterPresses::No);
    auto* cancel = button("cancelButton", QStringLiteral("取消"), this, EnterPresses::No);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(background);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    connect(background, &QPushButton::clicked, this, &BasicSettingsScreen::nextBackground);
    connect(ok, &QPushButton::clicked, this, &BasicSettingsScreen::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return buttons;
}

// Only the constructor calls this, when the password box is still empty, so there is no branch to
// clear it when no credential is kept.
void BasicSettingsScreen::showSettings()
{
    const SettingsForm f = settings_.read();
    autoLogin_->setChecked(f.autoLogin);
    autoPanel_->setVisible(f.autoLogin);
    userName_->setText(f.userName);
    // Without auto-login no community is selected. A stored name that is not in the list has the
    // same result, as findText then gives -1.
    community_->setCurrentIndex(f.autoLogin ? community_->findText(f.community) : -1);
    credentialKept_ = f.credentialKept;
    if (credentialKept_)
        password_->setText(kMask);
    checkResolution_->setChecked(f.checkResolution);
    rotate_->setChecked(f.rotateBackground);
    lines_->setText(f.lines);
    title_->setText(f.title);
    // A stored paper other than B5 or A4 leaves the box without a selection, and confirm() would
    // then pass an empty text.
    paper_->setCurrentIndex(paper_->findText(f.paper));
}

// Every box is handed over, including those of a hidden auto-login panel; f.autoLogin tells save
// whether the option is on.
void BasicSettingsScreen::confirm()
{
    SettingsForm f;
    f.autoLogin = autoLogin_->isChecked();
    f.userName = userName_->text();
    f.credentialKept = credentialKept_;
    // While the credential is kept, the box holds only the mask, so an empty text is passed and
    // the asterisks cannot be taken for a password. setText does not emit textEdited, so showing
    // the mask leaves the flag alone.
    f.typedPassword = credentialKept_ ? QString() : password_->text();
    f.community = community_->currentText();
    f.checkResolution = checkResolution_->isChecked();
    f.rotateBackground = rotate_->isChecked();
    f.lines = lines_->text();
    f.title = title_->text();
    f.paper = paper_->currentText();
    Outcome o;
    try {
        o = settings_.save(f, ctx_.login);
    } catch (const StoreError& e) {
        // Turned into a refusal so that a store error is reported like any other one and the
        // dialog stays open with its contents.
        o = Outcome::refuse(e.message());
    }
    ctx_.platform.inform(this, o.message);
    if (!o.refused) {
        accept();
        return;
    }
    // The order gives o.box its meaning here: 0 is the community, 1 the user name, 2 the password.
    // A negative value names no box, and the focus then stays where it is.
    QWidget* const boxes[] = {community_, userName_, password_};
    if (o.box >= 0)
        boxes[o.box]->setFocus();
}

// Takes effect without the OK button, and cancelling the dialog does not put the earlier picture
// back on the desktop. A store error and a missing picture each end in a message, with the desktop
// left as it was.
void BasicSettingsScreen::nextBackground()
{
    std::optional<QString> picture;
    try {
        picture = settings_.nextBackground();
    } catch (const StoreError& e) {
        ctx_.platform.message(this, MessageBox{e.message(), QStringLiteral("出错了")});
        return;
    }
    if (!picture) {
        ctx_.platform.message(this,
                              MessageBox{QStringLiteral("背景文件有误,请再换一次试试!"), QStringLiteral("出错了")});
        return;
    }
    // The dialog may have no desktop window to reach, in which case no picture is set.
    if (DesktopWindow* window = DesktopWindow::of(this))
        window->setBackground(*picture);
}

} // namespace tv
