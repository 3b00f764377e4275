/*
 * Connects the panel of communities with the list handling of ListScreen, which works through the
 * overrides here. fill() and panel() carry all eight values between the boxes and a Community,
 * while the rules and the table access stay in communities_. preparePanel() decides for each mode
 * which boxes can be written and what they start with. When a save is refused, its Outcome names a
 * box, and focusBox() translates that into a widget.
 */
#include "communitiesscreen.h"

#include "ui/entermoveson.h"
#include "ui/formwidgets.h"
#include "ui/inputpatterns.h"

#include "session/appcontext.h"
#include "store/database.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace tv {

namespace {

ListScreen::Rules rules(const Table& xq)
{
    ListScreen::Rules r;
    r.caption = r.heading = QStringLiteral("小 区 管 理");
    const char16_t* const headers[] = {u"小区号",   u"小区名",   u"小区地址",   u"楼宇数量",
                                       u"房屋数量", u"住户数量", u"房屋空置数", u"备注"};
    // Each heading is also the field name looked up in xq, so changing a heading here changes
    // which field is read.
    for (const char16_t* h : headers)
        r.columns.push_back({QString::fromUtf16(h), xq.field(h)});
    r.editPermission = Permission::ChangeCommunities;
    r.addPermission = Permission::AddCommunities;
    r.deletePermission = Permission::DeleteCommunities;
    return r;
}

} // namespace

CommunitiesScreen::CommunitiesScreen(AppContext& ctx, QWidget* parent)
    : ListScreen(ctx, ctx.db.table(QStringLiteral("xq")), rules(ctx.db.table(QStringLiteral("xq"))), parent),
      communities_(ctx.db)
{
    setObjectName(QStringLiteral("xqgl"));
    auto* panel = new QWidget(this);
    auto* form = new QFormLayout(panel);
    // Each call adds a row to the form, so the order of the calls below is the order on the
    // screen.
    const auto box = [&](const char* name, const char16_t* label) {
        auto* b = new QLineEdit(panel);
        b->setObjectName(QLatin1String(name));
        enterMovesOn(b);
        form->addRow(QString::fromUtf16(label), b);
        return b;
    };
    number_ = box("numberBox", u"小 区 号");
    name_ = box("nameBox", u"小区名称");
    address_ = box("addressBox", u"小区地址");
    buildings_ = box("buildingsBox", u"楼宇数量");
    houses_ = box("housesBox", u"房屋数量");
    households_ = box("householdsBox", u"住户数量");
    vacant_ = box("vacantBox", u"房屋空置数");
    // This box is not given enterMovesOn(), so Enter starts a new line in the remark.
    remark_ = new QPlainTextEdit(panel);
    remark_->setObjectName(QStringLiteral("remarkBox"));
    form->addRow(QStringLiteral("备  注"), remark_);
    acceptDigits(number_, 2);
    for (QLineEdit* count : {buildings_, houses_, households_, vacant_}) {
        acceptDigits(count, 6);
        holdWhole(count, widest::count);
    }
    setPanel(panel);
}

// The scope makes no difference: the whole table is listed.
std::vector<std::uint32_t> CommunitiesScreen::listRows(Scope) { return communities_.all(); }

std::vector<std::uint32_t> CommunitiesScreen::searchRows(Scope)
{
    // Only number, name and address take part in a search. preparePanel() disables the count boxes
    // and the remark meanwhile.
    return communities_.search({number_->text(), name_->text(), address_->text()});
}

void CommunitiesScreen::showRecord(std::optional<std::uint32_t> recno)
{
    // Without a record an empty Community clears all boxes.
    fill(recno ? communities_.read(*recno) : Community{});
}

void CommunitiesScreen::fill(const Community& c)
{
    number_->setText(c.number);
    name_->setText(c.name);
    address_->setText(c.address);
    buildings_->setText(c.buildings);
    houses_->setText(c.houses);
    households_->setText(c.households);
    vacant_->setText(c.vacant);
    remark_->setPlainText(c.remark);
}

Community CommunitiesScreen::panel() const
{
    return {number_->text(), name_->text(),       address_->text(), buildings_->text(),
            houses_->text(), households_->text(), vacant_->text(),  remark_->toPlainText()};
}

// The number can be typed only in a search: in Edit it identifies the row, and in Add it is
// generated. Name and address open for typing and for searching, counts and remark for typing
// only. In Edit the boxes keep the record already shown.
void CommunitiesScreen::preparePanel(Mode mode)
{
    const bool typing = mode == Mode::Edit || mode == Mode::Add;
    const bool searching = mode == Mode::Search;
    number_->setReadOnly(!searching);
    for (QLineEdit* b : {name_, address_})
        b->setReadOnly(!typing && !searching);
    for (QLineEdit* b : {buildings_, houses_, households_, vacant_}) {
        b->setReadOnly(!typing);
        b->setEnabled(!searching);
    }
    remark_->setReadOnly(!typing);
    remark_->setEnabled(!searching);
    setRequired(number_, searching);
    for (QLineEdit* b : {name_, address_})
        setRequired(b, typing || searching);
    if (mode == Mode::Add)
        fill({QStringLiteral("自动生成"),
              {},
              {},
              QStringLiteral("0"),
              QStringLiteral("0"),
              QStringLiteral("0"),
              QStringLiteral("0"),
              {}});
    if (searching)
        fill({{}, {}, {}, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), {}});
    if (typing)
        name_->setFocus();
    if (searching)
        number_->setFocus();
}

Outcome CommunitiesScreen::saveEdit() { return communities_.change(panel()); }

Outcome CommunitiesScreen::saveAdd()
{
    // The number is read back from `c` after add(), so this relies on add() leaving the new number
    // there. After a refusal the boxes keep what was typed.
    Community c = panel();
    const Outcome o = communities_.add(c);
    if (!o.refused)
        number_->setText(c.number);
    return o;
}

// The row to delete is named by the number box, which must therefore still show the current
// record.
Outcome CommunitiesScreen::removeCurrent() { return communities_.remove(number_->text()); }

void CommunitiesScreen::focusBox(int box)
{
    // The order must match Communities::Box: NumberBox is 0, NameBox 1 and AddressBox 2. The index
    // is used as it comes, so a new Box value needs an entry here.
    QLineEdit* const boxes[] = {number_, name_, address_};
    boxes[box]->setFocus();
}

} // namespace tv
