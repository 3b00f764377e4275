#pragma once
#include <QString>
#include <optional>

namespace tv {
class Database;
class Table;
} // namespace tv

namespace tv::password {

// Passwords are stored in protected form: an argon2id hash with its salt and parameters in
// the standard "$argon2id$v=19$m=…,t=…,p=…$salt$hash" text. A stored value not in that form
// comes from an installation that kept passwords as typed and is the password itself.

bool isProtected(const QString& stored);
// The protected form of the trimmed password, with a fresh salt.
QString protect(const QString& typed);
// The protected form made with the salt and parameters of `stored` (a protected value);
// nothing when `stored` is not in protected form.
std::optional<QString> protectLike(const QString& typed, const QString& stored);
// Whether the trimmed typed password matches the stored value: by the hash for a protected
// value, by exact comparison for a plain one.
bool matches(const QString& typed, const QString& stored);

// Makes room for the protected value `value` in the 密码 field of `t` (gly or config): a table
// kept from an installation that stored passwords as typed may have a field too narrow for it,
// and is then rewritten with the same rows and a field of the schema's width.
void fitField(Database& db, Table& t, const QString& value);

} // namespace tv::password
