/*
 * Builds the panel of the resident list and keeps its number box and address boxes in step, while
 * listing, checking and writing go through Residents. A shown row passes from showRecord() through
 * fill() into the boxes, and its number is kept in old_. Typing runs split() or recompose(), and
 * leaving a box runs boxLeft() by way of the event filter. On saving, panel() gathers the boxes
 * into a Resident for change() or add(), and change() finds the row by old_, because the number
 * box may already show the new address.
 */
#include "residentsscreen.h"

#include "communitypicker.h"
#include "ui/entermoveson.h"
#include "ui/formwidgets.h"
#include "ui/inputpatterns.h"
#include "ui/pickerbutton.h"

#include "platform/activationhook.h"
#include "platform/platform.h"
#include "session/appcontext.h"
#include "store/database.h"
#include "store/keys.h"
#include "store/storeerror.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tv {

namespace {

ListScreen::Rules rules(const Table& zhzl)
{
    ListScreen::Rules r;
    r.caption = r.heading = QStringLiteral("住户资料管理");
    // Each text is both the column heading and the field name looked up in zhzl, so rewording a
    // heading here also changes the lookup.
    const char16_t* const headers[] = {u"住户编号", u"姓名", u"建筑面积", u"联系电话", u"手机",
                                       u"小区号",   u"栋号", u"单元",     u"房号",     u"工作单位"};
    for (const char16_t* h : headers)
        r.columns.push_back({QString::fromUtf16(h), zhzl.field(h)});
    r.editPermission = Permission::ChangeResidents;
    r.addPermission = Permission::AddResidents;
    r.deletePermission = Permission::DeleteResidents;
    r.scopes = ListScreen::Rules::Scopes::CurrentFirst;
    r.afterAdd = ListScreen::Rules::AfterAdd::NewRow;
    return r;
}

// Leaving a box that the present mode locks must not pad or clear it. During an edit this also
// leaves out the disabled number box.
bool editable(const QLineEdit* box) { return box->isEnabled() && !box->isReadOnly(); }

} // namespace

// The base class is constructed before residents_, so it gets the table straight from ctx.db.
ResidentsScreen::ResidentsScreen(AppContext& ctx, QWidget* parent)
    : ListScreen(ctx, ctx.db.table(QStringLiteral("zhzl")), rules(ctx.db.table(QStringLiteral("zhzl"))), parent),
      residents_(ctx.db)
{
    setObjectName(QStringLiteral("zhzlgl"));
    auto* panel = new QWidget(this);
    // With `digits` left at 0 the box gets no digit rule. The number box takes 9, the sum of its
    // parts: 2 + 2 + 2 + 3.
    const auto box = [&](const char* name, int digits = 0) {
        auto* b = new QLineEdit(panel);
        b->setObjectName(QLatin1String(name));
        if (digits)
            acceptDigits(b, digits);
        enterMovesOn(b);
        return b;
    };
    number_ = box("numberBox", 9);
    name_ = box("nameBox");
    area_ = box("areaBox");
    acceptArea(area_);
    holdWhole(area_, widest::decimal(4, 2));
    phone_ = box("phoneBox");
    acceptTelephone(phone_);
    mobile_ = box("mobileBox", 11);
    community_ = box("communityBox", 2);
    pick_ = makePickerButton(ctx.db.programDir(), panel);
    building_ = box("buildingBox", 2);
    unit_ = box("unitBox", 2);
    room_ = box("roomBox", 3);
    employer_ = box("employerBox");

    auto* address = new QHBoxLayout;
    const auto part = [&](QLineEdit* b, const char16_t* label, int chars) {
        b->setFixedWidth(b->fontMetrics().averageCharWidth() * (chars + 2) + 10);
        address->addWidget(b);
        address->addWidget(new QLabel(QString::fromUtf16(label), panel));
    };
    part(community_, u"小区", 2);
    address->addWidget(pick_);
    part(building_, u"栋", 2);
    part(unit_, u"单元", 2);
    part(room_, u"号", 3);
    address->addStretch();

    auto* form = new QFormLayout(panel);
    form->addRow(QStringLiteral("住户编号"), number_);
    form->addRow(QStringLiteral("姓   名"), name_);
    form->addRow(QStringLiteral("建筑面积"), area_);
    form->addRow(QStringLiteral("联系电话"), phone_);
    form->addRow(QStringLiteral("手    机"), mobile_);
    form->addRow(QStringLiteral("住    址"), address);
    form->addRow(QStringLiteral("工作单位"), employer_);

    // textEdited fires for typing but not for setText(). With textChanged, split() filling the
    // community box would start recompose(), which would overwrite the number still being typed.
    connect(number_, &QLineEdit::textEdited, this, &ResidentsScreen::split);
    for (QLineEdit* b : {community_, building_, unit_, room_})
        connect(b, &QLineEdit::textEdited, this, &ResidentsScreen::recompose);
    // Add only line edits here: eventFilter() casts the watched object to QLineEdit when the focus
    // goes out.
    for (QLineEdit* b : {number_, community_, building_, unit_, room_})
        b->installEventFilter(this);
    connect(pick_, &QPushButton::clicked, this, &ResidentsScreen::pickCommunity);
    setPanel(panel);
}

std::vector<std::uint32_t> ResidentsScreen::listRows(Scope scope)
{
    return scope == Scope::Current ? residents_.ofCommunity(ctx().login.xqh) : residents_.all();
}

std::vector<std::uint32_t> ResidentsScreen::searchRows(Scope scope)
{
    // The boxes serve as search conditions, in the field order of Conditions. A null community
    // pointer searches all communities.
    const Residents::Conditions c{number_->text(), name_->text(), phone_->text(), employer_->text()};
    return residents_.search(c, scope == Scope::Current ? &ctx().login.xqh : nullptr);
}

void ResidentsScreen::showRecord(std::optional<std::uint32_t> recno)
{
    // Without a row, an empty Resident clears both the boxes and old_.
    const Resident r = recno ? residents_.read(*recno) : Resident{};
    old_ = r.number;
    fill(r);
}

void ResidentsScreen::fill(const Resident& r)
{
    number_->setText(r.number);
    name_->setText(r.name);
    area_->setText(r.area);
    phone_->setText(r.phone);
    mobile_->setText(r.mobile);
    community_->setText(r.community);
    building_->setText(r.building);
    unit_->setText(r.unit);
    room_->setText(r.room);
    employer_->setText(r.employer);
}

Resident ResidentsScreen::panel() const
{
    // The order must follow the fields of Resident. All ten are QString, so two swapped boxes
    // would still compile and end up in the wrong columns.
    return {number_->text(),    name_->text(),     area_->text(), phone_->text(), mobile_->text(),
            community_->text(), building_->text(), unit_->text(), room_->text(),  employer_->text()};
}

// Sets which boxes can be typed in, which are marked required and where the focus starts, for each
// mode.
void ResidentsScreen::preparePanel(Mode mode)
{
    const bool edit = mode == Mode::Edit, add = mode == Mode::Add, search = mode == Mode::Search;
    const bool typing = edit || add;
    // In an edit the number cannot be typed. It still follows the address boxes, because
    // recompose() sets it from code.
    number_->setReadOnly(!add && !search);
    number_->setEnabled(!edit);
    for (QLineEdit* b : {name_, phone_, employer_})
        b->setReadOnly(!typing && !search);
    // These are not among the search conditions, so they stay locked during a search.
    for (QLineEdit* b : {area_, mobile_, community_, building_, unit_, room_})
        b->setReadOnly(!typing);
    for (QLineEdit* b : {area_, community_, building_, unit_, room_})
        b->setEnabled(!search);
    pick_->setEnabled(typing);

    setRequired(number_, add || search);
    setRequired(name_, typing || search);
    for (QLineEdit* b : {phone_, employer_})
        setRequired(b, search);
    for (QLineEdit* b : {community_, building_, unit_, room_})
        setRequired(b, add);

    // An edit skips this and keeps the row on show. fill() does not touch old_.
    if (add || search) {
        Resident empty;
        empty.area = QStringLiteral("0");
        fill(empty);
    }
    if (edit)
        name_->setFocus();
    else if (add || search)
        number_->setFocus();
}

// Cuts the number by position: "010203101" gives community "01", building "02", unit "03" and room
// "101". A part the text is too short for keeps what its box already held.
void ResidentsScreen::split()
{
    const QString n = number_->text().trimmed();
    if (n.size() >= 2)
        community_->setText(n.left(2));
    if (n.size() >= 4)
        building_->setText(n.mid(2, 2));
    if (n.size() >= 7)
        unit_->setText(n.mid(4, 2));
    if (n.size() >= 9)
        room_->setText(n.mid(6, 3));
}

// Joins the parts without padding, so the number can be short while someone types: "1", "02",
// "03", "101" give "10203101", and "010203101" once boxLeft() has padded the community.
void ResidentsScreen::recompose()
{
    number_->setText(community_->text().trimmed() + building_->text().trimmed() + unit_->text().trimmed() +
                     room_->text().trimmed());
}

// Leaving a box: community, building and unit get their leading "0", the room must have three
// characters, and the number shows what the parts compose.
void ResidentsScreen::boxLeft(QLineEdit* box)
{
    if (box == room_ && room_->text().trimmed().size() < 3) {
        // Shown once the focus has moved on: from inside the focus-out, the box would swallow
        // the click that left the room box.
        afterFocusChange(this, [this] { ctx().platform.inform(this, QStringLiteral("房号格式不对,应为三位!")); });
        // Cleared before the recompose() below, so that a half-typed room such as "12" does not
        // stay in the number.
        room_->clear();
    } else if (box != room_ && box != number_) {
        box->setText(keys::padded(box->text().trimmed(), 2));
    }
    // Runs for the number box too: on leaving it, the typed text gives way to what the parts
    // compose.
    recompose();
}

bool ResidentsScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        auto* box = static_cast<QLineEdit*>(watched);
        // A message box or a menu taking the focus for a moment is not leaving the box.
        if (!byWindowSwitch(reason) && editable(box) && (mode() == Mode::Edit || mode() == Mode::Add))
            boxLeft(box);
    }
    // Nothing is consumed here; the base filter still gets the event.
    return ListScreen::eventFilter(watched, event);
}

void ResidentsScreen::pickCommunity() { openCommunityPicker(ctx(), hook(), picker_, this); }

// Runs on each activation, so it stops early unless the picker has brought back a choice.
void ResidentsScreen::activated()
{
    ListScreen::activated();
    const auto picked = picker_.returned();
    if (!picked)
        return;
    community_->setText(keys::padded(picked->trimmed(), 2));
    // setText() does not fire textEdited, so the number has to be rebuilt by hand.
    recompose();
}

Outcome ResidentsScreen::saveEdit() { return residents_.change(old_, panel()); }

Outcome ResidentsScreen::saveAdd() { return residents_.add(panel()); }

Outcome ResidentsScreen::removeCurrent() { return residents_.remove(number_->text()); }

void ResidentsScreen::focusBox(int box)
{
    // The order must match Residents::Box, whose values index this array: BuildingBox is 3 and
    // gives building_.
    QLineEdit* const boxes[] = {number_, name_, community_, building_, unit_, room_};
    boxes[box]->setFocus();
}

} // namespace tv
