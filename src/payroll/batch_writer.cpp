#include "payroll/batch_writer.h"

#include "data/error.h"
#include "data/schema.h"

#include <QSqlError>

namespace pension::payroll {

namespace {

// PostgreSQL gains from few round trips (and allows 65535 values); SQLite has no round trips, and
// Qt's SQLite driver looks placeholders up one by one, which grows with the square of their
// number in a statement.
int valuesPerStatement(const data::Dialect &dialect)
{
    return dialect.kind() == data::Dialect::Kind::Sqlite ? 300 : 4000;
}

// Rows kept for one COPY: a few tens of thousands, so that a run's rows never pile up in memory.
constexpr qsizetype kCopyBytes = 4 << 20;

QString sqlType(const data::Column &column)
{
    return column.type == data::ColumnType::Int ? QStringLiteral("INTEGER")
           : column.isNumeric()                 ? QStringLiteral("BIGINT")
                                                : QStringLiteral("TEXT");
}

} // namespace

BatchWriter::BatchWriter(data::Database &database, QString table, QStringList columns, bool update)
    : m_database(database), m_table(std::move(table)), m_columns(std::move(columns)),
      m_update(update)
{
    m_width = int(m_columns.size()) + (m_update ? 1 : 0);
    m_rowsPerStatement = qMax(1, valuesPerStatement(database.dialect()) / m_width);
    if (!m_update && database.dialect().kind() == data::Dialect::Kind::Postgres)
        m_copy.emplace(database, m_table, m_columns);
}

BatchWriter BatchWriter::insert(data::Database &database, const QString &table, QStringList columns)
{
    return BatchWriter(database, table, std::move(columns), false);
}

BatchWriter BatchWriter::updateById(data::Database &database, const QString &table,
                                    QStringList columns)
{
    return BatchWriter(database, table, std::move(columns), true);
}

// One row of placeholders. In an update the values are not tied to a column, so each carries its
// column's type (PostgreSQL would read them as text).
QString BatchWriter::rowMarks() const
{
    QStringList marks;
    if (!m_update) {
        for (qsizetype i = 0; i < m_columns.size(); ++i)
            marks << QStringLiteral("?");
    } else {
        const data::TableDef &table = data::Schema::instance().table(m_table);
        marks << QStringLiteral("CAST(? AS BIGINT)");
        for (const QString &name : m_columns)
            marks << QStringLiteral("CAST(? AS ") + sqlType(*table.column(name)) + QLatin1Char(')');
    }
    return QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString BatchWriter::statement(int rows) const
{
    QStringList values;
    const QString marks = rowMarks();
    for (int i = 0; i < rows; ++i)
        values << marks;
    const QString table = m_database.quote(m_table);
    if (!m_update) {
        QStringList columns;
        for (const QString &name : m_columns)
            columns << m_database.quote(name);
        return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
               columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ") +
               values.join(QStringLiteral(", "));
    }
    // VALUES names its columns column1, column2, … on both SQLite and PostgreSQL.
    QStringList assignments;
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        assignments << m_database.quote(m_columns.at(i)) + QStringLiteral(" = changed.column") +
                           QString::number(i + 2);
    return QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
           assignments.join(QStringLiteral(", ")) + QStringLiteral(" FROM (VALUES ") +
           values.join(QStringLiteral(", ")) + QStringLiteral(") AS changed WHERE ") + table +
           QLatin1Char('.') + m_database.quote(QStringLiteral("ID")) +
           QStringLiteral(" = changed.column1");
}

void BatchWriter::add(const QVariantList &row)
{
    Q_ASSERT(row.size() == m_width);
    ++m_rowCount;
    if (m_copy) {
        m_copy->add(row);
        if (m_copy->pendingBytes() >= kCopyBytes)
            m_copy->send();
        return;
    }
    m_pending << row;
    if (m_pending.size() < qsizetype(m_rowsPerStatement) * m_width)
        return;
    if (!m_full)
        m_full = m_database.prepare(statement(m_rowsPerStatement));
    runBatch(*m_full);
}

void BatchWriter::finish()
{
    if (m_copy)
        m_copy->send();
    if (m_pending.isEmpty())
        return;
    QSqlQuery rest = m_database.prepare(statement(int(m_pending.size()) / m_width));
    runBatch(rest);
}

void BatchWriter::runBatch(QSqlQuery &query)
{
    for (qsizetype i = 0; i < m_pending.size(); ++i)
        query.bindValue(int(i), m_pending.at(i));
    m_database.run(query);
    m_pending.clear();
}

QSqlQuery selectWhole(data::Database &database, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(database.connection());
    query.setForwardOnly(database.dialect().kind() == data::Dialect::Kind::Sqlite);
    if (!query.prepare(sql))
        throw Error(QStringLiteral("خطای پایگاه داده: ") + query.lastError().text());
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), values.at(i));
    if (!query.exec())
        throw Error(QStringLiteral("خطای پایگاه داده: ") + query.lastError().text());
    return query;
}

} // namespace pension::payroll
