#pragma once

#include "data/database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace pension::data {

// One step of the database's structure, from the version before it to `version`: it may add
// tables, columns, indexes, triggers and functions, and move data. Every step is written so
// that it also holds over what an earlier program made by hand.
struct UpgradeStep {
    int version;
    std::function<void(Database &)> run;
};

// The steps from a database made before versions were kept (version 0) to this program's, in
// order.
const QList<UpgradeStep> &upgradeSteps();

// The version of the structure this program makes and reads: its last step's.
int schemaVersion(const QList<UpgradeStep> &steps = upgradeSteps());

// The version the database holds: 0 for one made before versions were kept; nullopt for one
// without the program's tables (a new file, an empty server database).
std::optional<int> databaseVersion(Database &database);

struct Upgrade {
    int from = 0;
    int to = 0;
};

// Brings the database to the steps' last version: every step past its version runs, each once,
// in one transaction under a database-wide lock, so a second workstation waits and then finds the
// work done; a step that fails leaves the database at the version it had. The version is written
// and, on a database that had tables before, the history names the versions and who ran it.
// Refuses a database newer than the steps, naming both versions, and writes nothing.
Upgrade upgradeDatabase(Database &database, const QList<UpgradeStep> &steps = upgradeSteps());

// Whether the database must be upgraded before this program works on it. Throws Error, naming
// both versions, for a database newer than the program; a database without tables needs nothing.
bool needsUpgrade(Database &database);

// "CREATE INDEX IF NOT EXISTS" of `columns` of `table`, named `name`.
void createIndex(Database &database, const QString &name, const QString &table,
                 const QStringList &columns);

} // namespace pension::data
