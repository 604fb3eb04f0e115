#pragma once

#include "data/database.h"
#include "data/year_setup.h"

#include <QTemporaryDir>
#include <memory>

// The payees of a benchmark's month: PENSION_BENCH_PAYEES sets a smaller month, e.g. for
// profiling; 50,000 otherwise.
inline int benchPayees()
{
    const int asked = qEnvironmentVariableIntValue("PENSION_BENCH_PAYEES");
    return asked > 0 ? asked : 50000;
}

// A new SQLite database of one working year in a folder of its own, removed afterwards.
struct BenchSqlite {
    QTemporaryDir folder;
    std::unique_ptr<pension::data::Database> database;

    explicit BenchSqlite(const QString &year)
        : database(pension::data::Database::open(QStringLiteral("sqlite:") +
                                                     folder.filePath(QStringLiteral("bench.db")),
                                                 pension::data::Database::IfMissing::Create))
    {
        pension::data::initialiseDatabase(*database, year);
    }
};
