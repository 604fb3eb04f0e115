/*
 * Keeps automatic copies of the embedded database in the policy's folder, in two kinds told apart
 * by the prefix of the file name: daily copies are pruned by count, and copies taken before runs
 * are pruned by the date in their names. The constructor registers a hook with setBeforeManyRows,
 * so that before a many-row rewrite of this object's database a run copy is taken and passed to
 * the callback set by tellRunCopies; the destructor clears that hook. Every copy goes through
 * take, which creates the folder, names the file by the current local time and calls
 * backupDatabase. readBackupPolicy fills the policy from connection.ini and keeps the defaults for
 * absent keys.
 */
#include "shell/automatic_backups.h"

#include "data/backup.h"
#include "data/error.h"
#include "data/many_rows.h"
#include "shell/deployment_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>

namespace pension::app {

namespace {

// Named by the local time they were taken, so the names of a kind sort as the copies were taken;
// a daily copy's time follows the prefix, a run's follows "run-".
const QString kDaily = QStringLiteral("pension-");
const QString kBeforeRun = QStringLiteral("pension-run-");
const QString kSuffix = QStringLiteral(".backup");
const QString kStamp = QStringLiteral("yyyyMMdd-HHmmss-zzz");
// The "[0-9]*" requires a digit right after "pension-", which keeps run copies ("pension-run-…")
// out of the daily pattern.
const QString kDailyFiles = kDaily + QStringLiteral("[0-9]*") + kSuffix;
const QString kBeforeRunFiles = kBeforeRun + u'*' + kSuffix;

// Newest first.
QFileInfoList filesOf(const QString &folder, const QString &pattern)
{
    // Reversed name order puts the newest first because the yyyyMMdd-HHmmss-zzz stamp sorts like
    // the time it records; this holds only among names that share one prefix.
    return QDir(folder).entryInfoList({pattern}, QDir::Files, QDir::Name | QDir::Reversed);
}

QString stampOf(const QFileInfo &file)
{
    // The last characters of the name: the stamp plus ".backup". They have the same length in both
    // kinds, so comparing them orders daily and run copies together by time.
    return file.fileName().right(kStamp.size() + kSuffix.size());
}

// A positive whole number under `key`, or `fallback` when the key is absent.
int positiveSetting(const QSettings &ini, const QString &key, const QString &what, int fallback)
{
    const QVariant value = ini.value(key);
    // An absent key keeps the fallback; a value that is present but empty, not a number or below 1
    // (for example "0" or "abc") throws.
    if (!value.isValid())
        return fallback;
    bool ok = false;
    const int number = value.toString().toInt(&ok);
    if (!ok || number < 1)
        throw Error(what + QStringLiteral(" «") + value.toString() + QStringLiteral("» در ") +
                    connectionSettingsFileName + QStringLiteral(" نامعتبر است"));
    return number;
}

} // namespace

BackupPolicy defaultBackupPolicy(const QString &databasePath)
{
    return {QFileInfo(databasePath).absolutePath() + QStringLiteral("/backups")};
}

BackupPolicy readBackupPolicy(const QString &settingsFolder, const QString &databasePath)
{
    const QSettings ini(settingsFolder + u'/' + connectionSettingsFileName, QSettings::IniFormat);
    BackupPolicy policy = defaultBackupPolicy(databasePath);
    const QString folder = ini.value(QStringLiteral("backups/folder")).toString();
    if (!folder.isEmpty())
        policy.folder = QDir(settingsFolder).absoluteFilePath(folder);
    policy.keep = positiveSetting(
        ini, QStringLiteral("backups/keep"),
        QStringLiteral("تعداد پشتیبان‌های نگه‌داشتنی"), policy.keep);
    policy.runDays = positiveSetting(ini, QStringLiteral("backups/runDays"),
                                     QStringLiteral("تعداد روزهای نگه‌داری پشتیبان‌های پیش از "
                                                    "اجرا"),
                                     policy.runDays);
    return policy;
}

AutomaticBackups::AutomaticBackups(data::Database &database, BackupPolicy policy)
    : m_database(database), m_policy(std::move(policy))
{
    // The hook compares the database it is given with this object's database, so rewrites on other
    // connections take no copy here. It captures `this`, which is why the destructor clears it.
    data::setBeforeManyRows([this](data::Database &database) {
        if (&database != &m_database)
            return;
        const QString file = takeNow();
        // On a server database the callback receives the empty text, since takeNow takes nothing
        // there.
        if (m_tellRunCopy)
            m_tellRunCopy(file);
    });
}

AutomaticBackups::~AutomaticBackups()
{
    data::setBeforeManyRows({});
}

bool AutomaticBackups::isEmbedded() const
{
    return m_database.dialect().kind() == data::Dialect::Kind::Sqlite;
}

QString AutomaticBackups::take(const QString &prefix)
{
    if (!QDir().mkpath(m_policy.folder))
        throw Error(QStringLiteral("پوشه پشتیبان «") + m_policy.folder +
                    QStringLiteral("» ساخته نشد"));
    const QString file =
        m_policy.folder + u'/' + prefix + QDateTime::currentDateTime().toString(kStamp) + kSuffix;
    data::backupDatabase(m_database, file);
    return file;
}

QString AutomaticBackups::takeDaily()
{
    if (!isEmbedded())
        return {};
    // The prefix plus today's yyyyMMdd and "-" matches any copy from today, whatever its time.
    // Looking at the files rather than at memory makes this hold across sign-ins and restarts.
    const QString today = kDaily + QDate::currentDate().toString(QStringLiteral("yyyyMMdd-"));
    for (const QFileInfo &file : filesOf(m_policy.folder, kDailyFiles)) {
        if (file.fileName().startsWith(today))
            return {};
    }
    const QString file = take(kDaily);
    // Listed again after writing, so the new copy is counted. With keep 30 and 31 files, only
    // index 30, the oldest, is removed; with keep at least 1, as readBackupPolicy ensures, the
    // copy just written at index 0 stays.
    const QFileInfoList daily = filesOf(m_policy.folder, kDailyFiles);
    for (qsizetype i = m_policy.keep; i < daily.size(); ++i)
        QFile::remove(daily.at(i).absoluteFilePath());
    return file;
}

QString AutomaticBackups::takeNow()
{
    // The kind is checked only here; takeBeforeReplacing copies whatever the database's kind.
    return isEmbedded() ? takeRunCopy() : QString();
}

QString AutomaticBackups::takeBeforeReplacing()
{
    return takeRunCopy();
}

void AutomaticBackups::tellRunCopies(std::function<void(const QString &file)> tell)
{
    m_tellRunCopy = std::move(tell);
}

QString AutomaticBackups::takeRunCopy()
{
    const QString file = take(kBeforeRun);
    // Counted in days by the date in the name: a copy of the first day past them goes.
    const QString oldest =
        kBeforeRun +
        QDate::currentDate().addDays(-m_policy.runDays).toString(QStringLiteral("yyyyMMdd"));
    for (const QFileInfo &copy : filesOf(m_policy.folder, kBeforeRunFiles)) {
        // With runDays 7, `oldest` is the prefix plus the date seven days ago and no time. A copy
        // from that day has a longer name with "-HHmmss…", so it compares greater and stays; only
        // copies from earlier days sort below it and are removed.
        if (copy.fileName() < oldest)
            QFile::remove(copy.absoluteFilePath());
    }
    return file;
}

QList<BackupFile> AutomaticBackups::files() const
{
    QFileInfoList found =
        QDir(m_policy.folder).entryInfoList({kDailyFiles, kBeforeRunFiles}, QDir::Files);
    std::sort(found.begin(), found.end(),
              [](const QFileInfo &a, const QFileInfo &b) { return stampOf(a) > stampOf(b); });
    QList<BackupFile> files;
    for (const QFileInfo &info : found)
        files.append({info.absoluteFilePath(), info.lastModified(), info.size()});
    return files;
}

} // namespace pension::app
