#pragma once
#include <QString>

namespace tv {

// The hand-over between a screen and the community or resident picker, owned by the calling
// screen. Before opening a picker the caller calls beginPick(); the picker leaves its choice in
// xqxz_xqh ("确定") or gives back xqxz_xqh_b, the caller's previous result ("取消", Esc, any
// other way of closing). The caller reads xqxz_xqh once the picker has closed.
struct PickerResult {
    QString xqxz_xqh;
    QString xqxz_xqh_b;

    void beginPick()
    {
        xqxz_xqh_b = xqxz_xqh;
        xqxz_xqh.clear();
    }
};

} // namespace tv
