#pragma once

#include "cli/report_commands.h"

namespace pension::cli {

// The reports of a month's salary list, `--month M --year Y` with each: salary-list, the summary,
// one pay slip or all of them, the city lists, the fund reports and the life-insurance lists.
QList<NamedReport> salaryReports();

} // namespace pension::cli
