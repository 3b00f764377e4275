#pragma once
#include <QString>

namespace tv {

// The hand-over between the meter reading screen and the remark builder, owned by the meter
// reading screen. Before opening the builder the caller calls beginBuild(); the builder leaves
// its text in bzsm ("确定") or gives back bzsm_b ("取消", Esc). sfmc is the charge name of the
// chosen meter, the end of every text.
struct RemarkHandover {
    QString bzsm;
    QString bzsm_b;
    QString sfmc;
    void beginBuild()
    {
        bzsm_b = bzsm;
        bzsm.clear();
    }
};

} // namespace tv
