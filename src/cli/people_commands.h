#pragma once

#include "cli/report_commands.h"

namespace pension::cli {

// `personnel [--movazafin] [--filter TEXT]`: the personnel report of the retiree register, or of
// the movazafin register, as the registers' F12 prints it.
QList<NamedReport> personnelReports();

} // namespace pension::cli
