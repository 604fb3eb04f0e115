#include "cli/app_commands.h"

#include "cli/management_password_guard.h"
#include "cli/secret_input.h"
#include "data/error.h"
#include "session/management_password.h"
#include "session/passwords.h"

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
                            "set, the line before it is the one in force.")}};
}

} // namespace pension::cli
