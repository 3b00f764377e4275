#pragma once
#include "session/refusal.h"

#include <QString>
#include <optional>

namespace tv {
class Database;

// The rules of the first-run setup without widgets.
namespace firstrun {

// The boxes of the setup screen, in screen order.
enum class Box { Organization, Administrator, Password, PasswordAgain, Community, Number };

struct Input {
    QString organization;
    QString administrator;
    QString password;
    QString passwordAgain;
    QString community;
    QString number; // the community number shown in the disabled box
};

struct Refusal : tv::Refusal<Box> {
    bool clearPasswords = false; // the two passwords differed: both boxes are emptied
};

// The seven checks in screen order; the first that fails.
std::optional<Refusal> check(const Input& in);

// The number the new community is written with: "01" when no community holds it, else the
// greatest number + 1 — so a setup after a reset that kept the communities never gives two of
// them one number. Empty when no two-digit number is left.
QString communityNumber(Database& db);

// Appends the organization, the community and the super user with every permission as one
// unit of work: all three rows are on disk, or none. Throws StoreError (nothing written) when a
// value does not fit its field.
void write(Database& db, const Input& in);

} // namespace firstrun
} // namespace tv
