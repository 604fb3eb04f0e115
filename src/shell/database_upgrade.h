#pragma once

#include "data/upgrades.h"
#include "shell/automatic_backups.h"

#include <optional>

namespace pension::app {

// What a program does with the database it has just connected to. One older than the program:
// the embedded kind (a SQLite file) is copied aside by `copies` when given and upgraded at once;
// a server's is refused until its administrator runs `pension-cli upgrade`, since a clerk's
// account may not change its tables. One newer than the program is refused, naming both
// versions. Nothing changes the schema when the versions are equal. Returns the upgrade made.
std::optional<data::Upgrade> upgradeOnConnecting(data::Database &database,
                                                 AutomaticBackups *copies);

// "پایگاه داده از نسخه 1 به نسخه 2 به‌روز شد"
QString upgradedMessage(const data::Upgrade &upgrade);

} // namespace pension::app
