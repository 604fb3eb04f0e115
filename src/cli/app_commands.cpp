#include "cli/app_commands.h"

#include "cli/management_password_guard.h"
#include "cli/secret_input.h"
#include "data/error.h"
#include "session/management_password.h"
#include "session/passwords.h"
#include "session/sign_in.h"

#include <unistd.h>

namespace pension::cli {

namespace {

// The password comes from standard input, never from the command line, so it stays out of the
// shell history and the process list; typed at a terminal, it is not shown.
QString readPassword(Context &context)
{
    context.args().finish();
    const QString password =
        readSecretLine(STDIN_FILENO, QStringLiteral("رمز عبور: "), context.err());
    if (password.isEmpty())
        throw Error(QStringLiteral("رمز عبور از ورودی استاندارد خوانده نشد"));
    return password;
}

void printPasswordHash(Context &context)
{
    context.out() << app::hashPassword(readPassword(context)) << '\n';
}

// The command line signs no user in (as for backups): reaching the database is the right to set
// the first one; only who knows the one in force replaces it, typing it first.
void setManagementPassword(Context &context)
{
    context.args().finish();
    if (app::ManagementPassword(context.database()).isSet())
        requireManagementPassword(context);
    const QString password = readPassword(context);
    app::ManagementPassword(context.database()).set(password);
    context.out() << QStringLiteral("رمز عبور مدیریت تعیین شد") << '\n';
}

// The way back when no user holds every right (all deleted, or the last administrator's password
// lost): the screens never offer a first administrator on a database in use, so whoever can write
// the database (on a server, a role allowed to write user_pas) names one here.
void restoreAdministrator(Context &context)
{
    const QString name = context.args().requiredPositional(QStringLiteral("USER"));
    const QString password = readPassword(context);
    const int users = app::SignIn(context.database(), {}).restoreAdministrator(name, password);
    context.out() << QStringLiteral("كاربر «") << name
                  << QStringLiteral("» همه دسترسي ها و رمز عبور تازه را دارد (") << users
                  << QStringLiteral(" سطر)") << '\n';
}

} // namespace

QList<Command> appCommands()
{
    return {{QStringLiteral("password-hash"), QStringLiteral("< PASSWORD"), printPasswordHash,
             QStringLiteral("Print the hash of a password read from standard input, for "
                            "connection.ini.")},
            {QStringLiteral("management-password"), QStringLiteral("< [OLD-PASSWORD] PASSWORD"),
             setManagementPassword,
             QStringLiteral("Set the management password that guards the bulk updates and the "
                            "editing of the monthly lists, read from standard input; while one is "
                            "set, the line before it is the one in force.")},
            {QStringLiteral("restore-administrator"), QStringLiteral("USER < PASSWORD"),
             restoreAdministrator,
             QStringLiteral("Give USER every right and a new password read from standard input, "
                            "adding the user when there is none: the recovery when no user can "
                            "manage users any more.")}};
}

} // namespace pension::cli
