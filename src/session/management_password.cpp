/*
 * Keeps the management password as an Argon2id hash under one settings key. set() checks the
 * password, hashes it and stores it inside a transaction. isSet() and verify() read the stored
 * text back and treat anything not shaped like a hash as no password at all.
 */
#include "session/management_password.h"

#include "data/error.h"
#include "data/settings.h"
#include "session/passwords.h"

namespace pension::app {

namespace {

const QString kSetting = QStringLiteral("management_password");

} // namespace

QString ManagementPassword::notSetMessage()
{
    return QStringLiteral(
        "رمز عبور مدیریت تعیین نشده است؛ مدیر سیستم آن را در صفحه «معرفي كاربران» "
        "(فرمان «رمز عبور مدیریت») یا با pension-cli management-password تعیین "
        "می کند");
}

void ManagementPassword::requireUsable(const QString &password)
{
    // Trimming catches both an empty password and one made only of blanks.
    if (password.trimmed().isEmpty())
        throw Error(QStringLiteral("رمز عبور مدیریت نمی تواند خالی باشد"));
    if (password.contains(QChar(u'\0')))
        throw Error(QStringLiteral("رمز عبور مدیریت نمی تواند نویسه تهی داشته باشد"));
}

// A database made before the settings table existed has none set.
QString ManagementPassword::storedHash()
{
    return data::readSetting(m_database, kSetting).value_or(QString());
}

bool ManagementPassword::isSet()
{
    return isPasswordHash(storedHash());
}

bool ManagementPassword::verify(const QString &typed)
{
    const QString hash = storedHash();
    if (!isPasswordHash(hash))
        throw Error(notSetMessage());
    return verifyPassword(hash, typed);
}

void ManagementPassword::set(const SignedInUser &by, const QString &password)
{
    // The signed-in variant checks the right, then goes the same way as the command line's.
    if (!by.managesUsers())
        throw Error(QStringLiteral("رمز عبور مدیریت را فقط مدیر سیستم تعیین می کند"));
    set(password);
}

void ManagementPassword::set(const QString &password)
{
    requireUsable(password);
    // The hash is made before the transaction opens, so the lock covers only the store.
    const QString hash = hashPassword(password);
    // Locked, so two workstations setting it at once cannot both add the row.
    data::Transaction transaction(m_database, kSetting);
    data::storeSetting(m_database, kSetting, hash);
    transaction.commit();
}

} // namespace pension::app
