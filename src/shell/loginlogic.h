#pragma once
#include "session/loginstate.h"

#include "platform/platform.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace tv {
class Database;

namespace login {

// The boxes of the login screen a refusal sends the focus to.
enum class Box { Community, Administrator, Password };

// What the operator offers at "确认": the chosen community and administrator, and the typed
// password (ignored while the auto-login credential is kept).
struct Attempt {
    QString community;
    QString administrator;
    QString typed;
};

// The auto-login of the settings row, when it is switched on: the names to preselect.
struct AutoLogin {
    QString community;
    QString administrator;
};

// What one press of "确认" came to. Every kind but LoggedIn comes with its message box.
struct Outcome {
    enum class Kind { Refused, WrongPassword, IllegalUser, LoggedIn };
    Kind kind = Kind::Refused;
    MessageBox message{};
    Box focus = Box::Password;
};

// The rules of the login without widgets: the two lists, the auto-login of the settings row,
// the attempt counter and the checks of "确认" in their order. The auto-login credential stays
// in here; the screen only learns whether one is kept, so that it can show a mask for it.
class Gate {
public:
    explicit Gate(Database& db);

    QStringList communities() const;    // xq.小区名, table order
    QStringList administrators() const; // gly.管理员, table order
    const std::optional<AutoLogin>& autoLogin() const { return autoLogin_; }
    bool credentialKept() const { return !credential_.isEmpty(); }
    // The operator typed into the password box: the credential no longer stands behind it.
    void dropCredential();

    // Checks the attempt and, when an administrator row matches, fills `state` (and nothing
    // else touches it). A row holding its password as typed gets the protected form; so does a
    // settings row whose credential was as typed. A failed auto-login switches auto-login off.
    // Throws StoreError when one of these writes fails; `state` is then left as it was.
    Outcome confirm(const Attempt& attempt, LoginState& state);

private:
    struct Match {
        std::uint32_t recno;
        QString stored;
    };
    std::optional<Match> findAdministrator(const QString& name, const QString& typed) const;
    void fill(LoginState& s, std::uint32_t glyRow, const QString& community) const;
    void storeProtected(const Match& m, const QString& given);
    void switchOffAutoLogin();
    std::optional<std::uint32_t> settingsRow() const;

    Database& db_;
    int n_ = 1;          // attempt counter
    bool tzddl_ = false; // auto-login on at opening
    QString credential_; // trimmed config.密码 while it stands behind the mask
    std::optional<AutoLogin> autoLogin_;
};

} // namespace login
} // namespace tv
