#pragma once

#include "data/database.h"
#include "session/working_year.h"

#include <QString>

namespace pension::app {

// Rights read from the signed-in user's user_pas row ("True" grants a right); `all` grants all.
struct AccessRights {
    bool all = false;
    bool mayDelete = false;
    bool mayInsert = false;
    bool mayRead = false;

    bool canDelete() const { return all || mayDelete; }
    bool canInsert() const { return all || mayInsert; }
    bool canRead() const { return all || mayRead; }
};

struct SignedInUser {
    qint64 id = -1; // user_pas ID; -1 for the maintenance sign-in
    QString name;   // "مدير سيستم" for the maintenance sign-in
    AccessRights rights;
    bool maintenance = false;

    // Administrators and the maintenance sign-in manage users.
    bool managesUsers() const { return maintenance || rights.all; }
};

// What every screen reads when it is shown: the shared connection, the organisation record of
// the working year (working year, working date, keyboard flag), the edition key and the user.
class Session {
public:
    explicit Session(data::Database &database) : m_database(database) {}

    data::Database &database() const { return m_database; }
    const OrganisationRecord &organisation() const { return m_organisation; }
    void setOrganisation(const OrganisationRecord &record) { m_organisation = record; }
    const QString &workingYear() const { return m_organisation.workingYear; }
    // The yearly table of the working year, re-formed each time a screen is shown.
    QString yearlyTable(const QString &base) const;

    const SignedInUser &user() const { return m_user; }
    // The user's name also goes to the connection, so the history names who made each change.
    void setUser(const SignedInUser &user)
    {
        m_user = user;
        m_database.setUserName(user.name);
    }

    const QString &editionKey() const { return m_editionKey; }
    void setEditionKey(const QString &key) { m_editionKey = key; }
    // The edition profile's number; 0 on the embedded database.
    int editionProfile() const { return m_editionProfile; }
    void setEditionProfile(int number) { m_editionProfile = number; }

private:
    data::Database &m_database;
    OrganisationRecord m_organisation;
    SignedInUser m_user;
    QString m_editionKey;
    int m_editionProfile = 0;
};

} // namespace pension::app
