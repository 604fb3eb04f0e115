#pragma once

#include "data/database.h"
#include "data/safe_file_writer.h"

#include <QList>
#include <QString>

namespace pension::data {

struct TableRows {
    QString table;
    qint64 rows = 0;
};

// Writes a consistent copy of the database to `file` while others keep working: SQLite through
// VACUUM INTO, PostgreSQL through pg_dump's custom format. The copy is written under a temporary
// name in the same folder, given a checksum of its content, and then renamed over `file`, so a
// failure leaves no half-written file.
// Refuses a folder that does not exist or cannot be written, and any `file` that
// requireReplaceableTarget refuses.
void backupDatabase(Database &database, const QString &file,
                    ExistingFile existing = ExistingFile::Refuse);

// A backup without the checksum line is refused unless the caller accepts it: one taken by a
// version before backups carried it looks the same as one whose line was cut off.
enum class UnsealedBackup { Refuse, Accept };

// Checks a backup: its content matches the checksum written when it was taken; a SQLite file that
// passes its integrity check, or an archive pg_restore reads through; every plain table of the
// schema present. Returns the rows of each table of the schema
// it holds, by name. Throws Error naming what is wrong.
QList<TableRows> verifyBackup(const QString &file,
                              UnsealedBackup unsealed = UnsealedBackup::Refuse);

// Restores a verified backup into `targetUrl`: a SQLite file that does not exist yet (or is
// empty), or a PostgreSQL database without tables; any other target is refused. With
// ExistingFile::Replace the target's data is replaced instead, only while requireNotInUse allows
// it. Either way the database ends as the backup or as it was: the SQLite copy is written under a
// temporary name and renamed; PostgreSQL's runs as one transaction.
void restoreBackup(const QString &file, const QString &targetUrl,
                   ExistingFile existing = ExistingFile::Refuse,
                   UnsealedBackup unsealed = UnsealedBackup::Refuse);

// Throws Error while another program holds the SQLite file open, or another connection (another
// workstation) holds the PostgreSQL database.
void requireNotInUse(const QString &url);

} // namespace pension::data
