/*
 * Checks the password functions on both kinds of stored value, the protected form and plain text.
 * protect() makes the stored form, matches() tests an entry against either kind, and protectLike()
 * rebuilds a stored form from an entry and an existing value.
 */
#include "session/password.h"

#include <gtest/gtest.h>

using namespace tv;

TEST(Password, ProtectedFormVerifiesOnlyTheExactPassword)
{
    // The blanks around the password do not count: it is protected with them and matches without
    // them below.
    const QString stored = password::protect(QStringLiteral(" 密码Abc1 "));
    EXPECT_TRUE(password::isProtected(stored));
    EXPECT_LE(stored.size(), 128);
    EXPECT_FALSE(stored.contains(QStringLiteral("Abc1")));
    EXPECT_TRUE(password::matches(QStringLiteral("密码Abc1"), stored));
    EXPECT_FALSE(password::matches(QStringLiteral("密码abc1"), stored)); // case counts
    EXPECT_FALSE(password::matches(QString(), stored));
    EXPECT_NE(password::protect(QStringLiteral("x")), password::protect(QStringLiteral("x"))); // fresh salt
}

TEST(Password, PlainStoredValueIsComparedExactly)
{
    EXPECT_FALSE(password::isProtected(QStringLiteral("123abc")));
    EXPECT_TRUE(password::matches(QStringLiteral(" 123abc "), QStringLiteral("123abc")));
    EXPECT_FALSE(password::matches(QStringLiteral("123ABC"), QStringLiteral("123abc")));
}

TEST(Password, SameSaltGivesTheStoredValueBack)
{
    const QString stored = password::protect(QStringLiteral("secret"));
    // Equality is possible only if the salt of the stored value is used again, since two protect()
    // calls on one password differ.
    EXPECT_EQ(password::protectLike(QStringLiteral("secret"), stored), stored);
    EXPECT_NE(password::protectLike(QStringLiteral("Secret"), stored), stored);
    // A plain value, or one with the prefix but a broken rest, gives no salt to reuse, so the
    // result is empty.
    EXPECT_FALSE(password::protectLike(QStringLiteral("secret"), QStringLiteral("secret")).has_value());
    EXPECT_FALSE(password::protectLike(QStringLiteral("x"), QStringLiteral("$argon2id$v=19$broken")).has_value());
}
