#pragma once

#include "cli/command.h"

namespace pension::cli {

// `import --from SOURCE [--years Y,Y] [--dry-run]`: loads an old database into this one.
QList<Command> importCommands();

} // namespace pension::cli
