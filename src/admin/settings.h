#pragma once
#include "ui/outcome.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace tv {

class Database;
class Table;
struct LoginState;

// The settings row as the basic settings screen holds it. The auto-login password is never
// read out: `credentialKept` stands for the stored value behind the mask until the operator
// types a password of his own into `typedPassword`.
struct SettingsForm {
    bool autoLogin = false;
    QString userName;
    QString typedPassword;
    bool credentialKept = false;
    QString community;
    bool checkResolution = true;
    bool rotateBackground = false;
    QString lines; // 打印条数, as typed
    QString title;
    QString paper; // "B5" or "A4"
};

// The rules of the basic settings over config: reading the row, storing it with the auto-login
// credential, and the background rotation.
class Settings {
public:
    enum Box { CommunityBox, UserNameBox, PasswordBox };
    explicit Settings(Database& db);

    // The form of the settings row (the defaults of an empty form when there is none). The
    // auto-login name, community and mask are filled only while auto-login is on.
    SettingsForm read() const;
    // Checks and stores the form, then sets the receipt settings of `login` for the rest of the
    // run; writes nothing when there is no settings row.
    Outcome save(const SettingsForm& f, LoginState& login);

    // "换个背景": the next picture of the rotation, stored at once; nothing when the picture
    // is missing (nothing is stored then).
    std::optional<QString> nextBackground();

private:
    std::optional<std::uint32_t> row() const;
    // The protected form of the typed password that auto-login will present.
    QString credentialFor(const QString& name, const QString& typed, std::optional<std::uint32_t>& upgradeRow,
                          QString& upgradeValue) const;

    Database& db_;
    Table& t_;
};

} // namespace tv
