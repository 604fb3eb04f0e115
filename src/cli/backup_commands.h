#pragma once

#include "cli/command.h"

namespace pension::cli {

// backup --out FILE | backup verify FILE | restore FILE
QList<Command> backupCommands();

} // namespace pension::cli
