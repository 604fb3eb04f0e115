#pragma once

#include "cli/command.h"

namespace pension::cli {

// `seed-demo --year YYYY --retirees N --cases N [--seed S]`: deterministic sample data for a year
// created by init.
QList<Command> demoCommands();

} // namespace pension::cli
