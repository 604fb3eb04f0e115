#pragma once

#include "session/session.h"

namespace pension::testing {

// A signed-in user of user_pas row 1; `all` grants every right (an administrator).
inline app::SignedInUser userWithAll(bool all)
{
    app::SignedInUser user;
    user.id = 1;
    user.name = QStringLiteral("clerk");
    user.rights.all = all;
    return user;
}

} // namespace pension::testing
