#pragma once

#include "data/database.h"
#include "session/session.h"

#include <QString>
#include <chrono>
#include <optional>

namespace pension::app {

inline constexpr QStringView noSuchUserMessage = u"چنين کاربری وجود ندارد";

// The built-in maintenance account; none unless connection.ini names one with an Argon2id hash.
struct MaintenanceAccount {
    QString user;
    QString passwordHash;

    bool isSet() const { return !user.isEmpty(); }
};

inline constexpr QStringView maintenanceUserName = u"مدير سيستم";
// How long the sign-in screen stays closed after a refused attempt, so passwords cannot be
// tried quickly one after another.
inline constexpr std::chrono::milliseconds failedSignInDelay{1500};

// Identifies users against user_pas, live, so a user stored at another workstation can sign in
// at once; then against the maintenance account of the settings.
class SignIn {
public:
    SignIn(data::Database &database, MaintenanceAccount maintenance);

    // Rows of user_pas whose user name is exactly `name`.
    int countUsers(const QString &name);
    // True while user_pas has no row and no year holds data: the first sign-in of a new
    // installation creates the administrator. An office in use whose users were all lost is
    // recovered with restoreAdministrator by someone who can write the database.
    bool needsFirstAdministrator();

    // The first row by ID whose user name and password match; a password still stored as typed
    // is replaced by its hash. Nothing when no row and not the maintenance account matches.
    std::optional<SignedInUser> signIn(const QString &name, const QString &password);

    // Stores the first user with every right and signs it in; refused once user_pas has a row.
    SignedInUser createFirstAdministrator(const QString &name, const QString &password);

    // Gives the user `name` every right and `password`, adding the user when there is none by
    // that name (every row by that name when there are several). Returns the rows changed or
    // added.
    int restoreAdministrator(const QString &name, const QString &password);

    // True when `password` is the signed-in user's own, asked again before protected commands.
    bool confirmPassword(const SignedInUser &user, const QString &password);

private:
    std::optional<SignedInUser> signInFromTable(const QString &name, const QString &password);
    void storeHash(qint64 id, const QString &password);
    bool hasYearlyData();
    void insertAdministrator(const QString &name, const QString &hash);

    data::Database &m_database;
    MaintenanceAccount m_maintenance;
};

} // namespace pension::app
