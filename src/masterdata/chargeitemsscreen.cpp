/*
 * Binds the charge item panel to the list screen it derives from: the overridden methods supply
 * rows, show one, set up the panel for a mode and save, and pass the table work on to items_.
 * Values travel as a ChargeItem, into the boxes through fill and out through panel. What a box
 * allows depends on the mode (preparePanel) and on the kind (applyKindRule). The community picker
 * and the charge status screen take effect in activated, once this screen is active again.
 */
#include "chargeitemsscreen.h"

#include "communitypicker.h"
#include "ui/choicebox.h"
#include "ui/entermoveson.h"
#include "ui/formwidgets.h"
#include "ui/inputpatterns.h"
#include "ui/pickerbutton.h"

#include "platform/activationhook.h"
#include "platform/platform.h"
#include "session/appcontext.h"
#include "store/database.h"
#include "store/storeerror.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tv {

namespace {

const QString kFixed = QStringLiteral("固定类");

ListScreen::Rules rules(const Table& sfxm)
{
    ListScreen::Rules r;
    r.caption = QStringLiteral("物业收费项目管理");
    r.heading = QStringLiteral("收费项目管理");
    // Each heading is also the name of the field in sfxm, so changing one changes the column
    // looked up.
    const char16_t* const headers[] = {u"项目编号", u"小区号",   u"收费类别", u"仪表名称", u"收费名称", u"收费周期",
                                       u"金额单价", u"收费范围", u"分摊系数", u"使用公式", u"其它说明"};
    for (const char16_t* h : headers)
        r.columns.push_back({QString::fromUtf16(h), sfxm.field(h)});
    r.editPermission = Permission::ChangeChargeItems;
    r.addPermission = Permission::AddChargeItems;
    r.deletePermission = Permission::DeleteChargeItems;
    r.scopes = ListScreen::Rules::Scopes::AllFirst;
    r.showAllStage = false;
    r.noMatchShowsAll = false;
    r.afterDelete = ListScreen::Rules::AfterDelete::FirstRow;
    return r;
}

} // namespace

// The base class is built before items_, so the table and the rules are taken from ctx.db and not
// from items_.
ChargeItemsScreen::ChargeItemsScreen(AppContext& ctx, QWidget* parent)
    : ListScreen(ctx, ctx.db.table(QStringLiteral("sfxm")), rules(ctx.db.table(QStringLiteral("sfxm"))), parent),
      items_(ctx.db)
{
    setObjectName(QStringLiteral("sfxmgl"));
    picker_.xqxz_xqh = ctx.login.xqh;
    auto* panel = new QWidget(this);
    // The box pointers have no value until buildBoxes sets them, so it must run before the layout,
    // the input limits and the connections.
    buildBoxes(panel);
    layOutPanel(panel);

    acceptDigits(community_, 2);
    acceptArea(price_);
    acceptArea(share_);
    acceptDecimal(capacity_, 7, 2);
    for (QLineEdit* b : {price_, share_})
        holdWhole(b, widest::decimal(4, 2));
    holdWhole(capacity_, widest::decimal(7, 2));
    connect(kind_, &QComboBox::currentTextChanged, this, &ChargeItemsScreen::applyKindRule);
    connect(pick_, &QPushButton::clicked, this, &ChargeItemsScreen::pickCommunity);
    connect(statusButton_, &QPushButton::clicked, this, &ChargeItemsScreen::openChargeStatus);
    setPanel(panel);
}

void ChargeItemsScreen::buildBoxes(QWidget* panel)
{
    const auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        enterMovesOn(w);
    };
    const auto box = [&](const char* name) {
        auto* b = new QLineEdit(panel);
        named(b, name);
        return b;
    };
    const auto choice = [&](const char* name, QStringList offer) {
        auto* b = new ChoiceBox(offer, panel);
        named(b, name);
        return b;
    };
    // Qt's default Tab order is the order of creation, so the boxes are created in the order
    // layOutPanel shows them.
    number_ = box("numberBox");
    community_ = box("communityBox");
    pick_ = makePickerButton(ctx().db.programDir(), panel);
    pick_->setObjectName(QStringLiteral("pickerButton"));
    kind_ = choice("kindBox", {kFixed, QStringLiteral("非固定类"), QStringLiteral("其它类")});
    meter_ = box("meterBox");
    name_ = box("nameBox");
    period_ = choice("periodBox", {QStringLiteral("按月收取"), QStringLiteral("按双月收取"),
                                   QStringLiteral("按半年收取"), QStringLiteral("按年收取")});
    price_ = box("priceBox");
    range_ = choice("rangeBox", {QStringLiteral("全部住户"), QStringLiteral("部分住户")});
    share_ = box("shareBox");
    formula_ = choice("formulaBox", KindRule::of({}).formulas);
    capacity_ = box("capacityBox");
    // The remark is named directly, without enterMovesOn, so that Enter still starts a new line in
    // it.
    remark_ = new QPlainTextEdit(panel);
    remark_->setObjectName(QStringLiteral("remarkBox"));
    statusButton_ = button("statusButton", QStringLiteral("收费状态设置"), panel, EnterPresses::No);
}

void ChargeItemsScreen::layOutPanel(QWidget* panel)
{
    auto* form = new QFormLayout(panel);
    auto* communityRow = new QHBoxLayout;
    communityRow->addWidget(community_);
    communityRow->addWidget(pick_);
    form->addRow(QStringLiteral("项目编号"), number_);
    form->addRow(QStringLiteral("小区"), communityRow);
    form->addRow(QStringLiteral("收费类别"), kind_);
    form->addRow(QStringLiteral("仪表名称"), meter_);
    form->addRow(QStringLiteral("收费名称"), name_);
    form->addRow(QStringLiteral("收费周期"), period_);
    form->addRow(QStringLiteral("金额单价"), price_);
    form->addRow(QStringLiteral("收费范围"), range_);
    form->addRow(QStringLiteral("分摊系数"), share_);
    form->addRow(QStringLiteral("使用公式"), formula_);
    form->addRow(QStringLiteral("最大容量"), capacity_);
    form->addRow(QStringLiteral("其它说明"), remark_);
    form->addRow(statusButton_);
}

// The status screen's destroyed handler writes statusClosed_, so that screen is disconnected and
// deleted here, while the members still exist, and not left to the base class.
ChargeItemsScreen::~ChargeItemsScreen() { closeChargeStatus(); }

std::vector<std::uint32_t> ChargeItemsScreen::listRows(Scope scope)
{
    return scope == Scope::Current ? items_.ofCommunity(ctx().login.xqh) : items_.all();
}

std::vector<std::uint32_t> ChargeItemsScreen::searchRows(Scope scope)
{
    const ChargeItems::Conditions c{number_->text(), kind_->currentText(), meter_->text(), name_->text()};
    return items_.search(c, scope == Scope::Current ? &ctx().login.xqh : nullptr);
}

void ChargeItemsScreen::showRecord(std::optional<std::uint32_t> recno)
{
    fill(recno ? items_.read(*recno) : ChargeItem{});
    // This must follow fill, since it reads the kind just shown. Only a fixed item in Browse or
    // Result can open the charge status.
    statusButton_->setEnabled((mode() == Mode::Browse || mode() == Mode::Result) &&
                              kind_->currentText().trimmed() == kFixed);
}

void ChargeItemsScreen::fill(const ChargeItem& c)
{
    number_->setText(c.number);
    community_->setText(c.community);
    kind_->setEditText(c.kind);
    meter_->setText(c.meter);
    name_->setText(c.name);
    period_->setEditText(c.period);
    price_->setText(c.price);
    range_->setEditText(c.range);
    share_->setText(c.share);
    formula_->setEditText(c.formula);
    remark_->setPlainText(c.remark);
    capacity_->setText(c.capacity);
    applyKindRule(); // also when the kind shown is the one shown before
}

ChargeItem ChargeItemsScreen::panel() const
{
    // The order is that of the members of ChargeItem. All are QString, so two swapped entries
    // would compile and end up in each other's column.
    return {number_->text(), community_->text(),      kind_->currentText(),   meter_->text(),
            name_->text(),   period_->currentText(),  price_->text(),         range_->currentText(),
            share_->text(),  formula_->currentText(), remark_->toPlainText(), capacity_->text()};
}

// Runs on each change of the kind text and again from fill and preparePanel. In search mode 非固定类
// enables meter_ but not capacity_ and share_, which are no conditions; 固定类 disables all three in
// any mode. formula_ gets only its offer here; preparePanel decides whether it is enabled.
void ChargeItemsScreen::applyKindRule()
{
    const KindRule rule = KindRule::of(kind_->currentText());
    formula_->setOffer(rule.formulas);
    // In search mode only the four condition boxes are in use.
    const bool searching = mode() == Mode::Search;
    const QList<QWidget*> conditions{number_, kind_, meter_, name_};
    for (QWidget* b :
         std::initializer_list<QWidget*>{number_, community_, kind_, name_, period_, price_, range_, remark_})
        b->setEnabled(!searching || conditions.contains(b));
    for (QWidget* b : std::initializer_list<QWidget*>{meter_, capacity_, share_})
        b->setEnabled(rule.meterBoxes && (!searching || conditions.contains(b)));
}

// The parameter must equal what mode() returns by now, because applyKindRule reads the latter.
// Read-only follows the mode alone, enabled also the kind, so while typing meter_ is writable and
// yet disabled for a fixed item.
void ChargeItemsScreen::preparePanel(Mode mode)
{
    const bool typing = mode == Mode::Edit || mode == Mode::Add;
    const bool searching = mode == Mode::Search;
    // The number shown is a placeholder until saveAdd puts in the real one. The price starts at 0,
    // which ChargeItems refuses, so it has to be typed before saving.
    if (mode == Mode::Add)
        fill({QStringLiteral("自动生成"),
              {},
              {},
              {},
              {},
              {},
              QStringLiteral("0"),
              {},
              QStringLiteral("0"),
              QStringLiteral("A.不使用公式"),
              {},
              QStringLiteral("10000")});
    if (searching)
        fill({{}, {}, {}, {}, {}, {}, QStringLiteral("0"), {}, QStringLiteral("0"), {}, {}, QStringLiteral("0")});
    for (QLineEdit* b : {community_, meter_, name_, price_, share_, capacity_})
        b->setReadOnly(!typing && !(searching && (b == meter_ || b == name_)));
    for (ChoiceBox* b : {kind_, period_, range_, formula_})
        b->setReadOnly(!typing && !(searching && b == kind_));
    // Outside a search the number is the key by which change and remove find the row, so it cannot
    // be typed over.
    number_->setReadOnly(!searching);
    remark_->setReadOnly(!typing);
    formula_->setEnabled(!searching);
    applyKindRule();
    pick_->setEnabled(typing);
    statusButton_->setVisible(!typing && !searching);
    const QList<QWidget*> required =
        searching ? QList<QWidget*>{number_, kind_, meter_, name_}
        : typing  ? QList<QWidget*>{community_, meter_, kind_, name_, capacity_, period_, price_, range_, formula_}
                  : QList<QWidget*>{};
    for (QWidget* b : std::initializer_list<QWidget*>{number_, community_, kind_, meter_, name_, period_, price_,
                                                      range_, share_, formula_, capacity_})
        setRequired(b, required.contains(b));
    // Focus comes last, since setFocus has no effect on a disabled box and the enabled states are
    // settled above.
    if (typing)
        community_->setFocus();
    if (searching)
        number_->setFocus();
}

Outcome ChargeItemsScreen::saveEdit() { return items_.change(panel()); }

Outcome ChargeItemsScreen::saveAdd()
{
    // add writes the new number into this copy, and it is shown only once the item is stored;
    // after a refusal the panel stays as typed.
    ChargeItem c = panel();
    const Outcome o = items_.add(c);
    if (!o.refused)
        number_->setText(c.number);
    return o;
}

Outcome ChargeItemsScreen::removeCurrent() { return items_.remove(number_->text()); }

void ChargeItemsScreen::focusBox(int box)
{
    // The order must be that of ChargeItems::Box, whose values index this array: MeterBox is 6 and
    // gives meter_. box must be 0 to 6.
    QWidget* const boxes[] = {community_, kind_, name_, period_, price_, range_, meter_};
    boxes[box]->setFocus();
}

void ChargeItemsScreen::pickCommunity() { openCommunityPicker(ctx(), hook(), picker_, this); }

void ChargeItemsScreen::openChargeStatus()
{
    // Kept 1-based so that 0 can mean no row: list row 4 is kept as 5, and activated returns to 5
    // - 1.
    f1_ = currentRow() + 1;
    if (number_->text().trimmed().isEmpty()) {
        ctx().platform.inform(this, QStringLiteral("收费项目选择错误,请重新选择!"));
        return;
    }
    sfzt_ = {community_->text().trimmed(), number_->text().trimmed()};
    closeChargeStatus(); // one charge status screen at a time: the one of the item chosen now
    // closeChargeStatus has left status_ null, and a throwing constructor assigns nothing, so
    // after the message there is no screen to show or delete.
    try {
        status_ = new ChargeStatusScreen(ctx(), sfzt_, this);
    } catch (const StoreError& e) { // the month table cannot be read
        ctx().platform.inform(this, e.message());
        return;
    }
    status_->setAttribute(Qt::WA_DeleteOnClose);
    // The handler only sets a flag; the row is made current later in activated. WA_DeleteOnClose
    // is what makes closing the screen end in destroyed.
    connect(status_, &QObject::destroyed, this, [this] { statusClosed_ = true; });
    hook().watchChild(status_);
    status_->show();
}

void ChargeItemsScreen::closeChargeStatus()
{
    if (!status_)
        return;
    status_->disconnect(); // replaced or closing with this screen: no return to a row
    delete status_;
}

void ChargeItemsScreen::activated()
{
    ListScreen::activated();
    if (const auto picked = picker_.returned())
        community_->setText(picked->trimmed());
    // Flag and row are used once, so a later activation, such as after the picker, leaves the
    // current row alone.
    if (statusClosed_) {
        statusClosed_ = false;
        if (f1_ != 0)
            makeCurrent(f1_ - 1);
        f1_ = 0;
    }
}

} // namespace tv
