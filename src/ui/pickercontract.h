#pragma once
#include <QString>
#include <optional>

class QDialog;

namespace tv {

class ActivationHook;

// The hand-over between a screen and the community or resident picker, owned by the calling
// screen. open() keeps the previous result in xqxz_xqh_b, empties xqxz_xqh and runs the picker,
// which leaves its choice in xqxz_xqh ("确定") or gives back xqxz_xqh_b ("取消", Esc, any other
// way of closing). The screen takes the result in its activation hook through returned(), which
// has it only in the activation that follows the picker's closing: coming back from any other
// window (a remark builder, a receipt preview, another window of the program) hands nothing over,
// so a resident or community typed since the last pick stays.
class PickerResult {
public:
    PickerResult(QString xqh = {}, QString xqhBefore = {}) : xqxz_xqh(std::move(xqh)), xqxz_xqh_b(std::move(xqhBefore))
    {
    }

    QString xqxz_xqh;
    QString xqxz_xqh_b;

    void beginPick()
    {
        xqxz_xqh_b = xqxz_xqh;
        xqxz_xqh.clear();
    }

    // Runs `picker`, built on this result, modally through the calling screen's hook.
    void open(ActivationHook& hook, QDialog& picker);

    // What the picker left, during the screen's activation on its return; nothing otherwise.
    std::optional<QString> returned() const { return returning_ ? std::optional(xqxz_xqh) : std::nullopt; }

private:
    bool returning_ = false;
};

} // namespace tv
