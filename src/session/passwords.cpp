/*
 * Hashes and checks passwords in libsodium's Argon2id string format, which carries its own salt
 * and limits, so the stored string alone is enough to verify a typed password.
 */
#include "session/passwords.h"

#include "data/error.h"

#include <QByteArray>
#include <sodium.h>

namespace pension::app {

namespace {

void requireSodium()
{
    // sodium_init returns 0 on first success and 1 once already done, so calling it before each
    // use needs no guard; only a negative result fails.
    if (sodium_init() < 0)
        throw Error(QStringLiteral("کتابخانه رمزنگاری آماده نشد"));
}

} // namespace

QString hashPassword(const QString &password)
{
    requireSodium();
    const QByteArray bytes = password.toUtf8();
    // The result is a NUL-terminated ASCII string that fits in crypto_pwhash_STRBYTES; fromLatin1
    // reads it up to the NUL.
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(
            hash, bytes.constData(), quint64(bytes.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw Error(QStringLiteral(
            "حافظه برای درهم‌سازی رمز عبور کافی نیست"));
    return QString::fromLatin1(hash);
}

bool verifyPassword(const QString &stored, const QString &typed)
{
    // Text not shaped like a hash is refused before libsodium is touched.
    if (!isPasswordHash(stored))
        return false;
    requireSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray bytes = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(), quint64(bytes.size())) ==
           0;
}

bool isPasswordHash(const QString &text)
{
    // Shorter than crypto_pwhash_STRBYTES, so the text plus its terminator fits the buffer size
    // the hash was made in.
    return text.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX)) &&
           text.size() < crypto_pwhash_STRBYTES;
}

} // namespace pension::app
