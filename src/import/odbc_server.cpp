/*
 * Reads the old database through a Qt ODBC connection that each OdbcServer registers under its own
 * name. Each open() runs a fresh forward-only SELECT of the whole table, and OdbcTable hands its
 * rows out one at a time. SourceDialect chooses the identifier quoting and table reference from
 * the driver's DBMS type. A connection string carrying a password is refused before any connection
 * is made.
 */
#include "import/odbc_server.h"

#include "data/error.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace pension::import {

namespace {

// The query runs in the constructor, so a table that cannot be selected fails at open(); its
// columns come from the result's record, in the source's order.
class OdbcTable final : public SourceTable {
public:
    OdbcTable(const QSqlDatabase &connection, const QString &table)
        : m_query(connection), m_place(table)
    {
        // Rows are read once, front to back; a second pass opens a new OdbcTable.
        m_query.setForwardOnly(true);
        // dec(18,0) as exact digits: a double holds only 15 of them.
        m_query.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!m_query.exec(SourceDialect::of(connection).selectAll(table)))
            throw Error(table + QStringLiteral(": ") + m_query.lastError().text());
        const QSqlRecord record = m_query.record();
        for (int i = 0; i < record.count(); ++i)
            m_columns << record.fieldName(i);
    }
    QStringList columns() const override { return m_columns; }
    bool next(QVariantList &values) override
    {
        values.clear();
        // A false next() means either the end or a failure; only a valid lastError tells them
        // apart, so a dropped connection is not taken for the last row.
        if (!m_query.next()) {
            if (m_query.lastError().isValid())
                throw Error(m_place + QStringLiteral(": ") + m_query.lastError().text());
            return false;
        }
        for (int i = 0; i < m_columns.size(); ++i)
            values << m_query.value(i);
        return true;
    }
    QString place() const override { return m_place; }

private:
    QSqlQuery m_query;
    QString m_place;
    QStringList m_columns;
};

// A password belongs in the environment or a prompt, where no process list or shell history
// keeps it.
void refusePassword(const QString &connectionString)
{
    // Matches PWD or Password as a key at the start or after a semicolon, any case, spaces
    // allowed: "DSN=old; pwd = x" is refused, "DSN=PWDStore" is not.
    static const QRegularExpression password(QStringLiteral("(^|;)\\s*(PWD|Password)\\s*="),
                                             QRegularExpression::CaseInsensitiveOption);
    if (password.match(connectionString).hasMatch())
        throw Error(QStringLiteral("رمز عبور در رشته اتصال پذیرفته نیست؛ آن را در متغیر "
                                   "PENSION_ODBC_PASSWORD بگذارید یا هنگام پرسش وارد کنید"));
}

} // namespace

SourceDialect SourceDialect::of(const QSqlDatabase &connection)
{
    // Only SQL Server gets its own kind; every other DBMS uses standard double-quote quoting.
    return SourceDialect(connection.driver()->dbmsType() == QSqlDriver::MSSqlServer
                             ? Kind::SqlServer
                             : Kind::Standard);
}

QString SourceDialect::quote(const QString &identifier) const
{
    // A closing bracket is doubled: a]b becomes [a]]b].
    if (m_kind == Kind::SqlServer)
        return u'[' + QString(identifier).replace(u']', QStringLiteral("]]")) + u']';
    return u'"' + QString(identifier).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString SourceDialect::tableReference(const QString &table) const
{
    // SQL Server tables are taken from the dbo schema: shahr becomes [dbo].[shahr].
    if (m_kind == Kind::SqlServer)
        return QStringLiteral("[dbo].") + quote(table);
    return quote(table);
}

QString SourceDialect::selectAll(const QString &table) const
{
    return QStringLiteral("SELECT * FROM ") + tableReference(table);
}

// A UUID makes the connection name unique, so several sources can be open at once without sharing
// Qt's registered connection.
OdbcServer::OdbcServer(const QString &connectionString, const QString &password)
    : m_connectionName(QStringLiteral("import-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      m_description(QStringLiteral("odbc:") + connectionString)
{
    refusePassword(connectionString);
    QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_connectionName);
    if (!connection.isValid())
        throw Error(QStringLiteral("راه انداز ODBC برنامه (QODBC) نصب نیست"));
    connection.setDatabaseName(connectionString);
    connection.setPassword(password);
    if (!connection.open())
        throw Error(m_description + QStringLiteral(" در دسترس نیست: ") +
                    connection.lastError().text());
}

OdbcServer::~OdbcServer()
{
    // Passing false fetches the registered connection without opening it again.
    QSqlDatabase::database(m_connectionName, false).close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

QStringList OdbcServer::tables()
{
    // Only tables are listed, not views or system tables.
    return QSqlDatabase::database(m_connectionName, false).tables(QSql::Tables);
}

std::unique_ptr<SourceTable> OdbcServer::open(const QString &table)
{
    return std::make_unique<OdbcTable>(QSqlDatabase::database(m_connectionName, false), table);
}

} // namespace pension::import
