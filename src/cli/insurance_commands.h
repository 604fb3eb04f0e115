#pragma once

#include "cli/command.h"
#include "cli/report_commands.h"

namespace pension::cli {

// insurance create | approve | export
QList<Command> insuranceCommands();

// `report insurance`: a month's insurance list by kind of payee.
QList<NamedReport> insuranceReports();

} // namespace pension::cli
