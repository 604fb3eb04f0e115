/*
 * Identifies users by name and password, first against user_pas rows and then against the
 * maintenance account from the settings, and looks after the administrator rows. A matching row
 * that still holds a plain-text password gets its hash written back at sign-in. The first
 * administrator can be created only while user_pas is empty and no year holds data, which is
 * checked inside a transaction. Restoring an administrator updates or inserts rows by name with
 * every right flag set to "True". Values are bound as parameters and names are quoted through the
 * database.
 */
#include "session/sign_in.h"

#include "data/error.h"
#include "data/schema.h"
#include "session/passwords.h"
#include "session/working_year.h"

#include <QStringList>
#include <algorithm>

namespace pension::app {

namespace {

const QString usersTable = QStringLiteral("user_pas");
const QString nameColumn = QStringLiteral("user name");
const QString passwordColumn = QStringLiteral("password");

// Every flag an administrator holds: the access rights and the users screen's check boxes.
const QStringList &rightColumns()
{
    // Both insertAdministrator and restoreAdministrator set each of these ten columns to "True",
    // so adding a column here widens both.
    static const QStringList columns{QStringLiteral("delet"),
                                     QStringLiteral("insert"),
                                     QStringLiteral("read"),
                                     QStringLiteral("all"),
                                     QStringLiteral("a_shomaresh_ajnas"),
                                     QStringLiteral("a_list_kalaha"),
                                     QStringLiteral("a_list_girandgan"),
                                     QStringLiteral("v_anbar"),
                                     QStringLiteral("v_havale"),
                                     QStringLiteral("v_taid_sanad")};
    return columns;
}

bool isTrue(const QVariant &flag)
{
    // Case-insensitive: "True", "true" and "TRUE" grant the right; any other text, and a null
    // value, do not.
    return flag.toString().compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

// Passwords stored before hashing was introduced are still plain text.
bool passwordMatches(const QString &stored, const QString &typed)
{
    // A stored value not in hash form is compared as typed text.
    return isPasswordHash(stored) ? verifyPassword(stored, typed) : stored == typed;
}

int nameWidth()
{
    // The width comes from the schema, so the length limit follows the user_pas definition.
    return data::Schema::instance().plainTable(usersTable).column(nameColumn)->width;
}

void requireAdministrator(const QString &name, const QString &password)
{
    // Only emptiness is judged on the trimmed name; the length check and the stored name keep any
    // spaces, so with a width of 20 a name of 19 letters plus two spaces is refused.
    if (name.trimmed().isEmpty())
        throw Error(QStringLiteral("نام مدير سيستم را وارد کنيد"));
    if (name.size() > nameWidth())
        throw Error(QStringLiteral("نام کاربر بیش از ") + QString::number(nameWidth()) +
                    QStringLiteral(" نویسه است"));
    if (password.isEmpty())
        throw Error(QStringLiteral(
            "رمز عبور مدير سيستم نمی‌تواند خالی باشد"));
}

} // namespace

SignIn::SignIn(data::Database &database, MaintenanceAccount maintenance)
    : m_database(database), m_maintenance(std::move(maintenance))
{
}

int SignIn::countUsers(const QString &name)
{
    return m_database
        .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + m_database.quote(usersTable) +
                    QStringLiteral(" WHERE ") + m_database.quote(nameColumn) +
                    QStringLiteral(" = ?"),
                {name})
        .toInt();
}

bool SignIn::needsFirstAdministrator()
{
    // hasYearlyData runs only when user_pas is empty, since && stops at the first false.
    return m_database.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + m_database.quote(usersTable))
                   .toInt() == 0 &&
           !hasYearlyData();
}

// A row in any year's tables beyond its organisation record (which every new year has).
bool SignIn::hasYearlyData()
{
    for (const QString &year : organisationYears(m_database)) {
        for (const QString &base : data::yearlyBases()) {
            const QString table = data::yearlyTableName(base, year);
            // masolin is skipped because every year has its organisation record row, and a missing
            // table is skipped rather than queried. A valid scalar from SELECT 1 means a row came
            // back.
            if (base != QLatin1String("masolin") && m_database.tableExists(table) &&
                m_database
                    .scalar(QStringLiteral("SELECT 1 FROM ") + m_database.quote(table) +
                            QStringLiteral(" LIMIT 1"))
                    .isValid())
                return true;
        }
    }
    return false;
}

std::optional<SignedInUser> SignIn::signIn(const QString &name, const QString &password)
{
    if (std::optional<SignedInUser> user = signInFromTable(name, password))
        return user;
    // The table is tried first, so a user_pas row with the maintenance name and a matching
    // password signs in as that row with its own rights; the maintenance user keeps ID -1.
    if (m_maintenance.isSet() && name == m_maintenance.user &&
        verifyPassword(m_maintenance.passwordHash, password)) {
        SignedInUser user;
        user.name = maintenanceUserName.toString();
        user.maintenance = true;
        user.rights.all = true;
        return user;
    }
    return std::nullopt;
}

std::optional<SignedInUser> SignIn::signInFromTable(const QString &name, const QString &password)
{
    const data::Database &db = m_database;
    // ORDER BY ID makes the lowest matching ID win when several rows share the name; rows whose
    // password differs are passed over, not refused.
    QSqlQuery query = m_database.exec(
        QStringLiteral("SELECT ") + db.quote(QStringLiteral("ID")) + u", " +
            db.quote(passwordColumn) + u", " + db.quote(QStringLiteral("all")) + u", " +
            db.quote(QStringLiteral("delet")) + u", " + db.quote(QStringLiteral("insert")) + u", " +
            db.quote(QStringLiteral("read")) + QStringLiteral(" FROM ") + db.quote(usersTable) +
            QStringLiteral(" WHERE ") + db.quote(nameColumn) + QStringLiteral(" = ? ORDER BY ") +
            db.quote(QStringLiteral("ID")),
        {name});
    while (query.next()) {
        const QString stored = query.value(1).toString();
        if (!passwordMatches(stored, password))
            continue;
        SignedInUser user;
        user.id = query.value(0).toLongLong();
        user.name = name;
        // Indexes follow the SELECT list: 0 ID, 1 password, 2 all, 3 delet, 4 insert, 5 read.
        user.rights.all = isTrue(query.value(2));
        user.rights.mayDelete = isTrue(query.value(3));
        user.rights.mayInsert = isTrue(query.value(4));
        user.rights.mayRead = isTrue(query.value(5));
        query.finish(); // before the next statement on the same connection
        // Only a plain-text match is rewritten, and only after the row's values have been read.
        if (!isPasswordHash(stored))
            storeHash(user.id, password);
        return user;
    }
    return std::nullopt;
}

void SignIn::insertAdministrator(const QString &name, const QString &hash)
{
    QStringList columns{m_database.quote(nameColumn), m_database.quote(passwordColumn)};
    QVariantList values{name, hash};
    for (const QString &column : rightColumns()) {
        columns << m_database.quote(column);
        values << QStringLiteral("True");
    }
    QStringList placeholders;
    // One placeholder per column: two for name and password plus ten right columns make twelve,
    // matching the twelve values.
    placeholders.fill(QStringLiteral("?"), columns.size());
    m_database.exec(QStringLiteral("INSERT INTO ") + m_database.quote(usersTable) + u" (" +
                        columns.join(u", ") + QStringLiteral(") VALUES (") +
                        placeholders.join(u", ") + u')',
                    values);
}

void SignIn::storeHash(qint64 id, const QString &password)
{
    m_database.exec(QStringLiteral("UPDATE ") + m_database.quote(usersTable) +
                        QStringLiteral(" SET ") + m_database.quote(passwordColumn) +
                        QStringLiteral(" = ? WHERE ") + m_database.quote(QStringLiteral("ID")) +
                        QStringLiteral(" = ?"),
                    {hashPassword(password), id});
}

SignedInUser SignIn::createFirstAdministrator(const QString &name, const QString &password)
{
    requireAdministrator(name, password);
    // The hash is made before the transaction opens, so the transaction covers only the check and
    // the insert.
    const QString hash = hashPassword(password);
    data::Transaction transaction(m_database, QStringLiteral("first-administrator"));
    // Checked inside the transaction, so two workstations cannot both create the first user.
    if (!needsFirstAdministrator())
        throw Error(QStringLiteral("کاربران سيستم پيش از اين تعريف شده‌اند؛ با نام و رمز "
                                   "خود "
                                   "وارد شويد"));
    insertAdministrator(name, hash);
    transaction.commit();

    // Signing in again after the commit reads the new row's ID and rights as stored rather than
    // building them here.
    std::optional<SignedInUser> user = signInFromTable(name, password);
    if (!user)
        throw Error(QStringLiteral("مدير سيستم ذخيره شد اما خوانده نشد"));
    return *user;
}

int SignIn::restoreAdministrator(const QString &name, const QString &password)
{
    requireAdministrator(name, password);
    const QString hash = hashPassword(password);
    data::Transaction transaction(m_database, QStringLiteral("restore-administrator"));
    const int found = countUsers(name);
    // With no row by that name one is inserted; otherwise a single UPDATE changes every row with
    // that name.
    if (found == 0) {
        insertAdministrator(name, hash);
    } else {
        QStringList assignments{m_database.quote(passwordColumn) + QStringLiteral(" = ?")};
        QVariantList values{hash};
        for (const QString &column : rightColumns()) {
            assignments << m_database.quote(column) + QStringLiteral(" = ?");
            values << QStringLiteral("True");
        }
        // Values follow the SET list: the hash, ten times "True", then the name for the WHERE.
        values << name;
        m_database.exec(QStringLiteral("UPDATE ") + m_database.quote(usersTable) +
                            QStringLiteral(" SET ") + assignments.join(u", ") +
                            QStringLiteral(" WHERE ") + m_database.quote(nameColumn) +
                            QStringLiteral(" = ?"),
                        values);
    }
    transaction.commit();
    // An insert counts as one row: found 0 returns 1, found 3 returns 3.
    return std::max(found, 1);
}

bool SignIn::confirmPassword(const SignedInUser &user, const QString &password)
{
    // The maintenance sign-in has no row, so it is checked against the settings hash only.
    if (user.maintenance)
        return verifyPassword(m_maintenance.passwordHash, password);
    const QVariant stored = m_database.scalar(
        QStringLiteral("SELECT ") + m_database.quote(passwordColumn) + QStringLiteral(" FROM ") +
            m_database.quote(usersTable) + QStringLiteral(" WHERE ") +
            m_database.quote(QStringLiteral("ID")) + QStringLiteral(" = ?"),
        {user.id});
    // A missing row gives an invalid value and false; a plain-text password still matches here but
    // is not rewritten.
    return stored.isValid() && passwordMatches(stored.toString(), password);
}

} // namespace pension::app
