/*
 * Builds the resident entry window and keeps its two views of one address in step: the prefix
 * mirrors the community box, and the seven-digit code is split into building, unit and room or put
 * together from them. Typing runs the split, while leaving an address box pads and recomposes.
 * save() takes a snapshot of the boxes, hands it to saveResident and fills the boxes from
 * nextEntry for the following resident. The smart-fill boxes are read at the moment they are
 * needed, so they are the sole store of those settings. The focus filter also decides which boxes
 * Tab reaches.
 */
#include "residententryscreen.h"

#include "communitypicker.h"
#include "ui/entermoveson.h"
#include "ui/formwidgets.h"
#include "ui/inputpatterns.h"
#include "ui/pickerbutton.h"
#include "ui/screenheading.h"

#include "platform/activationhook.h"
#include "platform/platform.h"
#include "session/appcontext.h"
#include "session/permission.h"
#include "store/database.h"
#include "store/keys.h"
#include "store/storeerror.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tv {

namespace {

// The range is set before the value because a spin box clamps its value to the range in force,
// which by default ends at 99. Counts start at 1.
QSpinBox* countBox(const char* name, int value, int max, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(1, max);
    box->setValue(value);
    enterMovesOn(box);
    return box;
}

// Turns "5" into "05". setText raises textChanged but not textEdited, so padding a box does not
// set off splitCode.
void padTo2(QLineEdit* box) { box->setText(keys::padded(box->text(), 2)); }

} // namespace

ResidentEntryScreen::ResidentEntryScreen(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("zhzllr"));
    setWindowTitle(QStringLiteral("住户资料录入"));
    picker_.xqxz_xqh = ctx.login.xqh;
    // The duplicate check of every save looks residents up by number: the index is built now,
    // so that no save waits for it.
    ctx.db.table(QStringLiteral("zhzl")).index({u"住户编号"});

    // The order matters: layOutWindow measures the panel, and the tab order and the connections
    // name boxes of both the form and the panel, so these must exist first.
    buildBoxes();
    QLayout* form = layOutForm();
    buildSmartFillPanel();
    setTabOrderOfBoxes();
    layOutWindow(form);
    connectBoxes();

    // Set after connectBoxes, so that the prefix receives the same text through textChanged.
    community_->setText(picker_.xqxz_xqh.trimmed()); // the current community at opening
    hook_ = new ActivationHook(this, [this] { onActive(); });
    adjustSize();
}

// The digit limits add up to the resident number: 2 for the prefix and 7 for the code, which is
// building 2, unit 2 and room 3.
void ResidentEntryScreen::buildBoxes()
{
    prefix_ = digitBox("communityPrefix", 2, this);
    code_ = digitBox("residentCode", 7, this);
    name_ = lineBox("name", this);
    community_ = digitBox("community", 2, this);
    building_ = digitBox("building", 2, this);
    unit_ = digitBox("unit", 2, this);
    room_ = digitBox("room", 3, this);
    area_ = lineBox("area", this);
    acceptArea(area_);
    area_->setText(QStringLiteral("0"));
    telephone_ = lineBox("telephone", this);
    acceptTelephone(telephone_);
    mobile_ = digitBox("mobile", 11, this);
    employer_ = lineBox("employer", this);

    pick_ = makePickerButton(ctx_.db.programDir(), this);

    smartFill_ = checkBox("smartFill", QStringLiteral("智能填写"), false, this);
    save_ = button("save", QStringLiteral("录入"), this);
    cancel_ = button("cancel", QStringLiteral("取消"), this);
}

// The returned layout has no parent yet. layOutWindow must add it to the window's layout, which
// then owns it.
QLayout* ResidentEntryScreen::layOutForm()
{
    const auto label = [this](const char16_t* text) { return new QLabel(QString::fromUtf16(text), this); };
    auto* boxes = new QGridLayout;
    const auto row = [&](int r, const char16_t* caption, std::initializer_list<QWidget*> parts) {
        captionedRow(boxes, r, label(caption), parts);
    };
    row(0, u"住户编号", {prefix_, code_});
    boxes->addWidget(label(u"姓    名"), 1, 0);
    boxes->addWidget(name_, 1, 1);
    row(2, u"物业地址",
        {community_, label(u"小区"), pick_, building_, label(u"栋"), unit_, label(u"单元"), room_, label(u"号")});
    row(3, u"建筑面积", {area_});
    row(4, u"联系电话", {telephone_});
    row(5, u"手    机", {mobile_});
    boxes->addWidget(label(u"工作单位"), 6, 0);
    boxes->addWidget(employer_, 6, 1);
    // The width comes from a sample text in the current font, so the boxes grow with the font; the
    // 16 pixels leave space for frame and margins.
    const int wide = fontMetrics().horizontalAdvance(QStringLiteral("0000-0000000")) + 16;
    for (QLineEdit* b : {area_, telephone_, mobile_})
        b->setFixedWidth(wide);
    for (QLineEdit* b : {name_, employer_})
        b->setMinimumWidth(2 * wide);
    pick_->setFixedWidth(pick_->sizeHint().height() + 4);

    auto* actions = new QHBoxLayout;
    actions->addWidget(smartFill_);
    actions->addStretch(1);
    actions->addWidget(save_);
    actions->addWidget(cancel_);

    auto* form = new QVBoxLayout;
    form->addLayout(boxes);
    form->addStretch(1);
    form->addLayout(actions);
    return form;
}

void ResidentEntryScreen::layOutWindow(QLayout* form)
{
    // The smart-fill panel appears to the right of the boxes, where room is kept for it.
    auto* body = new QHBoxLayout;
    body->addLayout(form);
    const QSize room = panel_->sizeHint();
    // The panel itself is in no layout. Without this spacer, which has the panel's size plus 16
    // pixels of width, it would cover the boxes when shown.
    body->addSpacerItem(new QSpacerItem(room.width() + 16, room.height(), QSizePolicy::Fixed, QSizePolicy::Fixed));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(screenHeading(QStringLiteral("住户基本资料录入"), this));
    layout->addSpacing(12);
    layout->addLayout(body);
    layout->addStretch(1);
}

// textEdited fires for typing alone, textChanged also for setText. The code boxes use the first,
// so recomposeCode cannot start a split that writes back to the address boxes; the community uses
// the second, so a picked, carried or typed community reaches the prefix alike.
void ResidentEntryScreen::connectBoxes()
{
    connect(code_, &QLineEdit::textEdited, this, &ResidentEntryScreen::splitCode);
    connect(prefix_, &QLineEdit::textEdited, this, &ResidentEntryScreen::splitCode);
    connect(community_, &QLineEdit::textChanged, prefix_, &QLineEdit::setText);
    connect(pick_, &QPushButton::clicked, this, &ResidentEntryScreen::openPicker);
    connect(save_, &QPushButton::clicked, this, &ResidentEntryScreen::save);
    connect(cancel_, &QPushButton::clicked, this, &ResidentEntryScreen::reject);
    // Ticking opens the settings. Unticking needs no step here, since save() and focusGained() ask
    // the box for its state.
    connect(smartFill_, &QCheckBox::toggled, this, [this](bool ticked) {
        if (ticked)
            showSmartFillPanel(true);
    });
    hideWhenFocusLeaves(panel_);
    for (QWidget* w :
         std::initializer_list<QWidget*>{prefix_, code_, community_, building_, unit_, room_, area_, employer_})
        w->installEventFilter(this);
    // The employer is the last box of a resident: Enter leads to "录入" without pressing it.
    enterMovesTo(employer_, save_);
}

ResidentEntryScreen::~ResidentEntryScreen() = default;

void ResidentEntryScreen::buildSmartFillPanel()
{
    panel_ = new QFrame(this);
    panel_->setObjectName(QStringLiteral("smartFillPanel"));
    panel_->setFrameShape(QFrame::StyledPanel);
    panel_->setAutoFillBackground(true);
    using S = SmartFillSettings;
    // The starting values come from a default SmartFillSettings, so the panel and the settings
    // type cannot drift apart.
    const S defaults;
    buildings_ = countBox("buildingCount", defaults.buildings, S::kMaxBuildings, panel_);
    units_ = countBox("unitCount", defaults.units, S::kMaxUnits, panel_);
    floors_ = countBox("floorCount", defaults.floors, S::kMaxFloors, panel_);
    households_ = countBox("householdCount", defaults.households, S::kMaxHouseholds, panel_);
    carryArea_ = checkBox("carryArea", QStringLiteral("自动填写建筑面积"), defaults.carryArea, panel_);
    carryEmployer_ = checkBox("carryEmployer", QStringLiteral("记住工作单位"), defaults.carryEmployer, panel_);
    carryCommunity_ = checkBox("carryCommunity", QStringLiteral("自动记住小区号"), defaults.carryCommunity, panel_);
    panelOk_ = button("smartFillOk", QStringLiteral("确定"), panel_, EnterPresses::No);

    auto* grid = new QGridLayout(panel_);
    auto* heading = new QLabel(QStringLiteral("智能填写设置"), panel_);
    heading->setAlignment(Qt::AlignCenter);
    grid->addWidget(heading, 0, 0, 1, 2);
    // One row counter runs through the grid: the counts take rows 1 to 4, the three ticks rows 5
    // to 7, and the button row 8.
    int r = 1;
    for (auto [caption, box] : {std::pair{u"总  栋  数", buildings_}, std::pair{u"每栋单元数", units_},
                                std::pair{u"每单元层数", floors_}, std::pair{u"每层住户数", households_}}) {
        grid->addWidget(new QLabel(QString::fromUtf16(caption), panel_), r, 0);
        grid->addWidget(box, r++, 1);
    }
    for (QCheckBox* c : {carryArea_, carryEmployer_, carryCommunity_})
        grid->addWidget(c, r++, 0, 1, 2);
    grid->addWidget(panelOk_, r, 0, 1, 2, Qt::AlignCenter);
    panel_->hide();

    // Nothing is stored on "确定", because smartFillSettings() reads the boxes at each save; the
    // button just closes the panel and returns to the code.
    connect(panelOk_, &QPushButton::clicked, this, [this] {
        showSmartFillPanel(false);
        code_->setFocus(Qt::OtherFocusReason);
    });
}

void ResidentEntryScreen::showSmartFillPanel(bool show)
{
    if (!show) {
        panel_->hide();
        return;
    }
    panel_->adjustSize();
    // Placed by hand, 12 pixels from the right edge and level with the prefix: in a window 700
    // wide, a panel 200 wide starts at 488. adjustSize must come first, as the sum uses the
    // panel's final width.
    panel_->move(width() - panel_->width() - 12, prefix_->mapTo(this, QPoint(0, 0)).y());
    panel_->show();
    panel_->raise();
    buildings_->setFocus(Qt::OtherFocusReason);
}

void ResidentEntryScreen::setTabOrderOfBoxes()
{
    // setTabOrder links two widgets at a time, so the array is walked in neighbouring pairs; a new
    // box belongs at its place in this array. The panel's boxes come after the actions.
    QWidget* const order[] = {code_,      name_,          community_,      pick_,   building_, unit_,
                              room_,      area_,          telephone_,      mobile_, employer_, smartFill_,
                              save_,      cancel_,        buildings_,      units_,  floors_,   households_,
                              carryArea_, carryEmployer_, carryCommunity_, panelOk_};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // Outside the tab order: the prefix always, the address boxes until the community or the
    // building box is entered.
    setInTabOrder({prefix_, community_, pick_, building_, unit_, room_}, false);
}

// Takes over a community the picker handed back. With nothing returned the box keeps its text, so
// plain activations of the window change nothing.
void ResidentEntryScreen::onActive()
{
    if (const auto picked = picker_.returned())
        community_->setText(picked->trimmed());
}

// The picked community is not read here: it arrives through onActive(), by way of the hook. The
// hook must therefore exist before the button can be clicked.
void ResidentEntryScreen::openPicker()
{
    CommunityPicker picker(ctx_, picker_, this);
    picker_.open(*hook_, picker);
}

void ResidentEntryScreen::splitCode() { spreadResidentCode(code_->text(), building_, unit_, room_); }

// Building "03", unit "01" and room "502" give the code "0301502". The community is left out, as
// the prefix shows it.
void ResidentEntryScreen::recomposeCode()
{
    code_->setText(building_->text().trimmed() + unit_->text().trimmed() + room_->text().trimmed());
}

bool ResidentEntryScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Switching to another window and back also moves the focus, but the clerk has not left the
    // box, so those events neither pad nor change the tab order. The cast is valid because the
    // event type is tested first. The event then goes on to the base class, so the boxes still
    // handle it.
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) &&
        !byWindowSwitch(static_cast<const QFocusEvent*>(event)->reason())) {
        if (event->type() == QEvent::FocusIn)
            focusGained(watched);
        else
            focusLost(watched);
    }
    return QDialog::eventFilter(watched, event);
}

// The tab order is adjusted on entry to a box, so it takes effect for later moves. A box whose
// content smart fill supplies is taken out, yet can still be entered by click, and entering it
// with smart fill off puts it back.
void ResidentEntryScreen::focusGained(QObject* box)
{
    const bool smart = smartFill_->isChecked();
    if (box == building_) {
        setInTabOrder({unit_, room_}, true);
    } else if (box == community_) {
        // Entering the community opens the way to the whole address; entering the building alone
        // reopens just unit and room.
        setInTabOrder({building_, unit_, room_}, true);
        setInTabOrder({community_, pick_}, !(smart && carryCommunity_->isChecked()));
    } else if (box == code_) {
        setInTabOrder({code_}, !smart);
    } else if (box == area_) {
        setInTabOrder({area_}, !(smart && carryArea_->isChecked()));
    } else if (box == employer_) {
        setInTabOrder({employer_}, !(smart && carryEmployer_->isChecked()));
    }
}

void ResidentEntryScreen::focusLost(QObject* box)
{
    if (box == building_ || box == unit_ || box == community_) {
        // Padding comes before recomposing: building "3" unpadded would give a code one digit
        // short and shift unit and room.
        padTo2(static_cast<QLineEdit*>(box));
        recomposeCode();
    } else if (box == room_) {
        recomposeCode();
        // Once the room is left the address is complete, so Tab passes over unit and room until
        // the community or building is entered again.
        setInTabOrder({unit_, room_}, false);
    } else if (box == prefix_) {
        padTo2(prefix_);
        // The community's textChanged writes the text back to the prefix. Both hold the same
        // padded text by then, so the mirroring ends there.
        community_->setText(prefix_->text());
        code_->setFocus(Qt::OtherFocusReason);
    }
}

ResidentEntryForm ResidentEntryScreen::form() const
{
    // The values must stand in the order of the fields of ResidentEntryForm. All are strings, so a
    // swapped pair would compile and save into the wrong column.
    return {community_->text(), code_->text(),     name_->text(), area_->text(), telephone_->text(),
            mobile_->text(),    building_->text(), unit_->text(), room_->text(), employer_->text()};
}

// Fills the boxes without starting a split, since setText raises no textEdited: code and address
// parts appear just as the form has them. The prefix follows from the community.
void ResidentEntryScreen::showForm(const ResidentEntryForm& f)
{
    community_->setText(f.community);
    code_->setText(f.code);
    name_->setText(f.name);
    area_->setText(f.area);
    telephone_->setText(f.telephone);
    mobile_->setText(f.mobile);
    building_->setText(f.building);
    unit_->setText(f.unit);
    room_->setText(f.room);
    employer_->setText(f.employer);
}

QLineEdit* ResidentEntryScreen::box(EntryBox which) const
{
    switch (which) {
    case EntryBox::Community:
        return community_;
    case EntryBox::Code:
        return code_;
    case EntryBox::Name:
        return name_;
    case EntryBox::Area:
        return area_;
    case EntryBox::Telephone:
        return telephone_;
    case EntryBox::Building:
        return building_;
    case EntryBox::Unit:
        return unit_;
    case EntryBox::Room:
        return room_;
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn of a new box left out.
    return code_;
}

SmartFillSettings ResidentEntryScreen::smartFillSettings() const
{
    // The order is that of the fields of SmartFillSettings; the four counts share a type, so the
    // compiler would not notice a swap.
    return {buildings_->value(),         units_->value(),         floors_->value(),
            households_->value(),        carryArea_->isChecked(), carryEmployer_->isChecked(),
            carryCommunity_->isChecked()};
}

void ResidentEntryScreen::save()
{
    if (!permitted(ctx_, Permission::AddResidents, this))
        return;
    // A snapshot, because showForm overwrites the boxes later and nextEntry has to start from what
    // was saved.
    const ResidentEntryForm typed = form();
    EntrySave result;
    try {
        result = saveResident(ctx_.db, typed);
    } catch (const StoreError& e) {
        // The boxes are left as typed, so the clerk can correct the value and press "录入" again.
        ctx_.platform.message(this, MessageBox{e.message(), QStringLiteral("出错了"), MessageBox::Icon::Critical});
        return;
    }
    switch (result.outcome) {
    case EntrySave::Mismatch:
        return;
    // A refusal must come with its message and box, as both are read without a test.
    case EntrySave::Refused:
        ctx_.platform.inform(this, result.refusal->message);
        box(result.refusal->box)->setFocus(Qt::OtherFocusReason);
        return;
    case EntrySave::Saved:
        break;
    }
    const bool smart = smartFill_->isChecked();
    const SmartFillSettings settings = smartFillSettings();
    // A null pointer tells nextEntry that smart fill is off. The settings are a local copy that
    // lives through the call.
    showForm(nextEntry(typed, smart ? &settings : nullptr));
    code_->setStyleSheet(smart ? QStringLiteral("color: red;") : QString()); // red: a proposed code
    (smart ? name_ : code_)->setFocus(Qt::OtherFocusReason);
    ctx_.platform.inform(this, QStringLiteral("录入成功!"));
}

} // namespace tv
