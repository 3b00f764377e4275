#pragma once
#include "store/decimal.h"

#include <QString>

namespace tv {

// The login state every screen reads: the current community, the administrator with copies of
// the 17 permission flags (in the order of gly's flag fields), the receipt settings and the
// meter capacity in force. Filled by the login; changed later only by the community switch,
// the administrators screen (own row), basic settings and meter reading.
struct LoginState {
    QString xqh;   // current community number
    QString xqm;   // current community name
    QString gly;   // administrator's name
    QString glybh; // administrator's number
    QString yhlx;  // "超级用户" or "普通用户"

    bool zhz = false, zhg = false, zhs = false;       // residents: add, change, delete
    bool xqz = false, xqg = false, xqs = false;       // communities: add, change, delete
    bool sfxmz = false, sfxms = false, sfxmg = false; // charge items: add, delete, change
    bool sjbf = false, sjhf = false;                  // backup, restore
    bool cbdj = false, gddj = false;                  // meter bills, fixed bills
    bool wyjf = false, djdy = false;                  // take payment, print receipts
    bool tjhz = false, xtcs = false;                  // queries, data reset

    int dyts = 7;                         // lines per receipt
    QString dybt;                         // receipt title
    QString sfdzx;                        // receipt paper, "B5" or "A4"
    Decimal rl = Decimal::integer(10000); // capacity of the meter last chosen on the meter-reading screen

    // The flag copies in gly's field order, for filling and listing.
    bool* flag(int i);
    static constexpr int kFlagCount = 17;
};

inline bool* LoginState::flag(int i)
{
    bool* const flags[kFlagCount] = {&zhz,  &zhg,  &zhs,  &xqz,  &xqg,  &xqs,  &sfxmz, &sfxms, &sfxmg,
                                     &sjbf, &sjhf, &cbdj, &gddj, &wyjf, &djdy, &tjhz,  &xtcs};
    return (i >= 0 && i < kFlagCount) ? flags[i] : nullptr;
}

} // namespace tv
