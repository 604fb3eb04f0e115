#pragma once

#include "cli/command.h"

namespace pension::cli {

// `words N`: the amount in Persian words as the expense documents print it.
QList<Command> wordsCommands();

} // namespace pension::cli
