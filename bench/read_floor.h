#pragma once

// What loading rows for a screen is measured against: the same SELECT read through the SQLite
// library itself, every column of every row touched and nothing kept.

#include "data/database.h"

#include <QElapsedTimer>
#include <QSqlDriver>
#include <algorithm>
#include <benchmark/benchmark.h>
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

// The best of three reads, in milliseconds.
inline double sqliteReadFloorMs(data::Database &db, const QString &sql)
{
    const QVariant handle = db.connection().driver()->handle();
    sqlite3 *database = *static_cast<sqlite3 *const *>(handle.constData());
    const QByteArray text = sql.toUtf8();
    double best = readOnce(database, text);
    for (int run = 1; run < 3; ++run)
        best = std::min(best, readOnce(database, text));
    return best;
}

// Sets the floor beside a benchmark's own time, and their ratio.
inline void reportFloor(benchmark::State &state, double floorMs, double totalMs)
{
    const double perIteration = totalMs / double(state.iterations());
    state.counters["floor_ms"] = floorMs;
    state.counters["x_floor"] = perIteration / floorMs;
}

} // namespace pension::bench
