#pragma once

#include "data/database.h"
#include "data/record_set.h"
#include "people/register_rules.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>

namespace pension::people {

// The working year's tables of both registers, named through the schema.
struct RegisterTables {
    // Refuses a malformed year, and a year whose tables are missing, before any work starts.
    RegisterTables(data::Database &database, const QString &year);

    QString retirees;
    QString dependants;
    QString movazafin;
    QString heirs;
    QString fixedData;
};

// The current row of an open record set, pending values included, over every column.
Record currentRecord(const data::RecordSet &rows);

// Writes `changes` into the pending row of `rows`.
void setValues(data::RecordSet &rows, const Record &changes);

// The first row of the fixed data table; an empty table reads as all zeros.
FixedData readFixedData(data::Database &database, const QString &table);

// Rows of `table` in ID order with their ID and `columns`; with a key column, only the rows whose
// value there equals `key`.
QList<Record> readRows(data::Database &database, const QString &table, const QStringList &columns,
                       const QString &keyColumn = {}, const QVariant &key = {});

// The spouse and child counts of every ledger number's dependants, read in one pass.
QHash<qint64, DependantCounts> readDependantCounts(data::Database &database, const QString &table);

// Stores the columns a record carries: updated by its ID when it has one, inserted otherwise.
// Text wider than its column is refused before anything is written. Returns the row's ID.
qint64 storeRecord(data::Database &database, const QString &table, const Record &row);

void removeRow(data::Database &database, const QString &table, const QVariant &id);

// One prepared UPDATE of a fixed set of columns, run row after row by ID.
class RowUpdater {
public:
    RowUpdater(data::Database &database, const QString &table, const QStringList &columns);
    void update(const Record &row);

private:
    data::Database &m_database;
    QList<const data::Column *> m_columns;
    QSqlQuery m_query;
};

// Stores what a movazafin save changed: blank heirs deleted, changed heirs and record updated.
class CaseWriter {
public:
    CaseWriter(data::Database &database, const RegisterTables &tables);
    void write(const MovazafinCase &saved);

private:
    data::Database &m_database;
    QString m_heirTable;
    RowUpdater m_record;
    RowUpdater m_heirs;
};

} // namespace pension::people
