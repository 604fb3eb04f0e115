#pragma once

#include "cli/command.h"

namespace pension::cli {

// `password-hash`: the Argon2id hash of the password read from standard input, for the
// maintenance account of connection.ini (maintenance/password_hash).
QList<Command> appCommands();

} // namespace pension::cli
