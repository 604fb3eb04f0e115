#pragma once

#include "data/database.h"
#include "data/postgres_copy.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace pension::payroll {

// Many rows of one table written with few statements: inserts as multi-row VALUES (on PostgreSQL
// with COPY), updates by ID joined to a VALUES list. A round trip per row would make a month's
// run on a server far too slow. Call finish() before committing.
class BatchWriter {
public:
    static BatchWriter insert(data::Database &database, const QString &table, QStringList columns);
    // Each row is the ID followed by the new values of `columns`.
    static BatchWriter updateById(data::Database &database, const QString &table,
                                  QStringList columns);

    void add(const QVariantList &row);
    void finish();
    int rowCount() const { return m_rowCount; }

private:
    BatchWriter(data::Database &database, QString table, QStringList columns, bool update);
    QString statement(int rows) const;
    QString rowMarks() const;
    void runBatch(QSqlQuery &query);

    data::Database &m_database;
    QString m_table;
    QStringList m_columns;
    bool m_update;
    int m_width;
    int m_rowsPerStatement;
    std::optional<QSqlQuery> m_full;
    std::optional<data::PostgresCopy> m_copy;
    QVariantList m_pending;
    int m_rowCount = 0;
};

// A SELECT whose rows stay readable while other statements run on the same connection, as when
// a BatchWriter writes during the loop over them. Qt's PostgreSQL driver streams forward-only
// results and drops the rest when another statement runs, so there the whole result is fetched
// first; SQLite steps through its rows as they are read.
QSqlQuery selectWhole(data::Database &database, const QString &sql,
                      const QVariantList &values = {});

} // namespace pension::payroll
