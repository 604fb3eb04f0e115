#pragma once

#include "cli/command.h"

namespace pension::cli {

// `report NAME [--filter TEXT] --pdf OUT`: prints a named report to a PDF file.
QList<Command> reportCommands();

} // namespace pension::cli
