#pragma once

#include "cli/command.h"

namespace pension::cli {

// The manual page of pension-cli (roff), written from the command table so the two never drift.
QString manualPage(const QList<Command> &commands);

} // namespace pension::cli
