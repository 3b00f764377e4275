#pragma once
#include "session/loginstate.h"
#include "ui/outcome.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tv {

class Database;
class Table;

// One administrator as the panel of the administrators screen holds it (never the password).
struct Administrator {
    QString number, name, type;
    std::array<bool, LoginState::kFlagCount> flags{};
};

// The rules of the administrators table gly: listing, search, numbering and the super-user and
// ordinary-user rules of every change. Each write takes the operator's login state and refuses
// what his user type does not allow, whatever the screen's widgets let him type; a change of
// his own row is copied into his login state at once.
class Administrators {
public:
    enum Box { NumberBox, NameBox, PasswordBox, TypeBox, NewPasswordBox };
    struct Conditions {
        QString number, name, type;
    };
    static const QString kSuper;    // "超级用户"
    static const QString kOrdinary; // "普通用户"

    explicit Administrators(Database& db);

    Table& table() const { return t_; }
    std::vector<std::uint32_t> all() const; // by 管理员编号
    std::vector<std::uint32_t> search(const Conditions& c) const;
    Administrator read(std::uint32_t recno) const;
    std::optional<std::uint32_t> find(const QString& number) const;
    // The greatest 管理员编号 plus one; nothing once "999" is taken.
    std::optional<QString> nextNumber() const;

    // The refusals of the three actions by user type (shown before anything else happens).
    static std::optional<QString> refusesEdit(const LoginState& op, const QString& number);
    static std::optional<QString> refusesAdd(const LoginState& op);
    static std::optional<QString> refusesDelete(const LoginState& op);
    static std::optional<QString> refusesPasswordChange(const LoginState& op, const QString& number);

    // Stores the name, type and flags of the row with a.number; an ordinary user changes only
    // his type.
    Outcome change(LoginState& op, const Administrator& a);
    // Gives `a` the next number and appends it as an ordinary user with the protected password.
    Outcome add(const LoginState& op, Administrator& a, const QString& password, const QString& confirmation);
    Outcome remove(const LoginState& op, const QString& number);
    Outcome changePassword(const LoginState& op, const QString& number, const QString& password,
                           const QString& confirmation);

private:
    bool otherSuperExists(const QString& number) const;
    void copyInto(LoginState& op, std::uint32_t recno) const;

    Database& db_;
    Table& t_;
    int number_, name_, password_, type_;
    std::array<int, LoginState::kFlagCount> flags_{};
};

} // namespace tv
