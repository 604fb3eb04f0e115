#pragma once

#include "data/database.h"

#include <QString>
#include <QtGlobal>

namespace pension::cli {

// splitmix64: a small, fast generator whose sequence depends on the seed alone, so the same seed
// gives the same sample data on every machine and backend.
class DemoRandom {
public:
    explicit DemoRandom(quint64 seed) : m_state(seed) {}

    quint64 next();
    // A whole number from `low` to `high`, both included.
    qint64 between(qint64 low, qint64 high);
    bool chance(int percent) { return between(1, 100) <= percent; }
    // `count` decimal digits; the first is never 0 when `leadingNonZero`.
    QString digits(int count, bool leadingNonZero);

private:
    quint64 m_state;
};

// What one run wrote.
struct DemoCounts {
    int retirees = 0;
    int dependants = 0;
    int cases = 0;
    int heirs = 0;
    int loans = 0;
    int loanInstalments = 0;
    int sharePlans = 0;
    int shareInstalments = 0;
};

// Fills a year created by init with realistic sample data: the reference lists when they are
// empty (otherwise their rows are used), the year's fixed data, retirees with their dependants,
// movazafin cases with their heirs, and loans and share plans with their paid instalments. The
// derived amounts follow the allowance rules, so the registers look as the screens leave them.
// All in one transaction; refused when the year's tables are missing or already hold rows.
class DemoDataGenerator {
public:
    DemoDataGenerator(data::Database &database, QString year, quint64 seed);
    DemoCounts generate(int retirees, int cases);

    // The digit a valid national code ends with, for its first nine digits.
    static int nationalCodeCheckDigit(QStringView firstNine);

private:
    data::Database &m_database;
    QString m_year;
    quint64 m_seed;
};

} // namespace pension::cli
