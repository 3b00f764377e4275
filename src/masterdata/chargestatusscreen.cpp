/*
 * Shows whether one fixed item is being charged and lets the operator start or repair the
 * charging, stop it or check again. The actions share a path: working() puts up a progress text
 * and restarts the bar, status_ does the work, and showResult() sets the final text and colour.
 * bar_ and barColour_ hold what the bar looks like, and drawBar() alone carries them over to the
 * widgets, called by the actions and by a repeating timer. The first check starts by itself once
 * the window has been shown.
 */
#include "chargestatusscreen.h"

#include "ui/formwidgets.h"
#include "ui/screenheading.h"

#include "platform/platform.h"
#include "session/appcontext.h"
#include "store/storeerror.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tv {

namespace {

// Used for the button and for both mentions of it in the notes, so that the wording stays the
// same.
const QString kRepairName = QStringLiteral("修复或开始收费");

// A small square in a result colour, for the legend.
QLabel* mark(const QColor& colour, QWidget* parent)
{
    auto* m = new QLabel(parent);
    m->setFixedSize(16, 16);
    m->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(colour.name()));
    return m;
}

} // namespace

// The item is handed over once, here. Nothing in the class sets another one later, so a different
// item needs a new screen.
ChargeStatusScreen::ChargeStatusScreen(AppContext& ctx, const ChargeStatusHandOver& item, QWidget* parent)
    : QDialog(parent), ctx_(ctx), status_(ctx.db, ctx.year1, item.sfzt_xqh, item.sfzt_xmbh)
{
    setObjectName(QStringLiteral("sfxmyz"));
    setWindowTitle(QStringLiteral("收费状态查询、设置"));
    setModal(false);

    // buildStateRow() creates barFrame_ and text_, which have no initial value in the class. It
    // must run before the drawBar() below and before the first tick.
    QLayout* legend = buildLegend();
    QLayout* state = buildStateRow();
    QWidget* notes = buildNotes();
    QLayout* buttons = buildButtons();

    auto* root = new QVBoxLayout(this);
    root->addWidget(screenHeading(QStringLiteral("收费状态设置"), this));
    root->addLayout(legend);
    root->addLayout(state);
    root->addWidget(new QLabel(QStringLiteral("说明："), this));
    root->addWidget(notes);
    root->addLayout(buttons);

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("workingTimer"));
    timer_->setInterval(WorkingBar::kIntervalMs);
    connect(timer_, &QTimer::timeout, this, &ChargeStatusScreen::tick);
    // The timer is not stopped when a result is shown. Ticks go on while the screen exists, and
    // bar_ decides what they still change.
    timer_->start();
    drawBar();
}

// Colours and texts come from the same functions that showResult() uses, so the legend cannot
// differ from the bar. NoResidents has no entry here.
QLayout* ChargeStatusScreen::buildLegend()
{
    auto* legend = new QHBoxLayout;
    for (ChargeStatus::State s :
         {ChargeStatus::State::Stopped, ChargeStatus::State::Charged, ChargeStatus::State::Irregular}) {
        legend->addWidget(mark(ChargeStatus::colour(s), this));
        legend->addWidget(new QLabel(ChargeStatus::text(s), this));
        legend->addSpacing(16);
    }
    legend->addStretch();
    return legend;
}

QLayout* ChargeStatusScreen::buildStateRow()
{
    auto* track = new QWidget(this); // the bar's full extent
    track->setFixedSize(WorkingBar::kFullWidth, 18);
    // The frame sits in the track without a layout, so drawBar() can set its width freely. The
    // track keeps its full width, and the text beside it does not move as the bar grows.
    barFrame_ = new QFrame(track);
    barFrame_->setObjectName(QStringLiteral("statusBar"));
    barFrame_->setFixedHeight(18);
    text_ = new QLabel(QStringLiteral("正在检测 - - - -"), this);
    text_->setObjectName(QStringLiteral("statusText"));
    QSizePolicy keepPlace = text_->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true); // blinking moves nothing
    text_->setSizePolicy(keepPlace);
    auto* state = new QHBoxLayout;
    state->addWidget(new QLabel(QStringLiteral("当前收费状态"), this));
    state->addWidget(track);
    state->addWidget(text_, 1);
    return state;
}

QWidget* ChargeStatusScreen::buildNotes()
{
    const QString quoted = QLatin1Char('"') + kRepairName + QLatin1Char('"');
    auto* notes = new QLabel(QStringLiteral("注意: 1、若收费状态异常，说明有部份住户没有在收费状态监测下,此时建议\n") +
                                 QStringLiteral("使用") + quoted + QStringLiteral("功能加以修复。\n") +
                                 QStringLiteral("2、新忝加的收费项目默认为停止状态，可点") + quoted +
                                 QStringLiteral("按扭开始\n") + QStringLiteral("收费。\n") +
                                 QStringLiteral("3、使用停止收费功能后，该收费项目将不在系统监测中。"),
                             this);
    notes->setObjectName(QStringLiteral("notes"));
    return notes;
}

QLayout* ChargeStatusScreen::buildButtons()
{
    auto* repair = button("repairButton", kRepairName, this, EnterPresses::No);
    auto* stop = button("stopButton", QStringLiteral("停止收费"), this, EnterPresses::No);
    auto* recheck = button("recheckButton", QStringLiteral("重新检测"), this, EnterPresses::No);
    auto* exit = button("exitButton", QStringLiteral("退出"), this, EnterPresses::No);
    connect(repair, &QPushButton::clicked, this, &ChargeStatusScreen::repair);
    connect(stop, &QPushButton::clicked, this, &ChargeStatusScreen::stop);
    // The working text is set here and not in check(), because check() also runs on opening, when
    // the label already has this text, and after a failed repair or stop.
    connect(recheck, &QPushButton::clicked, this, [this] {
        working(QStringLiteral("正在检测 - - - -"));
        check();
    });
    connect(exit, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {repair, stop, recheck, exit})
        buttons->addWidget(b);
    return buttons;
}

void ChargeStatusScreen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window that is not modal can be hidden and shown again. The flag keeps the automatic check
    // to the first time.
    if (checkedOnOpening_)
        return;
    checkedOnOpening_ = true;
    // Once the screen is on view, so that the message of a community without residents
    // stands over it.
    QTimer::singleShot(0, this, &ChargeStatusScreen::check);
}

// Leaves barColour_ alone, so the bar runs in the colour of the last result, or in the initial
// grey (192, 192, 192) before there is one.
void ChargeStatusScreen::working(const QString& text)
{
    text_->setText(text);
    bar_.restart();
    drawBar();
}

void ChargeStatusScreen::check()
{
    ChargeStatus::State state;
    try {
        state = status_.check();
    } catch (const StoreError& e) {
        ctx_.platform.inform(this, e.message());
        // `state` has no value when the check threw, so showResult() must not be reached.
        return;
    }
    // The result goes up first, so that the message about missing residents appears over a
    // finished display.
    showResult(state);
    if (state == ChargeStatus::State::NoResidents)
        ctx_.platform.inform(this, QStringLiteral("该小区目前无住户,请先录入住户资料后再执行本操作"));
}

void ChargeStatusScreen::repair()
{
    working(QStringLiteral("正在开始或修复收费 - - - -"));
    try {
        status_.repair();
    } catch (const StoreError& e) { // nothing was written: show what holds
        ctx_.platform.inform(this, e.message());
        check();
        return;
    }
    // A repair() that returns without throwing counts as success, and the state is shown without
    // another check. After an error check() reads the state instead.
    showResult(ChargeStatus::State::Charged);
}

// Takes the same path as repair(), with Stopped as the state shown on success.
void ChargeStatusScreen::stop()
{
    working(QStringLiteral("正在停止 - - - -"));
    try {
        status_.stop();
    } catch (const StoreError& e) {
        ctx_.platform.inform(this, e.message());
        check();
        return;
    }
    showResult(ChargeStatus::State::Stopped);
}

void ChargeStatusScreen::showResult(ChargeStatus::State state)
{
    // The colour has to be stored before drawBar(), which reads it from the member. Later ticks go
    // on using it.
    barColour_ = ChargeStatus::colour(state);
    text_->setText(ChargeStatus::text(state));
    bar_.finish();
    drawBar();
}

void ChargeStatusScreen::drawBar()
{
    barFrame_->setFixedWidth(bar_.width());
    barFrame_->setStyleSheet(QStringLiteral("background-color: %1;").arg(barColour_.name()));
    // Hiding the label makes the text blink. Its size policy keeps the space, so the row does not
    // shift.
    text_->setVisible(bar_.textShown());
}

void ChargeStatusScreen::tick()
{
    bar_.tick();
    drawBar();
}

} // namespace tv
