#pragma once

#include "cli/command.h"

namespace pension::cli {

// The management password, asked before a guarded command runs as the screens ask for it: one
// line from standard input, not echoed at a terminal. Throws Error while none is set, for a
// blank line or one with a NUL, and for a wrong password; nothing has run then.
void requireManagementPassword(Context &context);

} // namespace pension::cli
