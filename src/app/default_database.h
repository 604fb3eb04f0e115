#pragma once

#include "data/database.h"

#include <QString>
#include <memory>

namespace pension::app {

// The embedded database file in the application's data folder.
QString defaultDatabasePath();

// Opens the embedded database; a new file is created with the schema of the current Solar Hijri
// year, so a new user has a working database without any other step.
std::unique_ptr<data::Database> openDefaultDatabase();

} // namespace pension::app
