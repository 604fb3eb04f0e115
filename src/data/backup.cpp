#include "data/backup.h"

#include "data/client_programs.h"
#include "data/error.h"
#include "data/schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QUuid>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sys/file.h>

namespace pension::data {

namespace {

enum class BackupKind { Sqlite, PostgresArchive };

QString quoted(const QString &text)
{
    return QStringLiteral("«") + text + QStringLiteral("»");
}

BackupKind kindOf(const QString &file)
{
    QFile backup(file);
    if (!backup.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("فایل پشتیبان ") + quoted(file) + QStringLiteral(" خوانده نشد"));
    const QByteArray head = backup.read(16);
    if (head.startsWith("SQLite format 3"))
        return BackupKind::Sqlite;
    if (head.startsWith("PGDMP"))
        return BackupKind::PostgresArchive;
    throw Error(QStringLiteral("فایل ") + quoted(file) +
                QStringLiteral(" پشتیبان پایگاه داده نیست"));
}

// Every backup ends with a line holding the SHA-256 of the bytes before it, written when it is
// taken. SQLite and pg_restore both read a file by the lengths it states and never reach it.
constexpr QByteArrayView kSealMark = "\n-- pension backup sha256 ";
constexpr qint64 kSealSize = kSealMark.size() + 64 + 1;

QByteArray digestOf(QFile &backup, qint64 length)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    backup.seek(0);
    while (length > 0) {
        const QByteArray block = backup.read(std::min<qint64>(length, 1 << 20));
        if (block.isEmpty())
            break;
        hash.addData(block);
        length -= block.size();
    }
    return hash.result().toHex();
}

void seal(const QString &file)
{
    QFile backup(file);
    if (!backup.open(QIODevice::ReadWrite))
        throw Error(QStringLiteral("فایل ") + quoted(file) + QStringLiteral(" نوشته نشد: ") +
                    backup.errorString());
    const QByteArray line = kSealMark.toByteArray() + digestOf(backup, backup.size()) + '\n';
    backup.seek(backup.size());
    if (backup.write(line) != line.size() || !backup.flush())
        throw Error(QStringLiteral("فایل ") + quoted(file) + QStringLiteral(" نوشته نشد: ") +
                    backup.errorString());
}

// A copy changed after it was taken (one digit of an account number is enough) is no backup.
// Nor, unless the caller accepts it, is a copy without the line: cutting the line off is all it
// takes to pass a changed copy as one taken before backups carried it.
void requireUnchanged(const QString &file, UnsealedBackup unsealed)
{
    QFile backup(file);
    if (!backup.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("فایل پشتیبان ") + quoted(file) + QStringLiteral(" خوانده نشد"));
    const qint64 content = backup.size() - kSealSize;
    QByteArray line;
    if (content > 0 && backup.seek(content))
        line = backup.read(kSealSize);
    if (!line.startsWith(kSealMark)) {
        if (unsealed == UnsealedBackup::Accept)
            return;
        throw Error(QStringLiteral("پشتیبان ") + quoted(file) +
                    QStringLiteral(" مهر ندارد: سطر چکیده‌ای که هنگام گرفتن هر پشتیبان در پایان "
                                   "آن نوشته می‌شود در آن نیست؛ پشتیبانی که بریده یا دستکاری "
                                   "شده همین‌گونه است. پشتیبانی که نسخه‌ای قدیمی‌تر از برنامه "
                                   "گرفته است فقط با --unsealed پذیرفته می‌شود"));
    }
    if (line.mid(kSealMark.size(), 64) != digestOf(backup, content))
        throw Error(QStringLiteral("محتوای پشتیبان ") + quoted(file) +
                    QStringLiteral(" با چکیده‌ای که هنگام گرفتن آن نوشته شد نمی‌خواند؛ پس از آن "
                                   "تغییر کرده است"));
}

bool isSchemaTable(const QString &name)
{
    try {
        Schema::instance().table(name);
        return true;
    } catch (const Error &) {
        return false;
    }
}

// Every plain table must be there; yearly tables come and go with the years kept.
QList<TableRows> requireWholeSchema(const QString &file, const std::map<QString, qint64> &counts)
{
    for (const TableDef &table : Schema::instance().plainTables()) {
        if (!counts.contains(table.name))
            throw Error(QStringLiteral("پشتیبان ") + quoted(file) +
                        QStringLiteral(" کامل نیست: جدول ") + quoted(table.name) +
                        QStringLiteral(" در آن نیست"));
    }
    QList<TableRows> rows;
    for (const auto &[table, count] : counts)
        rows.append({table, count});
    return rows;
}

// The temporary names of a copy of `file`: "<file>.XXXXXX.tmp", with SQLite's "-journal" beside.
const QString kTemporarySuffix = QStringLiteral(".tmp");
const QString kJournalSuffix = QStringLiteral("-journal");

bool lockedByItsRun(int descriptor)
{
    return flock(descriptor, LOCK_EX | LOCK_NB) != 0;
}

// A run that was killed leaves its temporary copy and journal in the folder, under a name of
// its own target (every automatic copy has a new one). Each live run holds a lock on its copy,
// so what nobody holds is a leftover, and goes.
void removeLeftoversIn(const QDir &folder)
{
    const QString pattern = QStringLiteral("*.??????") + kTemporarySuffix;
    for (const QFileInfo &leftover : folder.entryInfoList({pattern, pattern + kJournalSuffix},
                                                          QDir::Files | QDir::Hidden)) {
        const QString copy = leftover.absoluteFilePath().chopped(
            leftover.fileName().endsWith(kJournalSuffix) ? kJournalSuffix.size() : 0);
        QFile held(copy);
        if (held.open(QIODevice::ReadOnly) && lockedByItsRun(held.handle()))
            continue;
        QFile::remove(copy + kJournalSuffix);
        QFile::remove(copy);
    }
}

// A temporary file beside `file`, so the rename that puts it in place never crosses a disk. It
// stays open and locked while this lives, marking it as a live run's.
std::unique_ptr<QTemporaryFile> temporaryBeside(const QString &file)
{
    const QFileInfo info(file);
    const QString folder = info.absolutePath();
    if (!QFileInfo(folder).isDir())
        throw Error(QStringLiteral("پوشه ") + quoted(folder) + QStringLiteral(" وجود ندارد"));
    removeLeftoversIn(info.absoluteDir());
    auto temporary = std::make_unique<QTemporaryFile>(info.absoluteFilePath() +
                                                      QStringLiteral(".XXXXXX") + kTemporarySuffix);
    if (!temporary->open() || flock(temporary->handle(), LOCK_EX) != 0)
        throw Error(QStringLiteral("در پوشه ") + quoted(folder) +
                    QStringLiteral(" نمی‌توان نوشت"));
    return temporary;
}

void putInPlace(QTemporaryFile &temporary, const QString &file)
{
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(temporary.fileName()).toStdString(),
                            QFile::encodeName(file).toStdString(), error);
    if (error)
        throw Error(QStringLiteral("فایل ") + quoted(file) + QStringLiteral(" نوشته نشد: ") +
                    QString::fromLocal8Bit(error.message().c_str()));
}

// A connection of its own that never writes to the file it reads.
class ReadOnlySqlite {
public:
    explicit ReadOnlySqlite(const QString &path)
        : m_name(QStringLiteral("read-only-") + QUuid::createUuid().toString(QUuid::Id128))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            throw unreadable(path, db.lastError());
    }
    ~ReadOnlySqlite()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    ReadOnlySqlite(const ReadOnlySqlite &) = delete;
    ReadOnlySqlite &operator=(const ReadOnlySqlite &) = delete;

    QSqlDatabase connection() const { return QSqlDatabase::database(m_name, false); }

    // Runs one statement; a failure says the file is damaged or not what it seems.
    QSqlQuery exec(const QString &sql, const QString &file, const QVariantList &values = {}) const
    {
        QSqlQuery query(connection());
        query.prepare(sql);
        for (const QVariant &value : values)
            query.addBindValue(value);
        if (!query.exec())
            throw unreadable(file, query.lastError());
        return query;
    }

private:
    // SQLite's own words ("file is not a database") go to the log; the clerk reads what it means.
    static Error unreadable(const QString &file, const QSqlError &error)
    {
        qWarning("%s: %s", qPrintable(file), qPrintable(error.text()));
        return Error(QStringLiteral("فایل ") + quoted(file) +
                     QStringLiteral(" خوانده نشد: پایگاه داده SQLite سالمی نیست"));
    }

    QString m_name;
};

QList<TableRows> verifySqlite(const QString &file)
{
    const ReadOnlySqlite backup(file);
    QSqlQuery check = backup.exec(QStringLiteral("PRAGMA integrity_check"), file);
    if (!check.next() || check.value(0).toString() != QStringLiteral("ok"))
        throw Error(QStringLiteral("پشتیبان ") + quoted(file) + QStringLiteral(" آسیب دیده است: ") +
                    check.value(0).toString());
    const auto dialect = Dialect::create(Dialect::Kind::Sqlite);
    std::map<QString, qint64> counts;
    for (const QString &table : backup.connection().tables(QSql::Tables)) {
        if (!isSchemaTable(table))
            continue;
        QSqlQuery count =
            backup.exec(QStringLiteral("SELECT COUNT(*) FROM ") + dialect->quote(table), file);
        count.next();
        counts[table] = count.value(0).toLongLong();
    }
    return requireWholeSchema(file, counts);
}

// The name in `public.name` or `public."Name"` at the start of `text`.
QString tableNameAt(const QByteArray &text)
{
    const QString rest = QString::fromUtf8(text).section(QLatin1Char(' '), 0, 0);
    QString name = rest.mid(rest.indexOf(QLatin1Char('.')) + 1);
    if (name.startsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return name;
}

// The archive is read back as the script pg_restore would run: each table's CREATE TABLE, and
// its rows as the lines of its COPY block.
QList<TableRows> verifyPostgresArchive(const QString &file)
{
    std::map<QString, qint64> counts;
    QString copying;
    runClientProgram(QStringLiteral("pg_restore"), {QStringLiteral("--file=-"), file},
                     QStringLiteral("پشتیبان ") + quoted(file) + QStringLiteral(" خوانده نشد"),
                     [&](const QByteArray &line) {
                         if (!copying.isEmpty()) {
                             if (line == "\\.\n")
                                 copying.clear();
                             else
                                 ++counts[copying];
                         } else if (line.startsWith("CREATE TABLE ")) {
                             const QString table = tableNameAt(line.mid(13));
                             if (isSchemaTable(table))
                                 counts.try_emplace(table, 0);
                         } else if (line.startsWith("COPY ")) {
                             const QString table = tableNameAt(line.mid(5));
                             if (counts.contains(table))
                                 copying = table;
                         }
                     });
    return requireWholeSchema(file, counts);
}

QString sqlitePath(const QString &url)
{
    return url.mid(QStringLiteral("sqlite:").size());
}

bool isSqliteUrl(const QString &url)
{
    return url.startsWith(QStringLiteral("sqlite:"));
}

Error targetHoldsData(const QString &target)
{
    return Error(QStringLiteral("مقصد ") + quoted(target) +
                 QStringLiteral(" خالی نیست؛ پشتیبان فقط در پایگاه داده خالی بازگردانده "
                                "می‌شود"));
}

// Only a new file, or an empty one: an existing database may be open elsewhere, with a journal
// beside it that would not belong to the restored file.
void requireEmptySqliteTarget(const QString &path)
{
    const QFileInfo info(path);
    if (info.isFile() && info.size() > 0)
        throw targetHoldsData(path);
}

// A journal left beside a database would be played into the restored file on its next opening.
void requireNoJournalBeside(const QString &path)
{
    for (const QString &suffix : {kJournalSuffix, QStringLiteral("-wal")}) {
        if (QFileInfo::exists(path + suffix))
            throw Error(QStringLiteral("کنار ") + quoted(path) + QStringLiteral(" فایل ") +
                        quoted(path + suffix) +
                        QStringLiteral(" هست؛ پایگاه داده را یک بار باز و بسته کنید"));
    }
}

void restoreSqlite(const QString &file, const QString &path, ExistingFile existing)
{
    if (existing == ExistingFile::Refuse)
        requireEmptySqliteTarget(path);
    requireNotInUse(QStringLiteral("sqlite:") + path);
    auto temporary = temporaryBeside(path);
    {
        const ReadOnlySqlite backup(file);
        backup.exec(QStringLiteral("VACUUM INTO ?"), file, {temporary->fileName()});
    }
    // Checked again at the last moment: the copy may have taken a while.
    requireNotInUse(QStringLiteral("sqlite:") + path);
    requireNoJournalBeside(path);
    putInPlace(*temporary, path);
}

void restorePostgres(const QString &file, const QString &url)
{
    {
        const auto target = Database::open(url);
        if (!target->connection().tables(QSql::Tables).isEmpty())
            throw targetHoldsData(url);
    }
    runClientProgram(
        QStringLiteral("pg_restore"),
        connectionArguments(url) +
            QStringList{QStringLiteral("--single-transaction"), QStringLiteral("--exit-on-error"),
                        QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"), file},
        QStringLiteral("بازگردانی پشتیبان انجام نشد"));
}

// The archive's script runs after the old tables are dropped, all in one transaction of psql's:
// the database ends as the backup or, when anything fails, as it was.
void replacePostgres(const QString &file, const QString &url)
{
    requireNotInUse(url);
    runClientPipe({QStringLiteral("pg_restore"),
                   {QStringLiteral("--file=-"), QStringLiteral("--no-owner"),
                    QStringLiteral("--no-privileges"), file}},
                  {QStringLiteral("psql"),
                   connectionArguments(url) +
                       QStringList{QStringLiteral("--single-transaction"),
                                   QStringLiteral("--set=ON_ERROR_STOP=1"),
                                   QStringLiteral("--quiet"), QStringLiteral("--output=/dev/null"),
                                   QStringLiteral("--command=DROP SCHEMA public CASCADE"),
                                   QStringLiteral("--command=CREATE SCHEMA public"),
                                   QStringLiteral("--file=-")}},
                  QStringLiteral("بازگردانی پشتیبان انجام نشد"));
}

} // namespace

void backupDatabase(Database &database, const QString &file, ExistingFile existing)
{
    requireReplaceableTarget(file, existing);
    auto temporary = temporaryBeside(file);
    if (database.dialect().kind() == Dialect::Kind::Sqlite)
        database.exec(QStringLiteral("VACUUM INTO ?"), {temporary->fileName()});
    else
        runClientProgram(QStringLiteral("pg_dump"),
                         connectionArguments(database.url()) +
                             QStringList{QStringLiteral("--format=custom"),
                                         QStringLiteral("--file=") + temporary->fileName()},
                         QStringLiteral("پشتیبان گیری انجام نشد"));
    seal(temporary->fileName());
    putInPlace(*temporary, file);
}

QList<TableRows> verifyBackup(const QString &file, UnsealedBackup unsealed)
{
    const BackupKind kind = kindOf(file);
    requireUnchanged(file, unsealed);
    return kind == BackupKind::Sqlite ? verifySqlite(file) : verifyPostgresArchive(file);
}

void requireNotInUse(const QString &url)
{
    if (isSqliteUrl(url)) {
        requireReplaceableTarget(sqlitePath(url), ExistingFile::Replace);
        return;
    }
    const auto database = Database::open(url);
    const qint64 others =
        database
            ->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = "
                                    "current_database() AND pid <> pg_backend_pid() AND "
                                    "backend_type = 'client backend'"))
            .toLongLong();
    if (others > 0)
        throw Error(QStringLiteral("پایگاه داده ") + quoted(url) + QStringLiteral(" را ") +
                    QString::number(others) +
                    QStringLiteral(" اتصال دیگر در دست دارد؛ همه ایستگاه‌ها باید "
                                   "از "
                                   "برنامه "
                                   "بیرون "
                                   "بروند"));
}

void restoreBackup(const QString &file, const QString &targetUrl, ExistingFile existing,
                   UnsealedBackup unsealed)
{
    verifyBackup(file, unsealed);
    const bool fromSqlite = kindOf(file) == BackupKind::Sqlite;
    if (fromSqlite != isSqliteUrl(targetUrl))
        throw Error(fromSqlite
                        ? QStringLiteral("این پشتیبان از SQLite است و فقط در فایل SQLite "
                                         "بازگردانده می‌شود")
                        : QStringLiteral("این پشتیبان از PostgreSQL است و فقط در پایگاه "
                                         "داده PostgreSQL بازگردانده می‌شود"));
    if (fromSqlite)
        restoreSqlite(file, sqlitePath(targetUrl), existing);
    else if (existing == ExistingFile::Replace)
        replacePostgres(file, targetUrl);
    else
        restorePostgres(file, targetUrl);
}

} // namespace pension::data
