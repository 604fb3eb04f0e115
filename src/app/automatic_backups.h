#pragma once

#include "data/database.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace pension::app {

// Where the embedded database's automatic backups go and how many are kept.
struct BackupPolicy {
    QString folder;
    int keep = 30;
};

// connection.ini's [backups] folder (relative to the settings folder) and keep; by default a
// "backups" folder beside the database and 30 kept. Throws Error for a keep that is not a
// positive whole number.
BackupPolicy readBackupPolicy(const QString &settingsFolder, const QString &databasePath);

struct BackupFile {
    QString path;
    QDateTime written;
    qint64 size = 0;
};

// The automatic backups of the embedded database: dated copies in the policy's folder, of which
// the newest `keep` are kept. While it lives, every run that rewrites many rows on its connection
// takes one first. On a server database it does nothing: those backups are the office's job.
class AutomaticBackups {
public:
    AutomaticBackups(data::Database &database, BackupPolicy policy);
    ~AutomaticBackups();
    AutomaticBackups(const AutomaticBackups &) = delete;
    AutomaticBackups &operator=(const AutomaticBackups &) = delete;

    // On a sign-in: a backup unless the folder holds one of today already. Returns the file
    // written, or an empty text when none was due.
    QString takeDaily();
    // Returns the file written (empty on a server database).
    QString takeNow();
    // Newest first.
    QList<BackupFile> files() const;

private:
    bool isEmbedded() const;

    data::Database &m_database;
    BackupPolicy m_policy;
};

} // namespace pension::app
