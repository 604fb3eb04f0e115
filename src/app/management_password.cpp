/*
 * Keeps the management password as a hash in a name/value settings table and checks typed
 * passwords against it. storedHash reads the row; isSet and verify count any stored value that is
 * not a password hash as no password at all. set refuses blank or NUL-bearing passwords, hashes,
 * then under a lock creates the table if needed, updates or inserts the one row, writes its
 * history and commits. The overload taking a signed-in user lets only one who manages users set
 * it.
 */
#include "app/management_password.h"

#include "app/passwords.h"
#include "data/error.h"
#include "data/history.h"
#include "data/schema.h"

namespace pension::app {

namespace {

// Table and column names, always quoted through the database before use in SQL.
const QString kSettings = QStringLiteral("tanzimat");
const QString kName = QStringLiteral("nam");
const QString kValue = QStringLiteral("meghdar");
const QString kSetting = QStringLiteral("management_password");

} // namespace

QString ManagementPassword::notSetMessage()
{
    return QStringLiteral("رمز عبور مدیریت تعیین نشده است؛ مدیر سیستم آن را در صفحه «معرفي كاربران» "
                          "(فرمان «رمز عبور مدیریت») یا با pension-cli management-password تعیین "
                          "می کند");
}

void ManagementPassword::requireUsable(const QString &password)
{
    // A password of only spaces, such as "   ", is refused like an empty one.
    if (password.trimmed().isEmpty())
        throw Error(QStringLiteral("رمز عبور مدیریت نمی تواند خالی باشد"));
    if (password.contains(QChar(u'\0')))
        throw Error(QStringLiteral("رمز عبور مدیریت نمی تواند نویسه تهی داشته باشد"));
}

// A database made before the settings table existed has none set.
QString ManagementPassword::storedHash()
{
    // No settings table gives an empty text, which isPasswordHash rejects, so isSet is false.
    if (!m_database.tableExists(kSettings))
        return {};
    return m_database
        .scalar(QStringLiteral("SELECT ") + m_database.quote(kValue) + QStringLiteral(" FROM ") +
                    m_database.quote(kSettings) + QStringLiteral(" WHERE ") +
                    m_database.quote(kName) + QStringLiteral(" = ?"),
                {kSetting})
        .toString();
}

bool ManagementPassword::isSet()
{
    return isPasswordHash(storedHash());
}

bool ManagementPassword::verify(const QString &typed)
{
    const QString hash = storedHash();
    // Throws rather than returning false, so a caller can tell "wrong password" from "none set".
    if (!isPasswordHash(hash))
        throw Error(notSetMessage());
    return verifyPassword(hash, typed);
}

void ManagementPassword::set(const SignedInUser &by, const QString &password)
{
    if (!by.managesUsers())
        throw Error(QStringLiteral("رمز عبور مدیریت را فقط مدیر سیستم تعیین می کند"));
    set(password);
}

void ManagementPassword::set(const QString &password)
{
    requireUsable(password);
    const QString hash = hashPassword(password);
    // Locked, so two workstations setting it at once cannot both add the row.
    data::Transaction transaction(m_database, kSetting);
    // The table is made from its schema definition inside the lock, so a database without it gains
    // it before the row is written.
    m_database.exec(m_database.dialect().createTable(
        kSettings, data::Schema::instance().plainTable(kSettings)));
    // History for the row named kSetting in the name column is set up before the change and
    // written after it.
    data::RowHistory history(m_database, kSettings, kSetting, kName);
    const QString where = QStringLiteral(" WHERE ") + m_database.quote(kName) + QStringLiteral(" = ?");
    // An existing row is updated, otherwise one is inserted, keeping a single row for the setting.
    if (m_database.scalar(QStringLiteral("SELECT 1 FROM ") + m_database.quote(kSettings) + where,
                          {kSetting})
            .isValid())
        m_database.exec(QStringLiteral("UPDATE ") + m_database.quote(kSettings) +
                            QStringLiteral(" SET ") + m_database.quote(kValue) +
                            QStringLiteral(" = ?") + where,
                        {hash, kSetting});
    else
        m_database.exec(QStringLiteral("INSERT INTO ") + m_database.quote(kSettings) +
                            QStringLiteral(" (") + m_database.quote(kName) + QStringLiteral(", ") +
                            m_database.quote(kValue) + QStringLiteral(") VALUES (?, ?)"),
                        {kSetting, hash});
    history.write(kSetting);
    transaction.commit();
}

} // namespace pension::app
