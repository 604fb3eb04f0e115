#include "cli/app_commands.h"

#include "app/passwords.h"
#include "cli/secret_input.h"
#include "data/error.h"

#include <unistd.h>

namespace pension::cli {

namespace {

// The password comes from standard input, never from the command line, so it stays out of the
// shell history and the process list; typed at a terminal, it is not shown.
void printPasswordHash(Context &context)
{
    context.args().finish();
    const QString password =
        readSecretLine(STDIN_FILENO, QStringLiteral("رمز عبور: "), context.err());
    if (password.isEmpty())
        throw Error(QStringLiteral("رمز عبور از ورودی استاندارد خوانده نشد"));
    context.out() << app::hashPassword(password) << '\n';
}

} // namespace

QList<Command> appCommands()
{
    return {{QStringLiteral("password-hash"), QStringLiteral("< PASSWORD"), printPasswordHash,
             QStringLiteral("Print the hash of a password read from standard input, for "
                            "connection.ini.")}};
}

} // namespace pension::cli
