/*
 * Guards commands behind the management password. It refuses while none is set, then reads one
 * secret line from standard input, checks that it is usable, and verifies it against the stored
 * password.
 */
#include "cli/management_password_guard.h"

#include "cli/secret_input.h"
#include "data/error.h"
#include "session/management_password.h"

#include <unistd.h>

namespace pension::cli {

void requireManagementPassword(Context &context)
{
    app::ManagementPassword password(context.database());
    if (!password.isSet())
        throw Error(app::ManagementPassword::notSetMessage());
    const QString typed =
        readSecretLine(STDIN_FILENO, QStringLiteral("رمز عبور مدیریت: "), context.err());
    app::ManagementPassword::requireUsable(typed);
    if (!password.verify(typed))
        throw Error(QStringLiteral("رمز عبور اشتباه میباشد"));
}

} // namespace pension::cli
