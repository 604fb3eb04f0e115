#pragma once

#include "data/database.h"
#include "session/session.h"

#include <QString>

namespace pension::app {

// The one password that guards the bulk updates and the editing of the monthly lists. It is kept
// as an Argon2id hash in the database, so every workstation shares it; there is no built-in
// value, and nothing is guarded by it until an administrator sets it.
class ManagementPassword {
public:
    explicit ManagementPassword(data::Database &database) : m_database(database) {}

    // Said while none is set, naming where it is set.
    static QString notSetMessage();
    // Throws Error for a password that is empty, only blanks, or holds a NUL: such a line is a
    // slip of a script or of the keyboard, never a chosen password.
    static void requireUsable(const QString &password);

    bool isSet();
    // Throws Error with notSetMessage() while none is set.
    bool verify(const QString &typed);

    // Administrators only (the maintenance sign-in or a user with every right); an unusable
    // password is refused. The history records that it was set, never the hash.
    void set(const SignedInUser &by, const QString &password);
    // The command line, which has no signed-in user: whoever reaches the database administers it.
    void set(const QString &password);

private:
    QString storedHash();

    data::Database &m_database;
};

} // namespace pension::app
