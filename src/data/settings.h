#pragma once

#include "data/database.h"

#include <QString>
#include <optional>

namespace pension::data {

// The settings every workstation shares, one value per name in tanzimat.

// The stored value; nothing when the name has none, or the database predates the table.
std::optional<QString> readSetting(Database &database, const QString &name);

// Adds or replaces the value, with its history row; runs inside the caller's transaction, which
// serialises writers of the same name. Creates the table in a database that predates it.
void storeSetting(Database &database, const QString &name, const QString &value);

} // namespace pension::data
