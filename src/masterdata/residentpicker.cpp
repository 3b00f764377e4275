/*
 * Lets the operator narrow a range down to one resident and hands that resident's number to the
 * caller. Each choice in the range lists reaches onChosen, which refreshes the line of chosen
 * entries and decides which resident the preview boxes show. The number box is more than display:
 * accept() takes its text as the result. Cancelling writes the earlier result back instead.
 */
#include "residentpicker.h"

#include "ui/formwidgets.h"
#include "ui/pickercontract.h"
#include "ui/rangechoice.h"
#include "ui/screenheading.h"

#include "platform/platform.h"
#include "session/appcontext.h"
#include "store/table.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

namespace {

// The picker needs room items that stand for residents, because preview() reads an item's recno as
// a row of the resident table.
RangePolicy pickerPolicy()
{
    RangePolicy p;
    p.rooms = RangeIndex::Rooms::PerResident;
    return p;
}

} // namespace

ResidentPicker::ResidentPicker(AppContext& ctx, PickerResult& result, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      ctx_(ctx), result_(result), index_(ctx.db)
{
    setObjectName(QStringLiteral("zhxz"));
    setWindowTitle(QStringLiteral("住户选择器"));
    setModal(true);

    range_ = new RangeChoice(pickerPolicy(), this);
    // The index is handed over before the signal is connected, so filling the lists cannot call
    // onChosen while the preview boxes are still null.
    range_->setIndex(index_);
    connect(range_, &RangeChoice::chosen, this, &ResidentPicker::onChosen);

    selectionPreview_ = readOnlyBox("selectionPreview", this, Qt::ClickFocus);
    // Written out here because onChosen has not run yet; the first choice replaces it.
    selectionPreview_->setText(QStringLiteral("全部小区 全部栋 全部单元 全部住户"));
    number_ = readOnlyBox("previewNumber", this, Qt::ClickFocus);
    name_ = readOnlyBox("previewName", this, Qt::ClickFocus);
    address_ = readOnlyBox("previewAddress", this, Qt::ClickFocus);
    telephone_ = readOnlyBox("previewTelephone", this, Qt::ClickFocus);

    auto* resident = new QGroupBox(QStringLiteral("住户资料预览"), this);
    auto* form = new QFormLayout(resident);
    form->addRow(QStringLiteral("住户编号"), number_);
    form->addRow(QStringLiteral("住户姓名"), name_);
    form->addRow(QStringLiteral("物业地址"), address_);
    form->addRow(QStringLiteral("联系电话"), telephone_);

    auto* selection = new QFormLayout;
    selection->addRow(QStringLiteral("选择预览"), selectionPreview_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ResidentPicker::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ResidentPicker::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(screenHeading(QStringLiteral("住户选择器"), this));
    layout->addWidget(new QLabel(QStringLiteral("请选择住户"), this));
    layout->addWidget(range_, 1);
    layout->addLayout(selection);
    layout->addWidget(resident);
    layout->addWidget(buttons);
    resize(760, 560);
    range_->dropDown(RangeLevel::Community)->setFocus();
}

ResidentPicker::~ResidentPicker() = default;

// A new community clears the preview, so "确定" is refused until a resident is shown again. A unit
// shows its first resident, so choosing a unit can be enough to confirm; a room shows its own.
void ResidentPicker::onChosen(RangeLevel level)
{
    refreshSelectionPreview();
    switch (level) {
    case RangeLevel::Community:
        preview(std::nullopt);
        break;
    case RangeLevel::Building: // the resident shown stays
        break;
    case RangeLevel::Unit:
        // The test guards front(), which is undefined on an empty list.
        if (const auto& rooms = range_->items(RangeLevel::Room); !rooms.empty())
            preview(rooms.front().recno);
        break;
    case RangeLevel::Room: {
        const RangeItem* room = range_->chosenItem(RangeLevel::Room);
        // Without a chosen room the preview gets no row and empties its boxes.
        preview(room ? std::optional<std::uint32_t>(room->recno) : std::nullopt);
        break;
    }
    }
}

void ResidentPicker::refreshSelectionPreview()
{
    QStringList entries;
    for (RangeLevel level : {RangeLevel::Community, RangeLevel::Building, RangeLevel::Unit, RangeLevel::Room})
        entries << range_->entry(level).trimmed();
    selectionPreview_->setText(entries.join(QLatin1Char(' ')));
}

// The record number must belong to the index's own resident table, the same one the range items
// come from. No number means no resident: the boxes are emptied, and the empty number box then
// makes accept() refuse.
void ResidentPicker::preview(std::optional<std::uint32_t> recno)
{
    if (!recno) {
        for (QLineEdit* box : {number_, name_, address_, telephone_})
            box->clear();
        return;
    }
    const Table& zhzl = index_.residents();
    const RecordView r = zhzl.at(*recno);
    const auto text = [&](const char16_t* field) { return r.text(zhzl.field(field)); };
    number_->setText(text(u"住户编号"));
    name_->setText(text(u"姓名"));
    address_->setText(text(u"栋号") + QStringLiteral("栋") + text(u"单元") + QStringLiteral("单元") + text(u"房号") +
                      QStringLiteral("号"));
    telephone_->setText(text(u"联系电话"));
}

void ResidentPicker::accept()
{
    // Judged by the number shown, not by the lists, so the operator gets exactly the resident on
    // view. When it is empty the dialog stays open and the caller's result is untouched.
    const QString number = number_->text().trimmed();
    if (number.isEmpty()) {
        ctx_.platform.inform(this, QStringLiteral("你选择的用户不正确,请重新选择!"));
        range_->dropDown(RangeLevel::Community)->setFocus();
        return;
    }
    // Stored before the base call ends the dialog, so the caller finds it as soon as the dialog is
    // closed.
    result_.xqxz_xqh = number;
    QDialog::accept();
}

void ResidentPicker::reject()
{
    // Restored before the dialog ends, so a caller that reads the result regardless of how it
    // closed gets its previous value.
    result_.xqxz_xqh = result_.xqxz_xqh_b;
    QDialog::reject();
}

} // namespace tv
