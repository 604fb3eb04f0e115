#pragma once

#include "cli/command.h"

namespace pension::cli {

// `fixed apply | clear-arrears | health-arrears ... | dependants-arrears ...`: the bulk updates of
// the working year's fixed data over both registers.
QList<Command> fixedCommands();

} // namespace pension::cli
