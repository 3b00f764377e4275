/*
 * Drives a modal form on which a clerk enters one meter reading at a time and sees its usage and
 * amount before saving. Changes to the resident run through codeChanged(), which looks the
 * resident up and ends in refreshMeter(); that fills in the chosen meter's terms and the reading
 * number, then ends in refreshUsage(), which redraws the info panel. A save copies the boxes into
 * a ReadingEntry, has it checked, asks the clerk, writes it, and lets afterSave() set up the next
 * entry. The meter's capacity travels through the shared login state: refreshMeter() puts it
 * there, refreshUsage() and save() read it back.
 */
#include "meterreadingscreen.h"

#include "remarkbuilder.h"

#include "masterdata/residentpicker.h"
#include "platform/activationhook.h"
#include "platform/platform.h"
#include "session/appcontext.h"
#include "session/permission.h"
#include "store/database.h"
#include "store/dates.h"
#include "store/keys.h"
#include "store/storeerror.h"
#include "ui/entermoveson.h"
#include "ui/formwidgets.h"
#include "ui/inputpatterns.h"
#include "ui/pickerbutton.h"
#include "ui/screenheading.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tv {

namespace {

// A number box with up to `whole` digits before the point and two after; a minus sign may be
// typed, so that the save can refuse it with its own message.
QLineEdit* numberBox(const char* name, int whole, QWidget* parent)
{
    // The zero is set before connectBoxes() hooks up textChanged, so it does not run
    // refreshUsage() while the panel's labels are still null. The width allows six characters
    // beyond the whole digits: for a price of five digits that is eleven, where the longest text,
    // -12345.67, needs nine.
    QLineEdit* box = lineBox(name, parent);
    acceptDecimal(box, whole, 2, true);
    box->setText(QStringLiteral("0"));
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QString(whole + 6, QLatin1Char('0'))) + 8);
    return box;
}

// A value of the info panel, as wide as the widest value it can show (an amount of thirteen
// whole digits with its sign), so that the window does not grow while the clerk types.
QLabel* valueLabel(const char* name, QWidget* parent)
{
    auto* l = new QLabel(QStringLiteral("0"), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFixedWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("-0000000000000")));
    return l;
}

// For the info panel only: the figure loses its decimals here, while the checks of a save read the
// box's own text.
QString whole(const Decimal& d) { return QString::fromLatin1(d.roundedTo(0).format(0)); }

MessageBox confirmation(const QString& text)
{
    return MessageBox{text, QStringLiteral("录入确认"), MessageBox::Icon::Warning, MessageBox::Ok | MessageBox::Cancel,
                      MessageBox::Ok};
}

// Stands in the panel for both the last base and its date when the meter has no base reading yet.
const QString kNoRecord = QStringLiteral("无记录");

} // namespace

MeterReadingScreen::MeterReadingScreen(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx), order_(ctx.db)
{
    setObjectName(QStringLiteral("chaobiao"));
    setWindowTitle(QStringLiteral("抄表"));
    setModal(true);
    // The lookups of every keystroke go through these indexes: built now, kept current by the store.
    ctx.db.table(QStringLiteral("zhzl")).index({u"住户编号"});
    ctx.db.table(QStringLiteral("new")).index({u"住户编号", u"项目"});

    // The order matters. The layouts and the tab order take widgets that the build steps create,
    // the tab order reaching into the smart fill panel too, and connectBoxes() connects to both
    // panels. A step moved ahead of the one that creates its widgets would work on null pointers.
    buildBoxes();
    QLayout* form = layOutForm();
    buildInfoPanel();
    buildSmartFillPanel();
    setTabOrderOfBoxes();

    layOutWindow(form);
    connectBoxes();

    // No signal of the community box is connected, so setting its text does not fill the meter
    // list; the list has to be built by hand right after.
    community_->setText(ctx.login.xqh);
    buildMeterList(ctx.login.xqh);
    code_->setFocus(Qt::OtherFocusReason);
    hook_ = new ActivationHook(this, [this] { onActive(); });
    adjustSize();
}

MeterReadingScreen::~MeterReadingScreen() = default;

void MeterReadingScreen::buildBoxes()
{
    // The widths mirror the resident number: two digits of community and seven of code make nine,
    // and the code in turn is building, unit and room run together, 2 + 2 + 3. takeResident(),
    // codeChanged() and focusLost() rely on these lengths.
    community_ = digitBox("community", 2, this);
    code_ = digitBox("residentCode", 7, this);
    pick_ = makePickerButton(ctx_.db.programDir(), this);
    pick_->setToolTip(QStringLiteral("住户选择器"));
    name_ = lineBox("name", this);
    building_ = digitBox("building", 2, this);
    unit_ = digitBox("unit", 2, this);
    room_ = digitBox("room", 3, this);
    meters_ = new QComboBox(this);
    meters_->setObjectName(QStringLiteral("meter"));
    meters_->setMinimumContentsLength(10);
    enterMovesOn(meters_);
    share_ = numberBox("share", 5, this);
    price_ = numberBox("price", 5, this);
    reading_ = numberBox("reading", 7, this);
    remarkBox_ = lineBox("remark", this);
    builder_ = makePickerButton(ctx_.db.programDir(), this);
    builder_->setObjectName(QStringLiteral("remarkBuilder"));
    builder_->setToolTip(QStringLiteral("备注说明生成器"));
    number_ = lineBox("readingNumber", this);
    number_->setReadOnly(true);
    save_ = button("save", QStringLiteral("录入"), this, EnterPresses::No);
    cancel_ = button("cancel", QStringLiteral("取消"), this, EnterPresses::No);
    smartFill_ = checkBox("smartFill", QStringLiteral("智能填写"), false, this);
    info_ = checkBox("info", QStringLiteral("相关信息"), true, this);
}

// The layout returned has no owner yet; layOutWindow() must add it to the window's layout, which
// then takes it over together with its widgets' placing.
QLayout* MeterReadingScreen::layOutForm()
{
    const auto label = [this](const char16_t* text) { return new QLabel(QString::fromUtf16(text), this); };
    auto* boxes = new QGridLayout;
    const auto row = [&](int r, const char16_t* caption, std::initializer_list<QWidget*> parts) {
        captionedRow(boxes, r, label(caption), parts);
    };
    row(0, u"住户编号", {community_, code_, pick_});
    row(1, u"姓    名", {name_});
    row(2, u"物业地址", {building_, label(u"栋"), unit_, label(u"单元"), room_, label(u"号")});
    row(3, u"仪表名称", {meters_});
    row(4, u"分摊系数", {share_});
    row(5, u"金额单价", {price_});
    row(6, u"仪表数值", {reading_});
    row(7, u"备注说明", {remarkBox_, builder_});
    row(8, u"抄表编号", {number_});
    const int wide = fontMetrics().horizontalAdvance(QStringLiteral("0")) * 28;
    for (QLineEdit* b : {name_, remarkBox_, number_})
        b->setMinimumWidth(wide);

    auto* actions = new QHBoxLayout;
    actions->addWidget(smartFill_);
    actions->addWidget(info_);
    actions->addStretch(1);
    actions->addWidget(save_);
    actions->addWidget(cancel_);

    auto* form = new QVBoxLayout;
    form->addLayout(boxes);
    form->addSpacing(8);
    form->addLayout(actions);
    form->addStretch(1);
    return form;
}

void MeterReadingScreen::layOutWindow(QLayout* form)
{
    auto* side = new QVBoxLayout;
    side->addWidget(infoPanel_);
    side->addWidget(panel_);
    keepPlaceWhenHidden(infoPanel_);
    keepPlaceWhenHidden(panel_);
    side->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addLayout(form, 1);
    body->addSpacing(12);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(screenHeading(QStringLiteral("抄表数据录入"), this));
    layout->addSpacing(12);
    layout->addLayout(body);
}

void MeterReadingScreen::connectBoxes()
{
    // textEdited comes only from the clerk's typing, so the setText() and clear() calls on this
    // box in setCode() and codeChanged() do not come back through codeTyped().
    connect(code_, &QLineEdit::textEdited, this, &MeterReadingScreen::codeTyped);
    // activated comes only from a choice by the user. Code that changes the index itself gets no
    // refresh from it: takeResident() relies on the setCode() at its end for that.
    connect(meters_, &QComboBox::activated, this, &MeterReadingScreen::refreshMeter);
    // Here textChanged is wanted, as it also reports values set by the program: the terms filled
    // in by refreshMeter() and the zeros put back by afterSave() reach the panel this way.
    for (QLineEdit* b : {share_, price_, reading_})
        connect(b, &QLineEdit::textChanged, this, &MeterReadingScreen::refreshUsage);
    connect(pick_, &QPushButton::clicked, this, &MeterReadingScreen::openPicker);
    connect(builder_, &QPushButton::clicked, this, &MeterReadingScreen::openRemarkBuilder);
    connect(save_, &QPushButton::clicked, this, &MeterReadingScreen::save);
    connect(cancel_, &QPushButton::clicked, this, &MeterReadingScreen::reject);
    connect(info_, &QCheckBox::toggled, infoPanel_, &QWidget::setVisible);
    connect(smartFill_, &QCheckBox::toggled, this, [this](bool on) {
        showSmartFillPanel(on);
        updateNumberBox();
    });
    hideWhenFocusLeaves(panel_);
    // These are the boxes focusGained() and focusLost() act on. A box given a rule there must be
    // added here as well, or its focus events never arrive.
    for (QWidget* w : std::initializer_list<QWidget*>{community_, code_, building_, unit_, room_, meters_, share_,
                                                      price_, remarkBox_, builder_, number_})
        w->installEventFilter(this);
}

void MeterReadingScreen::buildInfoPanel()
{
    infoPanel_ = new QGroupBox(QStringLiteral("本次抄表提示"), this);
    infoPanel_->setObjectName(QStringLiteral("infoPanel"));
    lastBase_ = valueLabel("lastBase", infoPanel_);
    thisReading_ = valueLabel("thisReading", infoPanel_);
    usage_ = valueLabel("usage", infoPanel_);
    amount_ = valueLabel("amount", infoPanel_);
    lastDate_ = valueLabel("lastDate", infoPanel_);
    auto* rows = new QFormLayout(infoPanel_);
    rows->addRow(QStringLiteral("上次底数:"), lastBase_);
    rows->addRow(QStringLiteral("本次表数:"), thisReading_);
    rows->addRow(QStringLiteral("实际用量:"), usage_);
    rows->addRow(QStringLiteral("产生金额:"), amount_);
    rows->addRow(QStringLiteral("前次抄表:"), lastDate_);
}

void MeterReadingScreen::buildSmartFillPanel()
{
    panel_ = new QGroupBox(QStringLiteral("智能填写设置"), this);
    panel_->setObjectName(QStringLiteral("smartFillPanel"));
    rememberMeter_ = checkBox("rememberMeter", QStringLiteral("记住仪表名称"), true, panel_);
    rememberShare_ = checkBox("rememberShare", QStringLiteral("记住分摊系数"), true, panel_);
    rememberPrice_ = checkBox("rememberPrice", QStringLiteral("记住金额单价"), true, panel_);
    rememberRemark_ = checkBox("rememberRemark", QStringLiteral("记住备注说明"), true, panel_);
    editableNumber_ = checkBox("editableNumber", QStringLiteral("可改抄表编号"), false, panel_);
    ascending_ = new QRadioButton(QStringLiteral("住户编号递增"), panel_);
    ascending_->setObjectName(QStringLiteral("ascending"));
    ascending_->setChecked(true);
    descending_ = new QRadioButton(QStringLiteral("住户编号递减"), panel_);
    descending_->setObjectName(QStringLiteral("descending"));
    ownInput_ = new QRadioButton(QStringLiteral("用户自己输入"), panel_);
    ownInput_->setObjectName(QStringLiteral("ownInput"));
    auto* group = new QButtonGroup(panel_);
    for (QRadioButton* o : {ascending_, descending_, ownInput_})
        group->addButton(o);
    panelOk_ = button("smartFillOk", QStringLiteral("确定"), panel_, EnterPresses::No);

    auto* column = new QVBoxLayout(panel_);
    for (QWidget* w : std::initializer_list<QWidget*>{rememberMeter_, rememberShare_, rememberPrice_, rememberRemark_,
                                                      editableNumber_, ascending_, descending_, ownInput_})
        column->addWidget(w);
    column->addWidget(panelOk_, 0, Qt::AlignCenter);
    panel_->hide();

    // Connected to clicked, not toggled: when editableNumberClicked() takes the tick back with
    // setChecked(false), clicked is not sent again and the question is not asked twice.
    connect(editableNumber_, &QCheckBox::clicked, this, &MeterReadingScreen::editableNumberClicked);
    // Closing the panel leaves the smart fill box ticked, and the settings stay in force, since
    // they are read from the hidden check boxes.
    connect(panelOk_, &QPushButton::clicked, this, [this] {
        panel_->hide();
        code_->setFocus(Qt::OtherFocusReason);
    });
}

void MeterReadingScreen::showSmartFillPanel(bool show)
{
    panel_->setVisible(show);
    if (show)
        rememberMeter_->setFocus(Qt::OtherFocusReason);
}

// Ticking asks for confirmation and anything but OK takes the tick back; unticking needs no
// question. The number box is brought into line afterwards in either case, so it follows the tick
// that finally stands.
void MeterReadingScreen::editableNumberClicked(bool ticked)
{
    if (ticked &&
        ctx_.platform.message(this, confirmation(QStringLiteral("建议不要设置,否则可能导致数据错误!真的要设置吗?"))) !=
            MessageBox::Ok)
        editableNumber_->setChecked(false);
    updateNumberBox();
}

// Both ticks are needed. Unticking smart fill locks the number box again even though the tick for
// an editable number remains.
void MeterReadingScreen::updateNumberBox()
{
    number_->setReadOnly(!(smartFill_->isChecked() && editableNumber_->isChecked()));
}

void MeterReadingScreen::setTabOrderOfBoxes()
{
    QWidget* const order[] = {
        community_,      code_,           pick_,      name_,       building_,      unit_,          room_,
        meters_,         share_,          price_,     reading_,    remarkBox_,     builder_,       number_,
        save_,           cancel_,         smartFill_, info_,       rememberMeter_, rememberShare_, rememberPrice_,
        rememberRemark_, editableNumber_, ascending_, descending_, ownInput_,      panelOk_};
    // setTabOrder() only places one widget after another, so the chain is built pair by pair from
    // the front; a new box belongs in the array at its place in the sequence.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // These boxes are passed over at the start, which leads from the code to the meter and on to
    // the reading. focusGained() and afterSave() later change this for share and price.
    setInTabOrder({community_, pick_, name_, building_, unit_, room_, share_, price_}, false);
}

// Picks up the number chosen in the resident picker. A result that is not nine characters long is
// ignored, since takeResident() cuts it at fixed places.
void MeterReadingScreen::onActive()
{
    if (const auto picked = picker_.returned(); picked && picked->size() == 9)
        takeResident(*picked);
}

// Replaces the list and drops the chosen meter. With no metered items the list holds the single
// row kNoMeters, which Qt makes current by itself, so chosenMeter() is not empty then; code that
// needs a real meter must look at items_ as well.
void MeterReadingScreen::buildMeterList(const QString& community)
{
    listCommunity_ = community.trimmed();
    items_ = meteredItems(ctx_.db, listCommunity_);
    meters_->clear();
    if (items_.empty()) {
        meters_->addItem(kNoMeters);
        ctx_.platform.inform(this, noMeteredItemsMessage(listCommunity_));
        return;
    }
    for (const MeterItem& m : items_)
        meters_->addItem(m.meter);
    // Adding the first row to an empty combo box selects it. The choice is undone so that the
    // clerk has to pick a meter and none is billed by default.
    meters_->setCurrentIndex(-1);
}

void MeterReadingScreen::takeResident(const QString& number)
{
    const QString community = number.left(2);
    community_->setText(community);
    // The name is read before the rebuild clears the list. If the new community has no meter of
    // that name, findText() gives -1, which means none chosen. Within the same community the list
    // and the choice are left alone.
    if (community != listCommunity_) {
        const QString meter = chosenMeter();
        buildMeterList(community);
        if (!items_.empty())
            meters_->setCurrentIndex(meters_->findText(meter));
    }
    // Must come last: it ends in refreshMeter(), which needs the new community and its list in
    // place. For 010203004 the community is 01 and the code 0203004.
    setCode(number.mid(2));
}

QString MeterReadingScreen::chosenMeter() const
{
    return meters_->currentIndex() >= 0 ? meters_->currentText().trimmed() : QString();
}

QString MeterReadingScreen::resident() const { return community_->text().trimmed() + code_->text().trimmed(); }

// setText() does not send textEdited, so the lookup is started here.
void MeterReadingScreen::setCode(const QString& code)
{
    code_->setText(code);
    codeChanged();
}

// The address boxes follow the digits as they are typed; once the code is complete, codeChanged()
// overwrites them with what is on file.
void MeterReadingScreen::codeTyped()
{
    spreadResidentCode(code_->text(), building_, unit_, room_);
    codeChanged();
}

// Seven characters start the lookup: a resident on file fills the name and address boxes, an
// unknown one empties them along with the code. An empty code clears them too, while a partial one
// leaves them as they stand. refreshMeter() runs in every case, so that the number and the panel
// do not keep showing the previous resident.
void MeterReadingScreen::codeChanged()
{
    const auto clearResident = [this] {
        for (QLineEdit* b : {name_, building_, unit_, room_})
            b->clear();
    };
    if (code_->text().trimmed().size() == 7) {
        if (const auto r = residentOnFile(ctx_.db, resident())) {
            name_->setText(r->name);
            building_->setText(r->building);
            unit_->setText(r->unit);
            room_->setText(r->room);
        } else {
            number_->clear();
            code_->clear();
            clearResident();
            ctx_.platform.inform(this, QStringLiteral("编号错误!请重新输入!"));
            code_->setFocus(Qt::OtherFocusReason);
        }
    }
    if (code_->text().trimmed().isEmpty())
        clearResident();
    refreshMeter();
}

// Copies the chosen meter's terms into the boxes and the shared state. It runs on every change of
// the code too, so share and price typed by hand give way to the item's values each time. With no
// matching item they stay as they are, as do the item number and the capacity.
void MeterReadingScreen::refreshMeter()
{
    const QString meter = chosenMeter(), community = community_->text().trimmed();
    for (const MeterItem& m : items_) {
        if (m.meter != meter || m.community != community)
            continue;
        share_->setText(m.share.toString());
        price_->setText(m.price.toString());
        remark_.sfmc = m.charge;
        itemNumber_ = m.item;
        // The capacity goes into the login state because refreshUsage() and save() take it from
        // there.
        ctx_.login.rl = m.capacity;
        break;
    }
    const QString who = resident();
    // The test of items_ covers the kNoMeters row, whose text would otherwise pass for a meter
    // name.
    number_->setText(meter.isEmpty() || items_.empty() ? QString()
                                                       : readingNumber(ctx_.db, who, ctx_.platform.today(), itemNumber_,
                                                                       baseReadingOf(ctx_.db, who, meter)));
    // Needed although setting share and price may already have refreshed the panel: those
    // refreshes ran before the new capacity was stored, and none runs when the texts did not
    // change.
    refreshUsage();
}

void MeterReadingScreen::refreshUsage()
{
    const QString meter = chosenMeter();
    const std::optional<BaseReading> base = meter.isEmpty() ? std::nullopt : baseReadingOf(ctx_.db, resident(), meter);
    const Decimal reading = boxNumber(reading_->text());
    thisReading_->setText(whole(reading));
    // Without a base there is nothing to measure from: the reading will itself become the base, so
    // usage and amount show 0 whatever is typed.
    if (!base) {
        lastBase_->setText(kNoRecord);
        usage_->setText(QStringLiteral("0"));
        amount_->setText(QStringLiteral("0"));
        lastDate_->setText(kNoRecord);
        return;
    }
    // A reading box still at 0 lies below any base above 0, so the panel shows the usage of a
    // run-over until the clerk types the reading.
    const Decimal usage = usageOf(reading, base->value, ctx_.login.rl);
    lastBase_->setText(whole(base->value));
    usage_->setText(whole(usage));
    // The amount is worked out from the exact usage, not from the rounded figure shown above it.
    // With usage 12.4, share 0 and price 3.30 the panel shows 12 and 41 (from 40.92), where 12 ×
    // 3.30 would give 40.
    amount_->setText(
        QString::number(wholeYuanOf(usage, boxNumber(share_->text()), Money::fromDecimal(boxNumber(price_->text())))));
    lastDate_->setText(dottedDate(base->date));
}

// The choice is not read here; onActive() collects it from picker_ when this window becomes active
// again.
void MeterReadingScreen::openPicker()
{
    ResidentPicker picker(ctx_, picker_, this);
    picker_.open(*hook_, picker);
}

// remark_ carries data both ways: refreshMeter() has put the chosen meter's charge in sfmc, and
// the finished text comes back in bzsm.
void MeterReadingScreen::openRemarkBuilder()
{
    remark_.beginBuild();
    RemarkBuilder builder(ctx_, remark_, this);
    // Only "确定" hands a text over (an empty one too); "取消" leaves what the clerk typed.
    if (hook_->execChild(builder) == QDialog::Accepted)
        remarkBox_->setText(remark_.bzsm);
}

ReadingEntry MeterReadingScreen::entry() const
{
    // Filled by position, so the order must match the fields of ReadingEntry exactly. Nearly all
    // of them are strings, and two swapped ones would compile without complaint.
    return {community_->text(), code_->text(),  name_->text(),    building_->text(),
            unit_->text(),      room_->text(),  chosenMeter(),    meters_->findText(kNoMeters) >= 0,
            share_->text(),     price_->text(), reading_->text(), remarkBox_->text(),
            number_->text()};
}

QWidget* MeterReadingScreen::box(ReadingBox which) const
{
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when ReadingBox grows. The return after the switch serves only a value outside the
    // enumeration.
    switch (which) {
    case ReadingBox::Community:
        return community_;
    case ReadingBox::Code:
        return code_;
    case ReadingBox::Name:
        return name_;
    case ReadingBox::Building:
        return building_;
    case ReadingBox::Unit:
        return unit_;
    case ReadingBox::Room:
        return room_;
    case ReadingBox::Meter:
        return meters_;
    case ReadingBox::Share:
        return share_;
    case ReadingBox::Price:
        return price_;
    case ReadingBox::Reading:
        return reading_;
    case ReadingBox::Remark:
        return remarkBox_;
    case ReadingBox::Number:
        return number_;
    }
    return code_;
}

// Each way out before the write leaves the boxes as typed, so the clerk can correct the entry and
// try again. Only a completed write reaches afterSave().
void MeterReadingScreen::save()
{
    if (!permitted(ctx_, Permission::EnterMeterBills, this))
        return;
    const auto checked = prepareReading(ctx_.db, entry(), ctx_.platform.today(), ctx_.login.rl);
    if (const auto* refusal = std::get_if<ReadingRefusal>(&checked)) {
        ctx_.platform.inform(this, refusal->message);
        box(refusal->box)->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Refers into checked, which lives to the end of the function. The question, the write and
    // afterSave() thus all use the values that were checked, even once the boxes have moved on to
    // the next resident.
    const PreparedReading& reading = std::get<PreparedReading>(checked);
    if (ctx_.platform.message(this, confirmation(saveQuestion(reading))) != MessageBox::Ok)
        return;
    try {
        saveReading(ctx_.db, reading);
    } catch (const StoreError& e) {
        ctx_.platform.message(this, MessageBox{e.message(), QStringLiteral("出错了"), MessageBox::Icon::Critical});
        return;
    }
    ctx_.platform.inform(this, reading.first() ? QStringLiteral("底数录入成功!") : QStringLiteral("录入成功!"));
    afterSave(reading.resident);
}

// Sets up the next entry. The resident changes first, while the meter is still chosen, so that
// takeResident() can find it again by name in another community's list. Without smart fill, with
// own input, or when the order yields no further resident, the code is emptied instead.
void MeterReadingScreen::afterSave(const QString& saved)
{
    const bool smart = smartFill_->isChecked();
    std::optional<QString> next;
    if (smart && !ownInput_->isChecked())
        next = order_.after(saved, descending_->isChecked());
    if (next)
        takeResident(*next);
    else
        setCode(QString());

    // This must follow the change of resident: that runs refreshMeter(), which writes the meter's
    // share and price into their boxes and would undo a reset made earlier.
    const bool keepMeter = smart && rememberMeter_->isChecked();
    if (!keepMeter)
        meters_->setCurrentIndex(-1);
    // A remembered box leaves the tab order and one to be filled anew returns to it; share, price
    // and remark are treated the same way below.
    setInTabOrder({meters_}, !keepMeter);
    for (auto [remember, numberBox] : {std::pair{rememberShare_, share_}, std::pair{rememberPrice_, price_}}) {
        const bool keep = smart && remember->isChecked();
        if (!keep)
            numberBox->setText(QStringLiteral("0"));
        setInTabOrder({numberBox}, !keep);
    }
    const bool keepRemark = smart && rememberRemark_->isChecked();
    if (!keepRemark)
        remarkBox_->clear();
    setInTabOrder({remarkBox_, builder_}, !keepRemark);
    reading_->setText(QStringLiteral("0"));

    // Focus goes to the first thing still missing. With the next resident and the meter both in
    // place that is the reading, so a run of residents needs only their readings typed.
    if (code_->text().trimmed().isEmpty())
        code_->setFocus(Qt::OtherFocusReason);
    else if (meters_->currentIndex() < 0)
        meters_->setFocus(Qt::OtherFocusReason);
    else
        reading_->setFocus(Qt::OtherFocusReason);
}

bool MeterReadingScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus that moves because a window or message box opened or closed is not the clerk
        // leaving a box. Acting on it would, for one, rebuild the meter list and lose the chosen
        // meter.
        if (!byWindowSwitch(reason)) {
            if (event->type() == QEvent::FocusIn)
                focusGained(static_cast<QWidget*>(watched), reason);
            else
                focusLost(static_cast<QWidget*>(watched));
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A tick alone is not enough: a box that is empty or 0 has nothing to remember and stays within
// reach of the Tab key. The last line answers for the remark, so a new kind of box needs its own
// test above it.
bool MeterReadingScreen::remembers(QWidget* box) const
{
    if (!smartFill_->isChecked())
        return false;
    if (box == meters_)
        return rememberMeter_->isChecked() && !chosenMeter().isEmpty();
    if (box == share_)
        return rememberShare_->isChecked() && !boxNumber(share_->text()).isZero();
    if (box == price_)
        return rememberPrice_->isChecked() && !boxNumber(price_->text()).isZero();
    return rememberRemark_->isChecked() && !remarkBox_->text().trimmed().isEmpty();
}

void MeterReadingScreen::focusGained(QWidget* box, Qt::FocusReason reason)
{
    if (box == meters_ || box == share_ || box == price_) {
        setInTabOrder({box}, !remembers(box));
    } else if (box == remarkBox_) {
        setInTabOrder({remarkBox_, builder_}, !remembers(remarkBox_));
    } else if (box == builder_) {
        // With a remark already present there is nothing to build, so focus passes on to the save
        // button.
        if (!remarkBox_->text().trimmed().isEmpty())
            save_->setFocus(Qt::TabFocusReason);
    } else if (box == number_) {
        // A filled number that may not be changed is skipped over. Only a mouse click shows that
        // the clerk meant to edit it, so only then comes the hint about the setting. An empty or
        // editable box keeps the focus.
        if (!number_->text().isEmpty() && number_->isReadOnly()) {
            if (reason == Qt::MouseFocusReason)
                ctx_.platform.inform(this, QStringLiteral("你确定要改变这个值吗?,请先在智能填写中进行设置!"));
            save_->setFocus(Qt::TabFocusReason);
        }
    }
}

void MeterReadingScreen::focusLost(QWidget* box)
{
    // Null for the combo box and the buttons; it is used only for building and unit, which are
    // line edits.
    auto* line = qobject_cast<QLineEdit*>(box);
    if (box == community_) {
        if (community_->text().trimmed().isEmpty())
            return;
        community_->setText(keys::padded(community_->text().trimmed(), 2));
        // Rebuilds the list even when the community is the same as before, so leaving this box
        // with a community in it always drops the chosen meter.
        buildMeterList(community_->text());
    } else if (box == building_ || box == unit_ || box == room_) {
        if (box != room_)
            line->setText(keys::padded(line->text().trimmed(), 2));
        // Building, unit and room make up the code, so editing the address looks up the resident:
        // 02, 03 and 004 give 0203004. The room is not padded; typed as 4 it gives 02034, too
        // short for a lookup.
        setCode(building_->text().trimmed() + unit_->text().trimmed() + room_->text().trimmed());
    }
}

} // namespace tv
