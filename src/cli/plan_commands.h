#pragma once

#include "cli/report_commands.h"

namespace pension::cli {

// `loans` and `shares`: the statement of one person's loans or share plans,
// `--ledger N [--heir K]` (K: the heir's number in the case N).
QList<NamedReport> planReports();

// `--ledger N [--heir K]`: a retiree, or the heir numbered K in the movazafin case N.
struct LedgerOption {
    qint64 ledger = 0;
    std::optional<qint64> heir;
};
LedgerOption ledgerOption(Arguments &args);

} // namespace pension::cli
