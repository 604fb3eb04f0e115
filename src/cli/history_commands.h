#pragma once

#include "cli/command.h"

namespace pension::cli {

// history [--ledger N] [--table NAME] [--user NAME] [--since YYYY/MM/DD] [--until YYYY/MM/DD]
QList<Command> historyCommands();

} // namespace pension::cli
