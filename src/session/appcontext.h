#pragma once
#include "loginstate.h"

#include <QString>

namespace tv {
class Database;
class Platform;

// What every screen is handed: the store, the desktop seam, the year of this run and the
// login state.
struct AppContext {
    Platform& platform;
    Database& db;
    QString year1;
    LoginState login;
};

} // namespace tv
