#pragma once

#include "cli/command.h"

namespace pension::cli {

// salary create | approve | totals | national-codes
QList<Command> salaryCommands();

} // namespace pension::cli
