#include "data/database.h"

#include "data/error.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QUrl>

namespace pension::data {

namespace {

QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("pension-") + QString::number(counter.fetchAndAddRelaxed(1));
}

Error databaseError(const QString &what, const QSqlError &error)
{
    QString text = error.text().trimmed();
    if (text.isEmpty())
        text = error.databaseText();
    return Error(what + QStringLiteral(": ") + text);
}

Error unreachable(const QString &url, const QSqlError &error)
{
    return databaseError(QStringLiteral("اتصال به پایگاه داده «") + url +
                             QStringLiteral("» برقرار نشد"),
                         error);
}

// A file that is missing or empty holds no database; only setting one up may make it.
void requireSqliteFile(const QString &path)
{
    const QFileInfo file(path);
    if (!file.exists())
        throw Error(QStringLiteral("پایگاه داده «") + path + QStringLiteral("» وجود ندارد"));
    if (file.isFile() && file.size() == 0)
        throw Error(QStringLiteral("پایگاه داده «") + path +
                    QStringLiteral("» خالی است و هنوز ساخته نشده است"));
}

QSqlDatabase openSqlite(const QString &url, const QString &connection,
                        Database::IfMissing ifMissing)
{
    const QString path = url.mid(QStringLiteral("sqlite:").size());
    if (path.isEmpty())
        throw Error(QStringLiteral("مسیر فایل پایگاه داده در «") + url + QStringLiteral("» خالی است"));
    const bool inMemory = path == QStringLiteral(":memory:");
    if (!inMemory && !QFileInfo(path).absoluteDir().exists())
        throw Error(QStringLiteral("پوشه فایل پایگاه داده «") + path + QStringLiteral("» وجود ندارد"));
    if (!inMemory && ifMissing == Database::IfMissing::Refuse)
        requireSqliteFile(path);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(path);
    // Other workstations' writes wait instead of failing at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
    return db;
}

QSqlDatabase openPostgres(const QString &url, const QString &connection)
{
    const QUrl parsed(url);
    const QString name = parsed.path().mid(1);
    if (!parsed.isValid() || parsed.host().isEmpty() || name.isEmpty())
        throw Error(QStringLiteral("نشانی پایگاه داده «") + url +
                    QStringLiteral("» نامعتبر است؛ نمونه: postgresql://USER@HOST:PORT/DB"));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
    db.setHostName(parsed.host());
    db.setPort(parsed.port(5432));
    db.setDatabaseName(name);
    db.setUserName(parsed.userName());
    // The password is never part of the URL: libpq reads PGPASSWORD or ~/.pgpass itself.
    // Server notices ("already exists, skipping") are not the user's business.
    db.setConnectOptions(
        QStringLiteral("connect_timeout=10;options='-c client_min_messages=warning'"));
    return db;
}

// True when the URL holds `USER:PASSWORD@` or a `password=` parameter.
bool carriesPassword(const QString &url)
{
    const qsizetype start = url.indexOf(QStringLiteral("://"));
    if (start < 0)
        return false;
    const qsizetype from = start + 3;
    if (url.indexOf(QStringLiteral("password="), from, Qt::CaseInsensitive) >= 0)
        return true;
    const qsizetype slash = url.indexOf(u'/', from);
    const QString authority = url.mid(from, slash < 0 ? -1 : slash - from);
    const qsizetype at = authority.lastIndexOf(u'@');
    const qsizetype colon = authority.indexOf(u':');
    return at >= 0 && colon >= 0 && colon < at;
}

void rollBack(Database &database)
{
    QSqlQuery rollback(database.connection());
    rollback.exec(QStringLiteral("ROLLBACK"));
}

} // namespace

std::unique_ptr<Database> Database::open(const QString &url, IfMissing ifMissing)
{
    // Refused before anything else, so the password reaches no message.
    if (carriesPassword(url))
        throw Error(QStringLiteral("نشانی پایگاه داده نباید رمز عبور داشته باشد؛ رمز را در "
                                   "PGPASSWORD یا ~/.pgpass بگذارید"));
    const QString connection = nextConnectionName();
    Dialect::Kind kind;
    {
        QSqlDatabase db;
        if (url.startsWith(QStringLiteral("sqlite:"))) {
            db = openSqlite(url, connection, ifMissing);
            kind = Dialect::Kind::Sqlite;
        } else if (url.startsWith(QStringLiteral("postgresql://"))) {
            db = openPostgres(url, connection);
            kind = Dialect::Kind::Postgres;
        } else {
            throw Error(QStringLiteral("نشانی پایگاه داده «") + url +
                        QStringLiteral("» پشتیبانی نمی‌شود؛ sqlite:PATH یا postgresql://USER@HOST/DB"));
        }
        if (!db.open()) {
            const QSqlError error = db.lastError();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connection);
            throw unreachable(url, error);
        }
    }
    auto database =
        std::unique_ptr<Database>(new Database(url, connection, Dialect::create(kind)));
    if (kind == Dialect::Kind::Sqlite)
        database->exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    return database;
}

Database::Database(QString url, QString connectionName, std::unique_ptr<Dialect> dialect)
    : m_url(std::move(url)), m_connectionName(std::move(connectionName)),
      m_dialect(std::move(dialect))
{
}

Database::~Database()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

QSqlQuery Database::prepare(const QString &sql)
{
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw databaseError(QStringLiteral("خطای پایگاه داده"), query.lastError());
    return query;
}

void Database::run(QSqlQuery &query)
{
    if (!query.exec())
        throw databaseError(QStringLiteral("خطای پایگاه داده"), query.lastError());
}

QSqlQuery Database::exec(const QString &sql, const QVariantList &values)
{
    if (values.isEmpty()) {
        // Unprepared, since PostgreSQL cannot prepare statements such as CREATE or BEGIN.
        QSqlQuery query(connection());
        query.setForwardOnly(true);
        if (!query.exec(sql))
            throw databaseError(QStringLiteral("خطای پایگاه داده"), query.lastError());
        return query;
    }
    QSqlQuery query = prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    run(query);
    return query;
}

QVariant Database::scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery query = exec(sql, values);
    return query.next() ? query.value(0) : QVariant();
}

bool Database::tableExists(const QString &name)
{
    return scalar(m_dialect->tableExistsQuery(), {name}).isValid();
}

void Database::requireTable(const QString &name)
{
    if (!tableExists(name))
        throw Error(QStringLiteral("جدول «") + name + QStringLiteral("» در پایگاه داده وجود ندارد"));
}

qint64 Database::lastInsertId(const QSqlQuery &query) const
{
    return query.lastInsertId().toLongLong();
}

Transaction::Transaction(Database &database, const QString &lockKey) : m_database(database)
{
    m_outer = m_database.m_transactionDepth == 0;
    if (m_outer)
        m_database.exec(m_database.dialect().beginTransaction());
    ++m_database.m_transactionDepth;
    const QString lock = m_database.dialect().transactionLock();
    if (!lockKey.isEmpty() && !lock.isEmpty())
        m_database.exec(lock, {lockKey});
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    --m_database.m_transactionDepth;
    if (m_outer)
        rollBack(m_database);
}

void Transaction::commit()
{
    --m_database.m_transactionDepth;
    m_done = true;
    if (!m_outer)
        return;
    try {
        m_database.exec(QStringLiteral("COMMIT"));
    } catch (const Error &) {
        // SQLite keeps a transaction whose COMMIT failed (a deferred constraint) open: the next
        // statements would join it and be lost with it.
        rollBack(m_database);
        throw;
    }
}

} // namespace pension::data
