#pragma once
#include "communities.h"
#include "ui/pickercontract.h"

#include <QDialog>

class QLineEdit;
class QTableView;

namespace tv {

struct AppContext;
class RecordListModel;

// The community picker "小区选择器": the communities by number; "确定" leaves the highlighted
// row's 小区号 in result.xqxz_xqh (the first row when the operator moved nowhere), "取消" —
// and Esc, the only other way out, since it has no close box — gives back xqxz_xqh_b. It is
// run through result.open().
class CommunityPicker : public QDialog {
    Q_OBJECT
public:
    CommunityPicker(AppContext& ctx, PickerResult& result, QWidget* parent = nullptr);

    void reject() override;

private:
    void choose();
    void preview();

    PickerResult& result_;
    Communities communities_;
    RecordListModel* model_;
    QTableView* list_;
    QLineEdit* preview_;
};

class ActivationHook;

// Opens the community picker over `parent` through `hook`; the screen takes its choice with
// result.returned() in the activation that follows. When the communities table cannot be read
// the choice stays as it was and the error is shown.
void openCommunityPicker(AppContext& ctx, ActivationHook& hook, PickerResult& result, QWidget* parent);

} // namespace tv
