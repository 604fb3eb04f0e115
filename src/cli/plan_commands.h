#pragma once

#include "cli/report_commands.h"

namespace pension::cli {

// `loans` and `shares`: the statement of one person's loans or share plans,
// `--ledger N [--heir K]` (K: the heir's number in the case N).
QList<NamedReport> planReports();

} // namespace pension::cli
