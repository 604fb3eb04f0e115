#pragma once

#include "data/database.h"

#include <QString>
#include <memory>

namespace pension::app {

// The embedded database file in the application's data folder.
QString defaultDatabasePath();

// The embedded file opened as it is; with IfMissing::Create its folder and the file are made
// when missing.
std::unique_ptr<data::Database> openDefaultFile(data::Database::IfMissing ifMissing);

// The application's start on the embedded database: the file is created when missing and given
// the schema of the current Solar Hijri year whenever it has none, so a new user has a working
// database without any other step and a first start that failed half-way is completed by the next.
std::unique_ptr<data::Database> openDefaultDatabase(const QString &path = defaultDatabasePath());

} // namespace pension::app
