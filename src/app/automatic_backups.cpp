/*
 * Works out where an embedded database's automatic backups go and how many stay, writes
 * timestamped copies and deletes the oldest beyond the limit. readBackupPolicy reads the settings
 * file over built-in defaults. An AutomaticBackups object registers a before-many-rows hook when
 * built and clears it when destroyed, so while it lives each many-rows run on its own connection
 * is preceded by takeNow. takeDaily and the pruning in takeNow both rely on files() listing names
 * newest first, which holds because every name is prefix, timestamp and suffix.
 */
#include "app/automatic_backups.h"

#include "app/deployment_settings.h"
#include "data/backup.h"
#include "data/error.h"
#include "data/many_rows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace pension::app {

namespace {

// Named by the local time they were taken, so the names sort as the backups were taken.
const QString kPrefix = QStringLiteral("pension-");
const QString kSuffix = QStringLiteral(".backup");

// Prefix plus the date and a dash, which is how every file written that day by takeNow begins.
QString dayStamp(const QDateTime &time)
{
    return kPrefix + time.toString(QStringLiteral("yyyyMMdd-"));
}

} // namespace

BackupPolicy readBackupPolicy(const QString &settingsFolder, const QString &databasePath)
{
    const QSettings ini(settingsFolder + u'/' + connectionSettingsFileName, QSettings::IniFormat);
    // The defaults: a "backups" folder in the database file's folder, with 30 kept.
    BackupPolicy policy{QFileInfo(databasePath).absolutePath() + QStringLiteral("/backups"), 30};
    const QString folder = ini.value(QStringLiteral("backups/folder")).toString();
    if (!folder.isEmpty())
        policy.folder = QDir(settingsFolder).absoluteFilePath(folder);
    const QVariant keep = ini.value(QStringLiteral("backups/keep"));
    if (keep.isValid()) {
        bool ok = false;
        // Read as text and parsed, so "5" gives 5, while "0", "-3" or "ten" all reach the throw
        // below.
        policy.keep = keep.toString().toInt(&ok);
        if (!ok || policy.keep < 1)
            throw Error(
                QStringLiteral("تعداد پشتیبان‌های نگه‌داشتنی «") +
                keep.toString() + QStringLiteral("» در ") + connectionSettingsFileName +
                QStringLiteral(" نامعتبر است"));
    }
    return policy;
}

AutomaticBackups::AutomaticBackups(data::Database &database, BackupPolicy policy)
    : m_database(database), m_policy(std::move(policy))
{
    // The identity check keeps many-rows runs on other connections from triggering a backup here.
    data::setBeforeManyRows([this](data::Database &database) {
        if (&database == &m_database)
            takeNow();
    });
}

AutomaticBackups::~AutomaticBackups()
{
    // Cleared so the hook can no longer reach this object once it is gone.
    data::setBeforeManyRows({});
}

bool AutomaticBackups::isEmbedded() const
{
    return m_database.dialect().kind() == data::Dialect::Kind::Sqlite;
}

QString AutomaticBackups::takeDaily()
{
    const QString today = dayStamp(QDateTime::currentDateTime());
    // Any file whose name starts with today's stamp counts, whatever its size.
    for (const BackupFile &file : files()) {
        if (QFileInfo(file.path).fileName().startsWith(today))
            return {};
    }
    return takeNow();
}

QString AutomaticBackups::takeNow()
{
    // On a server database nothing is written, so takeDaily then returns an empty text too.
    if (!isEmbedded())
        return {};
    if (!QDir().mkpath(m_policy.folder))
        throw Error(QStringLiteral("پوشه پشتیبان «") + m_policy.folder +
                    QStringLiteral("» ساخته نشد"));
    // Milliseconds in the name keep two backups taken in one second apart and the names in time
    // order.
    const QString file =
        m_policy.folder + u'/' + kPrefix +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) + kSuffix;
    data::backupDatabase(m_database, file);
    const QList<BackupFile> kept = files();
    // With keep 30 and 31 files listed, only index 30, the oldest, is removed; the new file is at
    // index 0.
    for (qsizetype i = m_policy.keep; i < kept.size(); ++i)
        QFile::remove(kept.at(i).path);
    return file;
}

QList<BackupFile> AutomaticBackups::files() const
{
    // Reversed name order is newest first, since the timestamp in each name sorts as it was taken.
    const QFileInfoList found =
        QDir(m_policy.folder)
            .entryInfoList({kPrefix + u'*' + kSuffix}, QDir::Files, QDir::Name | QDir::Reversed);
    QList<BackupFile> files;
    for (const QFileInfo &info : found)
        files.append({info.absoluteFilePath(), info.lastModified(), info.size()});
    return files;
}

} // namespace pension::app
