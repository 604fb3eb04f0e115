#pragma once

// What the program's reads and writes are measured against: the same rows read, or written, through
// the SQLite library itself, or on PostgreSQL with libpq's COPY, with nothing else done.

#include "data/database.h"
#include "data/postgres_copy.h"

#include <QElapsedTimer>
#include <QSqlDriver>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace pension::bench {

inline double readOnce(sqlite3 *database, const QByteArray &sql)
{
    QElapsedTimer clock;
    clock.start();
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(database, sql.constData(), int(sql.size()), &statement, nullptr);
    qint64 touched = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0, n = sqlite3_column_count(statement); c < n; ++c) {
            if (sqlite3_column_type(statement, c) == SQLITE_TEXT)
                touched += sqlite3_column_bytes(statement, c);
            else
                touched += sqlite3_column_int64(statement, c);
        }
    }
    sqlite3_finalize(statement);
    benchmark::DoNotOptimize(touched);
    return double(clock.nsecsElapsed()) / 1e6;
}

inline sqlite3 *sqliteHandle(data::Database &db)
{
    const QVariant handle = db.connection().driver()->handle();
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// The best of three reads, in milliseconds.
inline double sqliteReadFloorMs(data::Database &db, const QString &sql)
{
    sqlite3 *database = sqliteHandle(db);
    const QByteArray text = sql.toUtf8();
    double best = readOnce(database, text);
    for (int run = 1; run < 3; ++run)
        best = std::min(best, readOnce(database, text));
    return best;
}

// Writing the rows `select` reads into a table of the same columns, one prepared INSERT run per
// row in one transaction (the rows are read beforehand, outside the timing), in milliseconds.
inline double sqliteWriteFloorMs(data::Database &db, const QString &table, const QString &where)
{
    sqlite3 *database = sqliteHandle(db);
    const auto run = [database](const QString &sql) {
        sqlite3_exec(database, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    };
    const QString copy = QStringLiteral("floor_copy");
    run(QStringLiteral("CREATE TEMPORARY TABLE ") + copy + QStringLiteral(" AS SELECT * FROM ") +
        table + QStringLiteral(" WHERE 0"));
    sqlite3_stmt *read = nullptr;
    const QByteArray select =
        (QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + where).toUtf8();
    sqlite3_prepare_v2(database, select.constData(), int(select.size()), &read, nullptr);
    const int columns = sqlite3_column_count(read);
    std::vector<sqlite3_value *> values;
    while (sqlite3_step(read) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c)
            values.push_back(sqlite3_value_dup(sqlite3_column_value(read, c)));
    }
    sqlite3_finalize(read);

    QElapsedTimer clock;
    clock.start();
    QStringList marks;
    for (int c = 0; c < columns; ++c)
        marks << QStringLiteral("?");
    const QByteArray insert = (QStringLiteral("INSERT INTO ") + copy + QStringLiteral(" VALUES (") +
                               marks.join(u',') + u')')
                                  .toUtf8();
    run(QStringLiteral("BEGIN"));
    sqlite3_stmt *write = nullptr;
    sqlite3_prepare_v2(database, insert.constData(), int(insert.size()), &write, nullptr);
    for (size_t at = 0; at < values.size(); at += size_t(columns)) {
        for (int c = 0; c < columns; ++c)
            sqlite3_bind_value(write, c + 1, values[at + size_t(c)]);
        sqlite3_step(write);
        sqlite3_reset(write);
    }
    sqlite3_finalize(write);
    run(QStringLiteral("COMMIT"));
    const double elapsed = double(clock.nsecsElapsed()) / 1e6;

    for (sqlite3_value *value : values)
        sqlite3_value_free(value);
    run(QStringLiteral("DROP TABLE ") + copy);
    return elapsed;
}

// Writing the rows `select` reads into a table of the same columns with one COPY in one
// transaction (the rows are read beforehand as COPY's own text, outside the timing), in
// milliseconds.
inline double postgresWriteFloorMs(data::Database &db, const QString &table, const QString &where)
{
    PGconn *connection = data::postgresConnection(db);
    const auto run = [connection](const QString &sql) {
        PQclear(PQexec(connection, sql.toUtf8().constData()));
    };
    const QString copy = QStringLiteral("floor_copy");
    run(QStringLiteral("CREATE TEMPORARY TABLE ") + copy + QStringLiteral(" AS SELECT * FROM ") +
        table + QStringLiteral(" WHERE false"));
    QByteArray rows;
    run(QStringLiteral("COPY (SELECT * FROM ") + table + QStringLiteral(" WHERE ") + where +
        QStringLiteral(") TO STDOUT"));
    char *line = nullptr;
    for (int size; (size = PQgetCopyData(connection, &line, 0)) > 0; PQfreemem(line))
        rows.append(line, size);
    while (PGresult *result = PQgetResult(connection))
        PQclear(result);

    QElapsedTimer clock;
    clock.start();
    run(QStringLiteral("BEGIN"));
    run(QStringLiteral("COPY ") + copy + QStringLiteral(" FROM STDIN"));
    PQputCopyData(connection, rows.constData(), int(rows.size()));
    PQputCopyEnd(connection, nullptr);
    while (PGresult *result = PQgetResult(connection))
        PQclear(result);
    run(QStringLiteral("COMMIT"));
    const double elapsed = double(clock.nsecsElapsed()) / 1e6;

    run(QStringLiteral("DROP TABLE ") + copy);
    return elapsed;
}

// Sets the floor beside a benchmark's own time, and their ratio.
inline void reportFloor(benchmark::State &state, double floorMs, double totalMs)
{
    const double perIteration = totalMs / double(state.iterations());
    state.counters["floor_ms"] = floorMs;
    state.counters["x_floor"] = perIteration / floorMs;
}

} // namespace pension::bench
