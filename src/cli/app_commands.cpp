#include "cli/app_commands.h"

#include "app/passwords.h"
#include "data/error.h"

#include <QTextStream>
#include <cstdio>

namespace pension::cli {

namespace {

// The password comes from standard input, never from the command line, so it stays out of the
// shell history and the process list.
void printPasswordHash(Context &context)
{
    context.args().finish();
    QTextStream in(stdin);
    const QString password = in.readLine();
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
