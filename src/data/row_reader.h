#pragma once

#include "data/database.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <vector>

namespace pension::data {

// Every row of a SELECT on a SQLite connection, read through the library itself: the driver's
// row buffer, copied once more per cell, cost a register's load several times the read. Cells are
// appended row-major to `cells`, `columns` per row, as the driver would give them (a NULL as a
// null text); returns the number of rows. Throws Error with SQLite's message.
int readSqliteRows(const QSqlDatabase &connection, const QString &sql, const QVariantList &values,
                   int columns, std::vector<QVariant> &cells);

// The same on any database: through the library itself on SQLite, through the driver otherwise.
int readRows(Database &database, const QString &sql, const QVariantList &values, int columns,
             std::vector<QVariant> &cells);

} // namespace pension::data
