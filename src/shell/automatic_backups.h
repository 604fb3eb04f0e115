#pragma once

#include "data/database.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

namespace pension::app {

// Where the embedded database's automatic backups go, how many daily copies are kept and for how
// many days the copies taken before runs are.
struct BackupPolicy {
    QString folder;
    int keep = 30;
    int runDays = 7;
};

// The policy's defaults: a "backups" folder beside the database, 30 daily copies and 7 days.
BackupPolicy defaultBackupPolicy(const QString &databasePath);

// connection.ini's [backups] folder (relative to the settings folder), keep and runDays; by
// default a "backups" folder beside the database, 30 daily copies and 7 days. Throws Error for a
// keep or runDays that is not a positive whole number.
BackupPolicy readBackupPolicy(const QString &settingsFolder, const QString &databasePath);

struct BackupFile {
    QString path;
    QDateTime written;
    qint64 size = 0;
};

// The automatic backups of the embedded database: dated copies in the policy's folder, of two
// kinds kept apart, so that runs never push out a day's copy: a daily copy, of which the newest
// `keep` are kept, and a copy before each run that rewrites many rows on its connection (while
// this lives), kept for `runDays` days. On a server database it takes none of itself: those
// backups are the office's job.
class AutomaticBackups {
public:
    AutomaticBackups(data::Database &database, BackupPolicy policy);
    ~AutomaticBackups();
    AutomaticBackups(const AutomaticBackups &) = delete;
    AutomaticBackups &operator=(const AutomaticBackups &) = delete;

    // On a sign-in: a daily copy unless the folder holds one of today already. Returns the file
    // written, or an empty text when none was due.
    QString takeDaily();
    // Before a run. Returns the file written (empty on a server database).
    QString takeNow();
    // Before the database is replaced by a restored copy, whatever its kind, kept as a run's copy.
    QString takeBeforeReplacing();
    // Told after each run that rewrites many rows of the database, with the copy taken before it,
    // or an empty text on a server database, where none is taken.
    void tellRunCopies(std::function<void(const QString &file)> tell);
    // Both kinds, newest first.
    QList<BackupFile> files() const;

private:
    bool isEmbedded() const;
    QString take(const QString &prefix);
    QString takeRunCopy();

    data::Database &m_database;
    BackupPolicy m_policy;
    std::function<void(const QString &file)> m_tellRunCopy;
};

} // namespace pension::app
