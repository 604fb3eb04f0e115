#include "data/dialect.h"

namespace pension::data {

namespace {

class SqliteDialect final : public Dialect {
public:
    Kind kind() const override { return Kind::Sqlite; }
    QString quote(const QString &identifier) const override
    {
        return QLatin1Char('"') + QString(identifier).replace(u'"', QStringLiteral("\"\"")) + QLatin1Char('"');
    }
    QString columnDefinition(const Column &column) const override
    {
        switch (column.type) {
        case ColumnType::Id: return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        case ColumnType::Int:
        case ColumnType::Dec: return QStringLiteral("INTEGER");
        case ColumnType::Text: return QStringLiteral("TEXT");
        case ColumnType::Blob: return QStringLiteral("BLOB");
        case ColumnType::DateTime: return QStringLiteral("TEXT");
        }
        return {};
    }
    // IMMEDIATE takes the write lock at once, so two workstations' runs queue instead of failing
    // half-way on a lock upgrade.
    QString beginTransaction() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString transactionLock() const override { return {}; }
    QString tableExistsQuery() const override
    {
        return QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    }
    QString likeExpression(const QString &expression) const override
    {
        return expression + QStringLiteral(" LIKE ? ESCAPE '\\'");
    }
};

class PostgresDialect final : public Dialect {
public:
    Kind kind() const override { return Kind::Postgres; }
    QString quote(const QString &identifier) const override
    {
        return QLatin1Char('"') + QString(identifier).replace(u'"', QStringLiteral("\"\"")) + QLatin1Char('"');
    }
    QString columnDefinition(const Column &column) const override
    {
        switch (column.type) {
        case ColumnType::Id: return QStringLiteral("SERIAL PRIMARY KEY");
        case ColumnType::Int: return QStringLiteral("INTEGER");
        case ColumnType::Dec: return QStringLiteral("BIGINT");
        case ColumnType::Text:
            return QStringLiteral("VARCHAR(") + QString::number(column.width) + QLatin1Char(')');
        case ColumnType::Blob: return QStringLiteral("BYTEA");
        case ColumnType::DateTime: return QStringLiteral("TIMESTAMP");
        }
        return {};
    }
    QString beginTransaction() const override { return QStringLiteral("BEGIN"); }
    QString transactionLock() const override
    {
        return QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))");
    }
    QString tableExistsQuery() const override
    {
        return QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_name = ? "
                              "AND table_schema = ANY (current_schemas(false))");
    }
    QString likeExpression(const QString &expression) const override
    {
        return expression + QStringLiteral(" ILIKE ? ESCAPE '\\'");
    }
};

} // namespace

QString Dialect::createTable(const QString &name, const TableDef &table) const
{
    QStringList columns;
    for (const Column &column : table.columns)
        columns << quote(column.name) + QLatin1Char(' ') + columnDefinition(column);
    return QStringLiteral("CREATE TABLE IF NOT EXISTS ") + quote(name) + QStringLiteral(" (") +
           columns.join(QStringLiteral(", ")) + QLatin1Char(')');
}

std::unique_ptr<Dialect> Dialect::create(Kind kind)
{
    if (kind == Kind::Postgres)
        return std::make_unique<PostgresDialect>();
    return std::make_unique<SqliteDialect>();
}

} // namespace pension::data
