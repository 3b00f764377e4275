#pragma once
#include "ui/rangeindex.h"

#include <QDialog>
#include <optional>

class QLineEdit;

namespace tv {

struct AppContext;
class PickerResult;
class RangeChoice;
enum class RangeLevel;

// The resident picker "住户选择器": narrows community → building → unit → room and hands the
// previewed resident's number back in `result.xqxz_xqh`. It is run through result.open().
// "确定" returns the previewed resident; "取消", the close box and Esc all
// put back the caller's previous result `xqxz_xqh_b`, so nothing the operator did not confirm
// ever reaches the caller.
class ResidentPicker : public QDialog {
    Q_OBJECT
public:
    ResidentPicker(AppContext& ctx, PickerResult& result, QWidget* parent = nullptr);
    ~ResidentPicker() override;

    void accept() override;
    void reject() override;

private:
    void onChosen(RangeLevel level);
    void preview(std::optional<std::uint32_t> recno);
    void refreshSelectionPreview();

    AppContext& ctx_;
    PickerResult& result_;
    RangeIndex index_;
    RangeChoice* range_ = nullptr;
    QLineEdit* selectionPreview_ = nullptr;
    QLineEdit* number_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* address_ = nullptr;
    QLineEdit* telephone_ = nullptr;
};

} // namespace tv
