#include "data/database.h"

#include "data/error.h"
#include "data/postgres_copy.h"

#include <QAtomicInt>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QUrl>
#include <libpq-fe.h>

namespace pension::data {

namespace {

QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("pension-") + QString::number(counter.fetchAndAddRelaxed(1));
}

// What the program writes to the log of a database's failure: the server's own text and code.
void logServerText(const QString &what, const QSqlError &error)
{
    qWarning().noquote() << what << error.nativeErrorCode() << error.text();
}

// The first line of a server's message, without its severity ("ERROR:  ").
QString primaryLine(const QString &serverText)
{
    static const QRegularExpression severity(QStringLiteral("^(ERROR|FATAL|PANIC):\\s*"));
    return serverText.section(u'\n', 0, 0).remove(severity).trimmed();
}

// The system's own messages, which the database's guards raise, are Persian; the server's are not.
bool isOwnMessage(const QString &line)
{
    bool persian = false;
    for (const QChar c : line) {
        if (c.isLetter() && c.script() == QChar::Script_Latin)
            return false;
        persian = persian || (c.isLetter() && c.script() == QChar::Script_Arabic);
    }
    return persian;
}

// Refusals a clerk meets in an office's day, by PostgreSQL's SQLSTATE or SQLite's text.
struct KnownRefusal {
    QStringList codes;
    QString sqliteText;
    QString message;
};

const QList<KnownRefusal> &knownRefusals()
{
    static const QList<KnownRefusal> refusals{
        {.codes = {QStringLiteral("23505")},
         .sqliteText = QStringLiteral("UNIQUE constraint failed"),
         .message = QStringLiteral("این مقدار پیش‌تر ثبت شده است و تکراری پذیرفته نمی‌شود")},
        {.codes = {QStringLiteral("40001"), QStringLiteral("40P01"), QStringLiteral("55P03")},
         .sqliteText = QStringLiteral("database is locked"),
         .message = QStringLiteral("ایستگاه دیگری همین داده‌ها را در دست دارد؛ کمی بعد دوباره "
                                   "تلاش کنید")},
        {.codes = {QStringLiteral("42501")},
         .sqliteText = QStringLiteral("attempt to write a readonly database"),
         .message = QStringLiteral("اجازه این کار در پایگاه داده به شما داده نشده است")},
    };
    return refusals;
}

// Why a server could not be reached, as far as the clerk or the office's administrator can act on it.
QString unreachableReason(const QString &serverText)
{
    const auto says = [&](const char *text) {
        return serverText.contains(QLatin1String(text), Qt::CaseInsensitive);
    };
    if (says("password") || says("authentication"))
        return QStringLiteral("نام کاربری یا رمز عبور پایگاه داده پذیرفته نشد");
    if (says("does not exist"))
        return QStringLiteral("این پایگاه داده روی سرور وجود ندارد");
    if (says("could not connect") || says("connection refused") || says("timeout") ||
        says("could not translate host name") || says("no route"))
        return QStringLiteral("سرور پایگاه داده در دسترس نیست");
    return QStringLiteral("شرح آن در گزارش برنامه ثبت شد");
}

// A server stopped or restarted says so before it closes the connection (SQLSTATE class 08 or
// 57P0x), while libpq still takes the connection for open.
bool endedByServer(const QString &sqlState)
{
    return sqlState.startsWith(QStringLiteral("08")) || sqlState.startsWith(QStringLiteral("57P0"));
}

Error unreachable(const QString &url, const QSqlError &error)
{
    logServerText(QStringLiteral("database unreachable:"), error);
    return Error(QStringLiteral("اتصال به پایگاه داده «") + url + QStringLiteral("» برقرار نشد: ") +
                 unreachableReason(error.text()));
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

ConnectionLost::ConnectionLost(Database &database)
    : Error(QStringLiteral("ارتباط با پایگاه داده قطع شد؛ آنچه تایپ کرده‌اید روی صفحه مانده است. "
                           "برنامه دوباره وصل می‌شود؛ سپس دوباره ثبت کنید")),
      m_database(&database)
{
}

QString refusalMessage(const QString &code, const QString &serverText)
{
    const QString line = primaryLine(serverText);
    if (isOwnMessage(line))
        return line;
    for (const KnownRefusal &refusal : knownRefusals()) {
        if (refusal.codes.contains(code) || serverText.contains(refusal.sqliteText))
            return refusal.message;
    }
    return QStringLiteral("خطای پایگاه داده: پایگاه داده این کار را انجام نداد؛ شرح آن در گزارش "
                          "برنامه ثبت شد");
}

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
    reconnectIfLost();
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        fail(query.lastError());
    return query;
}

void Database::run(QSqlQuery &query)
{
    if (!query.exec())
        fail(query.lastError());
}

QSqlQuery Database::exec(const QString &sql, const QVariantList &values)
{
    try {
        return execOnce(sql, values);
    } catch (const ConnectionLost &) {
        // A server restarted since the last statement is found only by the next one. Outside a
        // transaction a read, or the start of one, is safely run again on a new connection.
        const bool reads = sql.startsWith(QStringLiteral("SELECT")) || sql == m_dialect->beginTransaction();
        if (m_transactionDepth > 0 || !reads)
            throw;
        reconnect();
        return execOnce(sql, values);
    }
}

QSqlQuery Database::execOnce(const QString &sql, const QVariantList &values)
{
    if (values.isEmpty()) {
        reconnectIfLost();
        // Unprepared, since PostgreSQL cannot prepare statements such as CREATE or BEGIN.
        QSqlQuery query(connection());
        query.setForwardOnly(true);
        if (!query.exec(sql))
            fail(query.lastError());
        return query;
    }
    QSqlQuery query = prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    run(query);
    return query;
}

void Database::fail(const QSqlError &error)
{
    logServerText(QStringLiteral("database refused:"), error);
    if (endedByServer(error.nativeErrorCode()) || serverGone()) {
        m_lost = true;
        throw ConnectionLost(*this);
    }
    throw Error(refusalMessage(error.nativeErrorCode(), error.databaseText()));
}

// libpq found the connection closed.
bool Database::serverGone()
{
    return m_dialect->kind() == Dialect::Kind::Postgres &&
           (!connection().isOpen() || PQstatus(postgresConnection(*this)) == CONNECTION_BAD);
}

void Database::reconnectIfLost()
{
    if (m_lost && m_transactionDepth == 0)
        reconnect();
}

void Database::reconnect()
{
    if (m_transactionDepth > 0)
        throw ConnectionLost(*this);
    QSqlDatabase db = connection();
    db.close();
    if (!db.open()) {
        logServerText(QStringLiteral("database unreachable:"), db.lastError());
        m_lost = true;
        throw ConnectionLost(*this);
    }
    m_lost = false;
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
