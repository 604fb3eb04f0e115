#pragma once

#include "import/import_source.h"

#include <QSqlDatabase>

namespace pension::import {

// How the old server names its tables in SQL: SQL Server qualifies them with the `dbo` schema and
// quotes with brackets; other servers behind ODBC (the SQLite driver the tests use) take the
// standard double quotes.
class SourceDialect {
public:
    enum class Kind { SqlServer, Standard };
    explicit SourceDialect(Kind kind) : m_kind(kind) {}
    static SourceDialect of(const QSqlDatabase &connection);

    QString quote(const QString &identifier) const;
    QString tableReference(const QString &table) const;
    QString selectAll(const QString &table) const;

private:
    Kind m_kind;
};

// The old database over ODBC (Qt's QODBC driver; FreeTDS for SQL Server).
class OdbcServer final : public ImportSource {
public:
    // Throws Error when the connection string carries a password or the server cannot be reached.
    OdbcServer(const QString &connectionString, const QString &password);
    ~OdbcServer() override;

    QStringList tables() override;
    std::unique_ptr<SourceTable> open(const QString &table) override;
    QString description() const override { return m_description; }

private:
    QString m_connectionName;
    QString m_description;
};

} // namespace pension::import
