/*
 * Lets the operator pick one community from a list and leaves its number in the PickerResult of
 * the caller. Moving through the list updates a preview, "确定" writes the number of the current
 * row, and leaving in another way restores the previous one. The dialog refers to the caller's
 * result directly, so that object must outlive it. openCommunityPicker() builds it, runs it and
 * reports store errors.
 */
#include "communitypicker.h"

#include "ui/formwidgets.h"
#include "ui/recordlistmodel.h"
#include "ui/recordlistview.h"
#include "ui/screenheading.h"

#include "platform/activationhook.h"
#include "platform/platform.h"
#include "session/appcontext.h"
#include "store/storeerror.h"
#include "store/table.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tv {

CommunityPicker::CommunityPicker(AppContext& ctx, PickerResult& result, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      result_(result), communities_(ctx.db)
{
    setObjectName(QStringLiteral("xqxz"));
    setWindowTitle(QStringLiteral("小区选择器"));

    auto* heading = screenHeading(QStringLiteral("小区选择器"), this);

    const Table& xq = communities_.table();
    std::vector<RecordListModel::Column> columns;
    for (const char16_t* h : {u"小区号", u"小区名", u"小区地址"})
        columns.push_back({QString::fromUtf16(h), xq.field(h)});
    model_ = new RecordListModel(xq, std::move(columns), this);
    // The list is read once, on opening. A StoreError thrown here leaves the constructor and ends
    // in openCommunityPicker().
    model_->setRows(communities_.all());

    list_ = makeRecordList(model_, this);
    list_->horizontalHeader()->setStretchLastSection(true);
    // The selection model belongs to the model just set, so the connection comes after
    // makeRecordList(). It must also precede the first selection below, which fills the preview
    // through it.
    connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &CommunityPicker::preview);

    preview_ = readOnlyBox("previewBox", this);
    preview_->setFocusPolicy(Qt::NoFocus);

    auto* ok = button("okButton", QStringLiteral("确定"), this, EnterPresses::No);
    auto* cancel = button("cancelButton", QStringLiteral("取消"), this, EnterPresses::No);
    connect(ok, &QPushButton::clicked, this, &CommunityPicker::choose);
    connect(cancel, &QPushButton::clicked, this, &CommunityPicker::reject);

    auto* previewRow = new QHBoxLayout;
    previewRow->addWidget(new QLabel(QStringLiteral("结果预览"), this));
    previewRow->addWidget(preview_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* root = new QVBoxLayout(this);
    root->addWidget(heading);
    root->addWidget(new QLabel(QStringLiteral("请选择小区"), this));
    root->addWidget(list_, 1);
    root->addLayout(previewRow);
    root->addLayout(buttons);

    // Makes the first row current, so that "确定" works at once. By then preview_ must exist,
    // because this triggers preview(). An empty table leaves no current row.
    if (model_->rowCount() > 0)
        list_->selectionModel()->setCurrentIndex(model_->index(0, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list_->setFocus();
    setFixedSize(560, 360);
}

void CommunityPicker::preview()
{
    const QModelIndex current = list_->selectionModel()->currentIndex();
    if (!current.isValid()) {
        preview_->clear();
        return;
    }
    const Community c = communities_.read(model_->recno(current.row()));
    // Number "03" and name "A" show as "03号A".
    preview_->setText(c.number + QStringLiteral("号") + c.name);
}

void CommunityPicker::choose()
{
    const QModelIndex current = list_->selectionModel()->currentIndex();
    // Without a current row the result is an empty string, which differs from cancelling, where
    // the previous number comes back.
    result_.xqxz_xqh = current.isValid() ? communities_.read(model_->recno(current.row())).number : QString();
    accept();
}

// QDialog leads Esc and close() here as well, so the old number is restored however the dialog is
// dismissed.
void CommunityPicker::reject()
{
    result_.xqxz_xqh = result_.xqxz_xqh_b;
    QDialog::reject();
}

void openCommunityPicker(AppContext& ctx, ActivationHook& hook, PickerResult& result, QWidget* parent)
{
    try {
        CommunityPicker picker(ctx, result, parent);
        result.open(hook, picker);
    } catch (const StoreError& e) { // the communities table cannot be read
        // The message uses `parent`, since the picker no longer exists at this point. If its
        // constructor threw, result.open() was never reached.
        ctx.platform.inform(parent, e.message());
    }
}

} // namespace tv
