/*
 * Turns typed passwords into argon2id text with libsodium and checks typed ones against what is
 * stored. Typed and stored values are trimmed before use, so surrounding spaces never count. The
 * prefix test in isProtected decides whether matches verifies a hash or compares plain text.
 */
#include "password.h"

#include "store/database.h"
#include "store/schema.h"
#include "store/widen.h"

#include <QByteArray>
#include <QStringList>
#include <sodium.h>
#include <stdexcept>

namespace tv::password {

namespace {

const QString kPrefix = QStringLiteral("$argon2id$");

void ensureSodium()
{
    // The static initialiser runs sodium_init once per process, and later calls only read the
    // result. A return of 1 means it was already initialised and counts as success.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

} // namespace

bool isProtected(const QString& stored) { return stored.trimmed().startsWith(kPrefix); }

QString protect(const QString& typed)
{
    // libsodium has to be initialised before the salt is drawn.
    ensureSodium();
    const QByteArray pw = typed.trimmed().toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, pw.constData(), pw.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("out of memory while protecting a password");
    return QString::fromLatin1(out);
}

std::optional<QString> protectLike(const QString& typed, const QString& stored)
{
    ensureSodium();
    // $argon2id$v=19$m=65536,t=2,p=1$<salt>$<hash>
    const QStringList parts = stored.trimmed().split(QLatin1Char('$'));
    // The text starts with "$", so the split gives an empty first part, then the name, version,
    // parameters, salt and hash: six in all.
    if (parts.size() != 6 || parts[1] != u"argon2id")
        return std::nullopt;
    unsigned long long m = 0, t = 0, p = 0;
    for (const QString& kv : parts[3].split(QLatin1Char(','))) {
        const auto pair = kv.split(QLatin1Char('='));
        if (pair.size() != 2)
            return std::nullopt;
        const unsigned long long v = pair[1].toULongLong();
        if (pair[0] == u"m")
            m = v;
        else if (pair[0] == u"t")
            t = v;
        else if (pair[0] == u"p")
            p = v;
    }
    // crypto_pwhash takes no parallelism argument, so a hash made with p other than 1 cannot be
    // reproduced here.
    if (m == 0 || t == 0 || p != 1)
        return std::nullopt;
    const QByteArray saltText = parts[4].toLatin1();
    unsigned char salt[crypto_pwhash_SALTBYTES];
    size_t saltLen = 0;
    // With no end pointer given, decoding fails unless the whole text is consumed. The length test
    // then makes sure the salt array is completely filled.
    if (sodium_base642bin(salt, sizeof salt, saltText.constData(), saltText.size(), nullptr, &saltLen, nullptr,
                          sodium_base64_VARIANT_ORIGINAL_NO_PADDING) != 0 ||
        saltLen != sizeof salt)
        return std::nullopt;
    const QByteArray hashText = parts[5].toLatin1();
    unsigned char storedHash[128];
    size_t hashLen = 0;
    if (sodium_base642bin(storedHash, sizeof storedHash, hashText.constData(), hashText.size(), nullptr, &hashLen,
                          nullptr, sodium_base64_VARIANT_ORIGINAL_NO_PADDING) != 0 ||
        hashLen < 16)
        return std::nullopt;

    const QByteArray pw = typed.trimmed().toUtf8();
    QByteArray hash(qsizetype(hashLen), '\0');
    // The length of the stored hash sets the length of the new one, so both texts can be compared.
    // m is in KiB and the function wants bytes: 65536 becomes 67108864.
    if (crypto_pwhash(reinterpret_cast<unsigned char*>(hash.data()), hashLen, pw.constData(), pw.size(), salt, t,
                      size_t(m) * 1024, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return std::nullopt;
    // The encoded length includes the closing zero byte, which fromLatin1 below relies on to find
    // the end.
    QByteArray encoded(qsizetype(sodium_base64_ENCODED_LEN(hashLen, sodium_base64_VARIANT_ORIGINAL_NO_PADDING)), '\0');
    sodium_bin2base64(encoded.data(), encoded.size(), reinterpret_cast<const unsigned char*>(hash.constData()), hashLen,
                      sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
    return QStringLiteral("$argon2id$%1$%2$%3$%4")
        .arg(parts[2], parts[3], parts[4], QString::fromLatin1(encoded.constData()));
}

bool matches(const QString& typed, const QString& stored)
{
    const QString s = stored.trimmed();
    if (!isProtected(s))
        return typed.trimmed() == s;
    ensureSodium();
    const QByteArray pw = typed.trimmed().toUtf8();
    const QByteArray str = s.toLatin1();
    // The verifier reads salt and parameters from the stored text itself, so hashes made with
    // other limits still verify.
    return crypto_pwhash_str_verify(str.constData(), pw.constData(), pw.size()) == 0;
}

void fitField(Database& db, Table& t, const QString& value)
{
    // A field that is already wide enough is left alone, which avoids rewriting the table.
    // Otherwise the new width is the schema's, or the value's length if that is larger.
    if (t.fields()[t.field(u"密码")].width < value.size())
        widenField(db, t, u"密码", std::max<int>(schema::width::password, int(value.size())));
}

} // namespace tv::password
