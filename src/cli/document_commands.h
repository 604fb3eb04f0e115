#pragma once

#include "cli/command.h"
#include "cli/report_commands.h"

namespace pension::cli {

// deductions carry-over
QList<Command> documentCommands();

// deductions, expense-document, payment-order, documents
QList<NamedReport> documentReports();

} // namespace pension::cli
